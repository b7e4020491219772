#pragma once

#include <QLocale>
#include <QWidget>

#include "features/statistics/domain/period_stats.h"

class QLabel;
class QStackedLayout;

namespace zorbel {

class AppLocalizations;
class StatCard;
class StatsChart;

// The chart panel (or the empty message) and the row of total, sessions and busiest cards.
class StatsBody : public QWidget {
    Q_OBJECT
public:
    explicit StatsBody(const AppLocalizations& l10n, QWidget* parent = nullptr);

    void setStats(const PeriodStats& stats, const QLocale& locale);

    // "14h", a weekday ("Mon") or a date ("Dec 14"); "—" when no bucket holds active time.
    static QString _busiestLabel(const PeriodStats& stats, const QLocale& locale);
    // What the chart shows, for assistive technologies: "Busiest 14h, total 02:30:00".
    static QString summary(const PeriodStats& stats, const QLocale& locale, const AppLocalizations& l10n);

private:
    const AppLocalizations& _l10n;
    QStackedLayout* _chartOrEmpty;
    StatsChart* _chart;
    QLabel* _empty;
    StatCard* _total;
    StatCard* _sessions;
    StatCard* _busiest;
    QLabel* _unreadable;
};

}  // namespace zorbel
