#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "core/utils/date_time.h"

namespace zorbel {

class Clock;
class PowerEventStream;
class Scheduler;
class TimerHandle;

// One local calendar day as the instants that bound it: looked up once, then compared without
// asking the calendar again.
struct LocalDayBounds {
    DateTime start;
    // The start of the next day.
    DateTime next;

    static LocalDayBounds of(DateTime instant);
    bool contains(DateTime instant) const { return instant >= start && instant < next; }
    bool operator==(const LocalDayBounds&) const = default;
};

// Follows the local calendar day for the tracking controller: the day today's total was loaded
// for, and the day the running segment lies on. While no segment runs, a timer at each midnight
// and a look after every wake tell when the date moved on; a running segment's tick asks instead,
// so that the old day's part is stored before the total is reloaded.
class DayWatcher : public QObject {
    Q_OBJECT

public:
    DayWatcher(const Clock& clock, Scheduler& scheduler, PowerEventStream& power, QObject* parent = nullptr);
    ~DayWatcher() override;

    // Looks at the calendar after every wake from now on: the midnight timer may be late after a
    // sleep.
    void start();
    // No midnight timer until the next load.
    void cancelTimer();

    // Today's total is being reloaded for `day`: the calendar moving to it is not news any more.
    void reloading(LocalDate day);
    // Today's total was loaded for `day`: followed until the next midnight.
    void loaded(LocalDate day);

    // A segment of the running session begins at `now` (a start, or a split at midnight), or the
    // session has ended.
    void segmentStarted(DateTime now);
    void segmentEnded();
    // Whether `now` lies past the running segment's day. Only forward: a clock set back before
    // the segment's day carries on in it.
    bool pastSegmentDay(DateTime now) const { return _segmentDay && now >= _segmentDay->next; }
    // The running segment's day when today's total was loaded for it; nothing when no segment
    // runs or the total is another day's (not reloaded yet).
    std::optional<LocalDayBounds> loadedSegmentDay() const;

Q_SIGNALS:
    // The date moved on while no segment runs: today's total is to be reloaded for it.
    void newDay();

private:
    void _check();
    void _armTimer();

    const Clock& _clock;
    Scheduler& _scheduler;
    PowerEventStream& _power;
    std::unique_ptr<TimerHandle> _timer;
    // The day today's total is loaded, or being reloaded, for.
    std::optional<LocalDate> _todayDate;
    // Start of the day that today's total was loaded for.
    std::optional<DateTime> _loadedDayStart;
    std::optional<LocalDayBounds> _segmentDay;
};

}  // namespace zorbel
