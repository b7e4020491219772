#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/utils/date_time.h"
#include "features/sessions/domain/work_session.h"

namespace zorbel {

// The sessions of a span that could be read, and how many stored rows in it could not (a value of
// the wrong type, an instant or a duration out of range): those are left out of every listing
// and total rather than failing them.
struct SessionsRead {
    std::vector<WorkSession> sessions;
    int unreadable = 0;
};

// Takes the sessions of a span one at a time (SessionRepository::visitSessionsBetween), on the
// thread the store reads them on.
class SessionVisitor {
public:
    virtual ~SessionVisitor() = default;
    // Before the first session: how many stored rows the span holds, those left out included.
    virtual void begin(std::int64_t storedRows) = 0;
    // One session; answers whether to go on.
    virtual bool visit(const WorkSession& session) = 0;
    // After the last session handed over, or once visit answered no.
    virtual void end() = 0;
};

// What a list of a span needs before it has read every row: how many sessions, each local day's
// active time, which sessions overlap another of the span, and its newest sessions.
struct SessionSpanSummary {
    int count = 0;
    std::map<LocalDate, Duration> activeByDay;
    std::set<std::int64_t> overlapping;
    // Newest first: what newestBetween would answer from the start for the same number.
    SessionsRead newest;
};

// Which computer's sessions a listing keeps: every one's, this computer's, or those of one other
// computer (by id). Once sync has brought another computer's sessions, each figure can be of one.
struct ComputerFilter {
    enum class Kind { all, thisComputer, other };
    Kind kind = Kind::all;
    QString device;  // the other computer's id
    static ComputerFilter thisOne() { return {Kind::thisComputer, {}}; }
    static ComputerFilter other(QString device) { return {Kind::other, std::move(device)}; }
    bool keeps(const WorkSession& session) const;
    // As the computer choice names it (ComputerFilterBox), and back; an unknown key is every computer.
    QString key() const;
    static ComputerFilter fromKey(const QString& key);
    bool operator==(const ComputerFilter&) const = default;
};

// Finds the sessions that overlap another, fed in ascending start order, one at a time, so a span
// of any length is read without holding it.
class OverlapSweep {
public:
    void add(const WorkSession& session);
    std::set<std::int64_t> take() { return std::move(_found); }

private:
    std::optional<std::int64_t> _furthestId;
    DateTime _furthestEnd;
    std::set<std::int64_t> _found;
};

// Builds a SessionSpanSummary from sessions fed in ascending start order.
class SpanSummarizer {
public:
    void add(const WorkSession& session);
    SessionSpanSummary take();

private:
    SessionSpanSummary _summary;
    OverlapSweep _sweep;
};

// Finished work sessions. Spans are half-open [from, to) on the start time alone; failures
// reach the caller through the task.
class SessionRepository {
public:
    virtual ~SessionRepository() = default;
    virtual QCoro::Task<void> saveSession(WorkSession session) = 0;
    // Rewrites the stored session with the same id (its creation time stays); one that no
    // longer exists fails the task.
    virtual QCoro::Task<void> updateSession(WorkSession session) = 0;
    // Removes the stored session with that id; one that no longer exists fails the task.
    virtual QCoro::Task<void> removeSession(std::int64_t id) = 0;
    // Puts a removed session back exactly as it was, under its own id.
    virtual QCoro::Task<void> restoreSession(WorkSession session) = 0;
    // Ascending by start; rows that cannot be read are left out.
    virtual QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) = 0;
    // The same sessions, with the number of rows left out. A store that cannot hold an
    // unreadable row need not override it.
    virtual QCoro::Task<SessionsRead> readSessionsBetween(DateTime from, DateTime to);
    // The sessions of sessionsBetween handed to `visitor` one by one, for a span too large to
    // hold: a store over the database reads them on its worker, never more than one at a time in
    // memory, and the visitor runs there. One that need not override it hands over what
    // readSessionsBetween gives, on the calling thread.
    virtual QCoro::Task<void> visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor);
    // Active time of the sessions started on day's local calendar day (23 or 25 hours on
    // daylight-saving days); never negative, held at the longest duration rather than wrapping.
    virtual QCoro::Task<Duration> activeDurationForDay(DateTime day) = 0;
    // The span's summary with its `newest` stored sessions, of the sessions of that project alone
    // when one is given. A store that holds little may leave it to the whole read.
    virtual QCoro::Task<SessionSpanSummary> summarizeBetween(DateTime from, DateTime to,
                                                             std::optional<std::int64_t> project, int newest,
                                                             ComputerFilter computer = {});
    // At most `limit` of the span's stored sessions, newest first, skipping the `offset` newest;
    // the unreadable ones among them are counted, not listed.
    virtual QCoro::Task<SessionsRead> newestBetween(DateTime from, DateTime to, std::optional<std::int64_t> project,
                                                    int offset, int limit, ComputerFilter computer = {});
    // The other computers known, by id, with the name each last gave (empty while none came):
    // those the sync folder showed and those that recorded a stored session. None for a store
    // that keeps only this computer's sessions.
    virtual QCoro::Task<std::map<QString, QString>> otherComputers();

    // The bounds of day's local calendar day.
    static std::pair<DateTime, DateTime> dayOf(DateTime day);
    // The sum of the sessions' active time, held at the longest duration rather than wrapping.
    static Duration totalActive(const std::vector<WorkSession>& sessions);
};

}  // namespace zorbel
