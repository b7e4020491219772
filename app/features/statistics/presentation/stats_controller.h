#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// moc cannot parse the C++20 library headers QCoro pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "features/statistics/domain/get_daily_activity.h"
#include "features/statistics/domain/get_period_stats.h"

namespace zorbel {

class Clock;

// The state of the statistics screen: the kind of period and the period shown, the project
// filter, the figures of the last completed load and the daily activity of the last 371 days.
// Every change starts a new load at once; a load that a later one has superseded leaves its
// results unused, so the figures always end on the last choice however the queries interleave.
class StatsController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // 53 weeks, the last of which ends today.
    static constexpr int kHeatmapDays = 371;

    StatsController(GetPeriodStats getPeriodStats, GetDailyActivity getDailyActivity, const Clock& clock,
                    QObject* parent = nullptr);

    StatsPeriod period() const { return _period; }
    // Any instant inside the period shown.
    DateTime anchor() const { return _anchor; }
    const std::optional<PeriodStats>& stats() const { return _stats; }
    bool loading() const { return _loading; }
    std::optional<std::int64_t> projectFilter() const { return _projectFilter; }
    const std::vector<DayActivity>& heatmap() const { return _heatmap; }
    // Whether the period shown has entirely passed, so the next one may be shown.
    bool canGoNext() const;

    void onInit() override;
    QCoro::Task<void> load();

    // Choosing the kind already chosen does nothing; another kind returns to the present.
    void setPeriod(StatsPeriod period);
    // Reloads even when the filter is unchanged.
    void setProjectFilter(std::optional<std::int64_t> projectId);
    void next();
    void previous();

    // The anchor `steps` periods away: same time of day for days and weeks; for months a day
    // that exists in the target month.
    DateTime _shift(int steps) const;

Q_SIGNALS:
    void periodChanged();
    void anchorChanged();
    // canGoNext follows the figures, so it is announced with them.
    void statsChanged();
    void loadingChanged();
    void projectFilterChanged();
    void heatmapChanged();

private:
    QCoro::Task<void> _loadHeatmap(std::uint64_t generation);
    void _setLoading(bool value);
    void _startLoad();

    GetPeriodStats _getPeriodStats;
    GetDailyActivity _getDailyActivity;
    const Clock& _clock;

    StatsPeriod _period = StatsPeriod::day;
    DateTime _anchor;
    std::optional<PeriodStats> _stats;
    bool _loading = false;
    std::optional<std::int64_t> _projectFilter;
    std::vector<DayActivity> _heatmap;
    // Incremented by every load; a load whose number is no longer the latest drops its results.
    std::uint64_t _generation = 0;
};

}  // namespace zorbel
