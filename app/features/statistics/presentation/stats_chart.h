#pragma once

#include <optional>
#include <vector>

#include <QLocale>
#include <QWidget>

#include "features/statistics/domain/period_stats.h"

class QVariantAnimation;

namespace zorbel {

// The bar chart of a period: one white bar per bucket, in minutes, on a value axis from 0 to
// a fifth above the greatest bar, with grid lines and labels at its half and its top. A change
// of figures moves the bars over 150 ms.
class StatsChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftReserved = 40;
    static constexpr int kBottomReserved = 22;
    static constexpr int kLabelGap = 6;
    static constexpr int kAnimationMs = 150;

    explicit StatsChart(QWidget* parent = nullptr);

    void setStats(const PeriodStats& stats, const QLocale& locale);

    // Each bucket's active time in minutes, from its whole seconds.
    static std::vector<double> values(const PeriodStats& stats);
    // max × 1.2, or 1 when every bar is empty.
    static double axisTop(double max);
    static int barWidth(StatsPeriod period) { return period == StatsPeriod::week ? 18 : 6; }
    // The label of the value axis at `value`, with the unit chosen from the greatest bar: empty
    // at 0 and below, whole hours ("2h") from 120 minutes on, whole minutes ("30m") below.
    static QString _leftLabel(double value, double max);
    // The label under bucket `index`, empty where none is shown.
    static QString _bottomLabel(const PeriodStats& stats, int index, const QLocale& locale);

    // The bars as drawn at this moment of the animation.
    const std::vector<double>& shownValues() const { return _shown; }
    QSize sizeHint() const override { return {560, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _step(double progress);

    std::optional<PeriodStats> _stats;
    QLocale _locale;
    std::vector<double> _from;
    std::vector<double> _target;
    std::vector<double> _shown;
    double _max = 0;
    QVariantAnimation* _animation;
};

}  // namespace zorbel
