#include "features/time_tracking/application/day_watcher.h"

#include <algorithm>

#include "core/platform/idle_detector.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"

namespace zorbel {

LocalDayBounds LocalDayBounds::of(DateTime instant) {
    const LocalDate day = instant.localDate();
    return {DateTime::startOfLocalDay(day), DateTime::startOfLocalDay(day.addDays(1))};
}

DayWatcher::DayWatcher(const Clock& clock, Scheduler& scheduler, PowerEventStream& power, QObject* parent)
    : QObject(parent), _clock(clock), _scheduler(scheduler), _power(power) {}

DayWatcher::~DayWatcher() = default;

void DayWatcher::start() {
    connect(&_power, &PowerEventStream::powerEvent, this, [this](PowerEvent event) {
        if (event == PowerEvent::didWake) _check();
    });
}

void DayWatcher::cancelTimer() { _timer.reset(); }

void DayWatcher::reloading(LocalDate day) { _todayDate = day; }

void DayWatcher::loaded(LocalDate day) {
    _todayDate = day;
    _loadedDayStart = DateTime::startOfLocalDay(day);
    _armTimer();
}

void DayWatcher::segmentStarted(DateTime now) { _segmentDay = LocalDayBounds::of(now); }

void DayWatcher::segmentEnded() { _segmentDay.reset(); }

std::optional<LocalDayBounds> DayWatcher::loadedSegmentDay() const {
    if (!_segmentDay || _loadedDayStart != _segmentDay->start) return std::nullopt;
    return _segmentDay;
}

void DayWatcher::_armTimer() {
    const DateTime now = _clock.now();
    const DateTime nextMidnight = DateTime::startOfLocalDay(now.localDate().addDays(1));
    // A timer may fire a little early, and a clock may be changed meanwhile: _check looks at the
    // calendar itself and arms the next one.
    _timer = _scheduler.oneShot(std::max(nextMidnight - now, Duration(std::chrono::seconds(1))), [this] { _check(); });
}

void DayWatcher::_check() {
    const LocalDate today = _clock.now().localDate();
    if (_todayDate && *_todayDate == today) {
        _armTimer();
        return;
    }
    // A running segment finds the new day at its next tick, which stores the old day's part
    // first; only then is the total reloaded.
    if (_segmentDay) return;
    _todayDate = today;
    Q_EMIT newDay();
}

}  // namespace zorbel
