#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "core/utils/scheduler.h"
#include "features/statistics/domain/get_daily_activity.h"
#include "features/statistics/domain/get_period_breakdown.h"
#include "features/statistics/domain/get_period_stats.h"

namespace zorbel {

class Clock;

// The state of the statistics screen: the kind of period and the period shown, the project
// filter, the figures of the last completed load with their split by project and task, and the
// daily activity of the last 371 days.
// Every change starts a new load at once; a load that a later one has superseded leaves its
// results unused, so the figures always end on the last choice however the queries interleave.
// A failed query is tried once more after a short wait; if that fails too, the load ends with
// `loadError` until the next one. While a load finds the database held by another program (it
// waits on its lock, or failed on it and waits to retry), `busy` says so.
class StatsController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // 53 weeks, the last of which ends today.
    static constexpr int kHeatmapDays = 371;
    // How often a load that has not ended asks whether the database waits for a lock: a statement
    // waits up to ten seconds before it fails, and the screen should say within two that the data
    // is busy.
    static constexpr Duration kLockCheckInterval = std::chrono::milliseconds(500);

    // `waitingForLock`, when given, tells whether the database waits for another program's lock
    // right now (AppDatabase::waitingForLock).
    StatsController(GetPeriodStats getPeriodStats, GetPeriodBreakdown getPeriodBreakdown,
                    GetDailyActivity getDailyActivity, const Clock& clock, Scheduler& scheduler,
                    std::function<bool()> waitingForLock = {}, QObject* parent = nullptr);

    StatsPeriod period() const { return _period; }
    // Any instant inside the period shown.
    DateTime anchor() const { return _anchor; }
    const std::optional<PeriodStats>& stats() const { return _stats; }
    // Of the same load as stats(), so its total is always the one shown beside it.
    const std::optional<PeriodBreakdown>& breakdown() const { return _breakdown; }
    bool loading() const { return _loading; }
    // Why the last load failed; empty while a load runs and after one succeeded.
    const QString& loadError() const { return _loadError; }
    // Whether that failure was another program holding the database.
    bool loadErrorBusy() const { return _loadErrorBusy; }
    // The load under way finds the database held by another program and keeps trying.
    bool busy() const { return _busy; }
    std::optional<std::int64_t> projectFilter() const { return _projectFilter; }
    const ComputerFilter& computerFilter() const { return _computerFilter; }
    // The other computers known at the last load (none for a single computer), by id with names.
    const std::map<QString, QString>& otherComputers() const { return _computers; }
    const std::vector<DayActivity>& heatmap() const { return _heatmap; }
    // Whether the period shown has entirely passed, so the next one may be shown.
    bool canGoNext() const;

    void onInit() override;
    QCoro::Task<void> load();

    // Choosing the kind already chosen does nothing; another kind returns to the present.
    void setPeriod(StatsPeriod period);
    // Reloads even when the filter is unchanged.
    void setProjectFilter(std::optional<std::int64_t> projectId);
    // Narrows every figure to one computer's sessions; reloads.
    void setComputerFilter(ComputerFilter computer);
    void next();
    void previous();

    // The anchor `steps` periods away: same time of day for days and weeks; for months a day
    // that exists in the target month.
    DateTime _shift(int steps) const;

Q_SIGNALS:
    void periodChanged();
    void anchorChanged();
    // canGoNext and the breakdown follow the figures, so they are announced with them.
    void statsChanged();
    void loadingChanged();
    void loadErrorChanged();
    void busyChanged();
    void projectFilterChanged();
    void computersChanged();
    void heatmapChanged();

private:
    // `current` tells whether the load that asked is still the latest.
    // `onRetry` hears of a first failure, as the load's other queries do.
    QCoro::Task<void> _loadHeatmap(std::function<bool()> current,
                                   std::function<void(const std::exception_ptr&)> onRetry);
    void _setLoading(bool value);
    void _setLoadError(const QString& reason, bool busy);
    void _setBusy(bool value);
    void _startLoad();

    GetPeriodStats _getPeriodStats;
    GetPeriodBreakdown _getPeriodBreakdown;
    GetDailyActivity _getDailyActivity;
    const Clock& _clock;
    Scheduler& _scheduler;
    std::function<bool()> _waitingForLock;

    StatsPeriod _period = StatsPeriod::day;
    DateTime _anchor;
    std::optional<PeriodStats> _stats;
    std::optional<PeriodBreakdown> _breakdown;
    bool _loading = false;
    QString _loadError;
    bool _loadErrorBusy = false;
    bool _busy = false;
    // Asks after the lock while the latest load runs.
    std::unique_ptr<TimerHandle> _lockCheck;
    std::optional<std::int64_t> _projectFilter;
    ComputerFilter _computerFilter;
    std::map<QString, QString> _computers;
    std::vector<DayActivity> _heatmap;
    // Incremented by every load; a load whose number is no longer the latest drops its results.
    std::uint64_t _generation = 0;
};

}  // namespace zorbel
