#include "features/statistics/data/stats_repository_impl.h"
#include "core/utils/duration_sum.h"

#include <algorithm>

#include <QDate>

namespace zorbel {
namespace {

// Calendar days from a to b, counted on dates rather than in 24-hour steps, so a daylight-saving
// day counts as one day like any other.
qint64 daysBetween(const LocalDate& a, const LocalDate& b) {
    // Negative when b is before a, which is why dailyActivity clamps its count and tests for index
    // >= 0.
    return QDate(b.year, b.month, b.day).toJulianDay() - QDate(a.year, a.month, a.day).toJulianDay();
}

bool keeps(const WorkSession& session, const std::optional<std::int64_t>& projectId, const ComputerFilter& computer) {
    return (!projectId || session.projectId == projectId) && computer.keeps(session);
}

}  // namespace

// Both ends are worked out as dates and only then turned into instants, so a period with a 23- or
// 25-hour day still ends at a local midnight.
std::pair<DateTime, DateTime> StatsRepositoryImpl::_range(StatsPeriod period, DateTime anchor) {
    const LocalDate date = anchor.localDate();
    switch (period) {
    case StatsPeriod::day: return {DateTime::startOfLocalDay(date), DateTime::startOfLocalDay(date.addDays(1))};
    case StatsPeriod::week: {
        // dayOfWeek() counts from Monday as 1: a Thursday, 4, goes back 3 days and a Monday none.
        const LocalDate monday = date.addDays(-(date.dayOfWeek() - 1));
        return {DateTime::startOfLocalDay(monday), DateTime::startOfLocalDay(monday.addDays(7))};
    }
    case StatsPeriod::month: {
        const LocalDate first{date.year, date.month, 1};
        return {DateTime::startOfLocalDay(first), DateTime::startOfLocalDay(first.addMonths(1))};
    }
    }
    return {};
}

// A day has 24 buckets even when the clocks change. If an hour occurs twice, both passes have the
// same localHour() and share one bucket.
std::vector<DateTime> StatsRepositoryImpl::_bucketStarts(StatsPeriod period, DateTime anchor) {
    const LocalDate date = anchor.localDate();
    std::vector<DateTime> starts;
    switch (period) {
    case StatsPeriod::day:
        // An hour skipped by a daylight-saving change resolves to the next one; it stays empty.
        for (int hour = 0; hour < 24; ++hour) starts.push_back(DateTime::fromLocal(date, hour));
        break;
    case StatsPeriod::week: {
        const LocalDate monday = date.addDays(-(date.dayOfWeek() - 1));
        for (int i = 0; i < 7; ++i) starts.push_back(DateTime::startOfLocalDay(monday.addDays(i)));
        break;
    }
    case StatsPeriod::month: {
        const LocalDate first{date.year, date.month, 1};
        for (int i = 0; i < first.daysInMonth(); ++i) starts.push_back(DateTime::startOfLocalDay(first.addDays(i)));
        break;
    }
    }
    return starts;
}

// Must follow the order of _bucketStarts: a start at 14:30 gives 14 in a day, a Wednesday gives 2
// in a week, and the 31st gives 30 in a month.
int StatsRepositoryImpl::_bucketIndex(StatsPeriod period, DateTime start) {
    switch (period) {
    case StatsPeriod::day: return start.localHour();
    case StatsPeriod::week: return start.localDate().dayOfWeek() - 1;
    case StatsPeriod::month: return start.localDate().day - 1;
    }
    return -1;
}

QCoro::Task<PeriodStats> StatsRepositoryImpl::statsFor(StatsPeriod period, DateTime anchor,
                                                       std::optional<std::int64_t> projectId, ComputerFilter computer) {
    PeriodStats stats;
    stats.period = period;
    std::tie(stats.start, stats.end) = _range(period, anchor);
    for (const DateTime& start : _bucketStarts(period, anchor)) stats.buckets.push_back(TimeBucket{start, {}});

    auto job = _sessions.readSessionsBetween(stats.start, stats.end);
    const SessionsRead read = co_await job;
    // Whose project an unreadable row names cannot be known: it is counted under every filter.
    stats.unreadable = read.unreadable;
    for (const WorkSession& session : read.sessions) {
        if (!keeps(session, projectId, computer)) continue;
        const int index = _bucketIndex(period, session.startedAt);
        if (index >= 0 && index < static_cast<int>(stats.buckets.size())) {
            Duration& bucket = stats.buckets[static_cast<std::size_t>(index)].active;
            bucket = addSaturating(bucket, session.activeDuration);
        }
        stats.totalActive = addSaturating(stats.totalActive, session.activeDuration);
        Duration& share = stats.activeByTarget[{session.projectId, session.projectId ? session.taskId : std::nullopt}];
        share = addSaturating(share, session.activeDuration);
        ++stats.sessionCount;
    }
    // Strictly greater: a tie goes to the earlier bucket, and empty buckets never qualify.
    for (const TimeBucket& bucket : stats.buckets) {
        if (bucket.active > Duration::zero() && (!stats.busiest || bucket.active > stats.busiest->active)) {
            stats.busiest = bucket;
        }
    }
    co_return stats;
}

QCoro::Task<std::vector<DayActivity>> StatsRepositoryImpl::dailyActivity(DateTime from, DateTime to,
                                                                         std::optional<std::int64_t> projectId,
                                                                         ComputerFilter computer) {
    const LocalDate firstDate = from.localDate();
    const DateTime first = DateTime::startOfLocalDay(firstDate);
    // Whole days only: when `to` is not a local midnight, its own day has no entry.
    const qint64 count = std::max<qint64>(0, daysBetween(firstDate, to.localDate()));
    std::vector<DayActivity> days;
    days.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        days.push_back(DayActivity{DateTime::startOfLocalDay(firstDate.addDays(static_cast<int>(i))), {}});
    }

    // Summed as the rows are read, where they are read (the database worker for the stored
    // sessions): a year of them, a hundred thousand at ten years of heavy use, made into
    // sessions and summed on the UI thread held it for tens of milliseconds.
    class DayTotals final : public SessionVisitor {
    public:
        DayTotals(std::vector<DayActivity>& days, LocalDate firstDate, std::optional<std::int64_t> projectId,
                  ComputerFilter computer)
            : _days(days), _firstDate(firstDate), _projectId(projectId), _computer(std::move(computer)) {}
        void begin(std::int64_t) override {}
        bool visit(const WorkSession& session) override {
            if (!keeps(session, _projectId, _computer)) return true;
            const qint64 index = daysBetween(_firstDate, session.startedAt.localDate());
            if (index >= 0 && index < static_cast<qint64>(_days.size())) {
                Duration& day = _days[static_cast<std::size_t>(index)].active;
                day = addSaturating(day, session.activeDuration);
            }
            return true;
        }
        void end() override {}

    private:
        std::vector<DayActivity>& _days;
        LocalDate _firstDate;
        std::optional<std::int64_t> _projectId;
        ComputerFilter _computer;
    };
    DayTotals totals(days, firstDate, projectId, computer);
    auto job = _sessions.visitSessionsBetween(first, to, totals);
    co_await job;
    co_return days;
}

}  // namespace zorbel
