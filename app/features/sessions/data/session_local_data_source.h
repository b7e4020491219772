#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "database/app_database.h"
#include "database/work_session_records.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

// The rows of a span that can stand for sessions, and how many in it cannot (left out).
struct StoredSessionRows {
    std::vector<WorkSessionRow> rows;
    int unreadable = 0;
};

// What visitSessionsStartedBetween calls, on the database worker.
struct SessionRowVisit {
    std::function<void(std::int64_t storedRows)> begin;
    // Answers whether to go on.
    std::function<bool(const WorkSessionRow&)> row;
    std::function<void()> end;
};

// A session as the operations of other computers leave it, for the sync applier to write. A
// project or task that has not arrived yet is named by its identity alone (`pendingProject`,
// `pendingTask`), its id left empty.
struct RemoteSession {
    QString uuid;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt;
    std::int64_t activeMs = 0;
    std::int64_t idleMs = 0;
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;
    std::optional<QString> pendingProject;
    std::optional<QString> pendingTask;
    std::int64_t createdAt = 0;
    std::int64_t stamp = 0;
    std::optional<QString> stamps;  // as the `stamps` column holds them
    QString mergeState;
    std::optional<QString> device;  // the computer that recorded it, written with a new row only
};

// Spans are half-open [from, to) on `started_at`, both bounds floored to milliseconds.
class SessionLocalDataSource {
public:
    explicit SessionLocalDataSource(AppDatabase& db) : _db(db) {}

    // Answers the id SQLite assigned.
    QCoro::Task<std::int64_t> insertSession(WorkSessionsCompanion session);
    // Rewrites every column but `id` and `created_at`; answers the number of rows changed.
    QCoro::Task<int> updateSession(std::int64_t id, WorkSessionsCompanion session);
    QCoro::Task<int> deleteSession(std::int64_t id);
    // Ascending by `started_at`. A row that cannot be read (WorkSessionRow::readIfSound) is
    // counted and left out, so one damaged row hides none of the others.
    QCoro::Task<StoredSessionRows> sessionsStartedBetween(DateTime from, DateTime to);
    // The same rows, in the same order, handed to `visit.row` one at a time as the statement steps,
    // in one job on the worker, after `visit.begin` is told how many rows the span holds (the
    // count and the rows read in one transaction, so they agree); `visit.end` follows the last
    // row, or the one that stopped the reading. A row that cannot be read is left out.
    QCoro::Task<void> visitSessionsStartedBetween(DateTime from, DateTime to, SessionRowVisit visit);
    // The span's sound rows (of that project alone when one is given) summed on the worker as
    // they are read, holding only the `newest` last ones: one pass over the table answers a
    // list's opening.
    QCoro::Task<SessionSpanSummary> summarizeStartedBetween(DateTime from, DateTime to,
                                                            std::optional<std::int64_t> project, int newest,
                                                            ComputerFilter computer = {});
    // Newest first, `limit` stored rows after skipping `offset` stored rows, sound or not: the
    // unreadable ones among them are counted, so the next page starts where this one ended.
    QCoro::Task<StoredSessionRows> newestStartedBetween(DateTime from, DateTime to, std::optional<std::int64_t> project,
                                                        int offset, int limit, ComputerFilter computer = {});
    // The computers named in `sync_devices` and those that recorded a stored session (found by
    // their partial index, without reading this computer's rows), by id with the name last given.
    QCoro::Task<std::map<QString, QString>> otherDevices();
    // The condition on `device` that keeps `computer`'s sessions (" AND ..."), its id bound in
    // `params`; empty for every computer.
    static QString computerClause(const ComputerFilter& computer, SqlParams& params);

    // Worker side, inside the sync applier's transaction: changes made on other computers, written
    // with no outbox operation and no tombstone. Inserts the session, or rewrites the row of its
    // identity when anything differs; each answers whether anything changed.
    static bool insertRemote(SQLite::Database& db, const RemoteSession& session);
    static bool updateRemote(SQLite::Database& db, const RemoteSession& session);
    static bool deleteRemote(SQLite::Database& db, const QString& uuid);
    // Worker side: an outbox upsert for every session recorded here whose identity is not in
    // `described` (rows from before the outbox), as `device`'s, with the row's own stamps.
    // Answers how many.
    static std::int64_t seedOutbox(SQLite::Database& db, const QString& device, const std::set<QString>& described);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
