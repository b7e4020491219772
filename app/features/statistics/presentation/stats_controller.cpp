/*
 * Keeps the chosen period, anchor and filters, and loads the figures that belong to them. A change
 * is stored first and then starts load(), which takes a new generation number and runs its queries
 * one after another: figures, other computers, split by project, heatmap. After each wait the load
 * checks that its number is still the latest and otherwise returns without touching any member.
 * Signals go out only once the fields they announce are set. onInit starts the first load; the
 * constructor starts none.
 */
#include "features/statistics/presentation/stats_controller.h"

#include <QPointer>

#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/retry_once.h"

namespace zorbel {

StatsController::StatsController(GetPeriodStats getPeriodStats, GetPeriodBreakdown getPeriodBreakdown,
                                 GetDailyActivity getDailyActivity, const Clock& clock, Scheduler& scheduler,
                                 std::function<bool()> waitingForLock, QObject* parent)
    : QObject(parent),
      _getPeriodStats(getPeriodStats),
      _getPeriodBreakdown(getPeriodBreakdown),
      _getDailyActivity(getDailyActivity),
      _clock(clock),
      _scheduler(scheduler),
      _waitingForLock(std::move(waitingForLock)),
      _anchor(clock.now()) {}

void StatsController::onInit() { _startLoad(); }

// Answers for the figures last loaded, not for the anchor, and is false until there are some. The
// end counts as passed at the very instant it is reached.
bool StatsController::canGoNext() const { return _stats && _stats->end <= _clock.now(); }

void StatsController::_startLoad() { startDetached(load(), "loading the statistics"); }

void StatsController::_setLoading(bool value) {
    if (_loading == value) return;
    _loading = value;
    Q_EMIT loadingChanged();
}

void StatsController::_setLoadError(const QString& reason, bool busy) {
    if (_loadError == reason && _loadErrorBusy == busy) return;
    _loadError = reason;
    _loadErrorBusy = busy;
    Q_EMIT loadErrorChanged();
}

void StatsController::_setBusy(bool value) {
    if (_busy == value) return;
    _busy = value;
    Q_EMIT busyChanged();
}

QCoro::Task<void> StatsController::load() {
    // The controller goes with its screen, and a later load may supersede this one at any wait.
    QPointer<StatsController> self(this);
    const std::uint64_t generation = ++_generation;
    // The pointer is tested before the generation is read, because the controller may be destroyed
    // during a wait and QPointer then turns null.
    const std::function<bool()> current = [self, generation] { return self && self->_generation == generation; };
    _setLoadError({}, false);
    _setBusy(false);
    _setLoading(true);
    _lockCheck.reset();
    if (_waitingForLock) {
        // The check only ever raises busy; the end of this load or the start of the next one
        // clears it.
        _lockCheck = _scheduler.periodic(kLockCheckInterval, [this] {
            if (_waitingForLock()) _setBusy(true);
        });
    }
    // A lock that outlasted the first wait is known as soon as that attempt gives up.
    const auto heardOfFailure = [this, current](const std::exception_ptr& failure) {
        if (current() && isBusyFailure(failure)) _setBusy(true);
    };
    std::exception_ptr error;
    try {
        // Period, anchor and filters are captured by value, so a retry asks for exactly what the
        // first attempt did.
        auto job = retryOnce(
            _scheduler, "loading the statistics", current,
            [this, period = _period, anchor = _anchor, filter = _projectFilter, computer = _computerFilter] {
                return _getPeriodStats.call(period, anchor, filter, computer);
            },
            heardOfFailure);
        PeriodStats stats = co_await job;
        // From here on a stale load must leave at once: its members may be gone or belong to a
        // later load.
        if (!current()) co_return;
        auto computersJob = retryOnce(
            _scheduler, "loading the computers of the statistics", current,
            [this] { return _getPeriodStats.otherComputers(); }, heardOfFailure);
        std::map<QString, QString> computers = co_await computersJob;
        if (!current()) co_return;
        if (computers != _computers) {
            _computers = std::move(computers);
            Q_EMIT computersChanged();
        }
        // Over the span the figures were counted on, so the shares add up to their total.
        auto split = retryOnce(
            _scheduler, "loading the time per project", current,
            [this, from = stats.start, to = stats.end, active = stats.activeByTarget] {
                return _getPeriodBreakdown.call(from, to, active);
            },
            heardOfFailure);
        PeriodBreakdown breakdown = co_await split;
        if (!current()) co_return;
        // Both results are stored with no wait between them and announced once, so listeners never
        // see figures beside another load's split. If an earlier query failed, the previous pair
        // stays in place.
        _stats = std::move(stats);
        _breakdown = std::move(breakdown);
        Q_EMIT statsChanged();
        // The heatmap comes last, so the figures are already shown while it loads; if it fails,
        // they stay and the load still ends with an error.
        auto heatmap = _loadHeatmap(current, heardOfFailure);
        co_await heatmap;
    } catch (...) {
        // Only kept for now: a superseded load's failure must not be reported, which the check
        // below decides.
        error = std::current_exception();
    }
    // The lock check and the loading and busy flags now belong to the later load, so a superseded
    // one must not reset them.
    if (!current()) co_return;
    _lockCheck.reset();
    // The error is set before loading ends, so whoever hears loadingChanged can already read it.
    if (error) _setLoadError(failureReason(error), isBusyFailure(error));
    _setBusy(false);
    _setLoading(false);
}

QCoro::Task<void> StatsController::_loadHeatmap(std::function<bool()> current,
                                                std::function<void(const std::exception_ptr&)> onRetry) {
    const LocalDate today = _clock.now().localDate();
    // The range ends at tomorrow's midnight so that today is covered, and starts 371 days before
    // that, on the day 370 days before today. It ignores the period and anchor but follows both
    // filters.
    const LocalDate endDate = today.addDays(1);
    const DateTime end = DateTime::startOfLocalDay(endDate);
    const DateTime start = DateTime::startOfLocalDay(endDate.addDays(-kHeatmapDays));
    auto job = retryOnce(
        _scheduler, "loading the activity heatmap", current,
        [this, start, end, filter = _projectFilter, computer = _computerFilter] {
            return _getDailyActivity.call(start, end, filter, computer);
        },
        std::move(onRetry));
    std::vector<DayActivity> heatmap = co_await job;
    if (!current()) co_return;
    _heatmap = std::move(heatmap);
    Q_EMIT heatmapChanged();
}

void StatsController::setPeriod(StatsPeriod period) {
    if (period == _period) return;
    _period = period;
    // Period and anchor are both set before either signal, so a listener to the first never sees a
    // mixed pair.
    _anchor = _clock.now();
    Q_EMIT periodChanged();
    Q_EMIT anchorChanged();
    _startLoad();
}

void StatsController::setProjectFilter(std::optional<std::int64_t> projectId) {
    const bool changed = projectId != _projectFilter;
    // Stored before the signal, so listeners read the new filter.
    _projectFilter = projectId;
    if (changed) Q_EMIT projectFilterChanged();
    _startLoad();
}

void StatsController::setComputerFilter(ComputerFilter computer) {
    _computerFilter = std::move(computer);
    _startLoad();
}

void StatsController::next() {
    _anchor = _shift(1);
    Q_EMIT anchorChanged();
    _startLoad();
}

void StatsController::previous() {
    _anchor = _shift(-1);
    Q_EMIT anchorChanged();
    _startLoad();
}

DateTime StatsController::_shift(int steps) const {
    const LocalDate date = _anchor.localDate();
    const int hour = _anchor.localHour();
    // Minutes, seconds and below, kept as they are; daylight-saving changes move whole hours.
    const Duration withinHour = _anchor - DateTime::fromLocal(date, hour);
    switch (_period) {
    case StatsPeriod::day: return DateTime::fromLocal(date.addDays(steps), hour) + withinHour;
    case StatsPeriod::week: return DateTime::fromLocal(date.addDays(7 * steps), hour) + withinHour;
    case StatsPeriod::month:
        // Midnight of a day that exists in the target month (the 31st becomes the month's last
        // day), so the anchor can never spill into the month after.
        return DateTime::startOfLocalDay(date.addMonths(steps));
    }
    return _anchor;
}

}  // namespace zorbel
