/*
 * Supplies the repository's storage-independent side: default reads built on sessionsBetween, plus
 * the helpers for day bounds, sums, overlaps and filtering by computer. A summary loads the span,
 * drops what the filters reject, and feeds the rest to a SpanSummarizer, which passes each session
 * on to an OverlapSweep. The sweep and the newest-first lists rely on sessions arriving in
 * ascending order of start.
 */
#include "features/sessions/domain/session_repository.h"

#include <algorithm>

#include "core/utils/duration_sum.h"

namespace zorbel {

QCoro::Task<SessionsRead> SessionRepository::readSessionsBetween(DateTime from, DateTime to) {
    auto job = sessionsBetween(from, to);
    // sessionsBetween has no way to report unreadable rows, so the count is zero here.
    co_return SessionsRead{co_await job, 0};
}

QCoro::Task<void> SessionRepository::visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor) {
    auto job = readSessionsBetween(from, to);
    const SessionsRead read = co_await job;
    // The announced number includes unreadable rows, so fewer visits may follow: 10 sessions and 2
    // unreadable give begin(12) and at most 10 visits.
    visitor.begin(static_cast<std::int64_t>(read.sessions.size()) + read.unreadable);
    for (const WorkSession& session : read.sessions) {
        if (!visitor.visit(session)) break;
    }
    visitor.end();
}

std::pair<DateTime, DateTime> SessionRepository::dayOf(DateTime day) {
    const LocalDate date = day.localDate();
    // The next calendar day's midnight, so a daylight-saving day spans 23 or 25 hours.
    return {DateTime::startOfLocalDay(date), DateTime::startOfLocalDay(date.addDays(1))};
}

Duration SessionRepository::totalActive(const std::vector<WorkSession>& sessions) {
    Duration total{0};
    for (const WorkSession& session : sessions) total = addSaturating(total, session.activeDuration);
    return total;
}

// One pass is enough because only the furthest end matters. With A 9-12, B 10-11 and C 11:30-13, B
// marks itself and A, A stays the furthest, and C is then found against A though it misses B.
void OverlapSweep::add(const WorkSession& session) {
    // A session still running, or one without an id, neither counts as overlapping nor hides
    // others.
    if (!session.id || !session.endedAt) return;
    // The session that reaches furthest so far overlaps every later one starting before its end.
    if (_furthestId && session.startedAt < _furthestEnd) {
        _found.insert(*session.id);
        _found.insert(*_furthestId);
    }
    if (!_furthestId || *session.endedAt > _furthestEnd) {
        _furthestId = session.id;
        _furthestEnd = *session.endedAt;
    }
}

void SpanSummarizer::add(const WorkSession& session) {
    ++_summary.count;
    // The whole duration goes to the local day of the start, even when the session runs past
    // midnight.
    Duration& day = _summary.activeByDay[session.startedAt.localDate()];
    day = addSaturating(day, session.activeDuration);
    _sweep.add(session);
}

// Call once, after the last add: the summary is moved out.
SessionSpanSummary SpanSummarizer::take() {
    _summary.overlapping = _sweep.take();
    return std::move(_summary);
}

bool ComputerFilter::keeps(const WorkSession& session) const {
    switch (kind) {
    case Kind::all: return true;
    case Kind::thisComputer: return !session.device;
    // A session without a device equals no id, so this computer's own sessions are left out.
    case Kind::other: return session.device == device;
    }
    return true;
}

QString ComputerFilter::key() const {
    switch (kind) {
    case Kind::all: return {};
    case Kind::thisComputer: return QStringLiteral("this");
    // The prefix keeps ids apart from the fixed key: a computer whose id is "this" gives
    // "other:this".
    case Kind::other: return QStringLiteral("other:") + device;
    }
    return {};
}

ComputerFilter ComputerFilter::fromKey(const QString& key) {
    if (key == u"this") return thisOne();
    // Skips the six characters of "other:", so "other:ab" gives the id "ab". An unrecognised key
    // falls through to the default filter.
    if (key.startsWith(u"other:")) return other(key.mid(6));
    return {};
}

QCoro::Task<std::map<QString, QString>> SessionRepository::otherComputers() { co_return {}; }

QCoro::Task<SessionSpanSummary> SessionRepository::summarizeBetween(DateTime from, DateTime to,
                                                                    std::optional<std::int64_t> project, int newest,
                                                                    ComputerFilter computer) {
    auto job = sessionsBetween(from, to);
    std::vector<WorkSession> sessions = co_await job;
    // Filtering comes first, so the count, the sums and the overlaps cover the kept sessions
    // alone. A session with no project is dropped when a project is given.
    std::erase_if(sessions,
                  [&](const WorkSession& s) { return (project && s.projectId != project) || !computer.keeps(s); });
    SpanSummarizer summary;
    for (const WorkSession& session : sessions) summary.add(session);
    SessionSpanSummary result = summary.take();
    // A negative `newest` counts as zero and a large one is cut to the list. Reading from the
    // back, 2 of a, b, c gives c, b.
    const auto kept = std::min<std::size_t>(static_cast<std::size_t>(std::max(newest, 0)), sessions.size());
    result.newest.sessions.assign(sessions.rbegin(), sessions.rbegin() + static_cast<std::ptrdiff_t>(kept));
    co_return result;
}

QCoro::Task<SessionsRead> SessionRepository::newestBetween(DateTime from, DateTime to,
                                                           std::optional<std::int64_t> project, int offset, int limit,
                                                           ComputerFilter computer) {
    auto job = sessionsBetween(from, to);
    std::vector<WorkSession> sessions = co_await job;
    std::erase_if(sessions,
                  [&](const WorkSession& s) { return (project && s.projectId != project) || !computer.keeps(s); });
    std::reverse(sessions.begin(), sessions.end());
    // Both ends are clamped to the list: of 10 sessions, offset 8 and limit 5 give the range 8 to
    // 10, and offset 12 gives an empty page.
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), sessions.size());
    const auto last = std::min<std::size_t>(first + static_cast<std::size_t>(std::max(limit, 0)), sessions.size());
    co_return SessionsRead{std::vector<WorkSession>(sessions.begin() + static_cast<std::ptrdiff_t>(first),
                                                    sessions.begin() + static_cast<std::ptrdiff_t>(last)),
                           0};
}

}  // namespace zorbel
