#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "database/app_database.h"
#include "database/work_session_records.h"

namespace zorbel {

// Spans are half-open [from, to) on `started_at`, both bounds floored to milliseconds.
class SessionLocalDataSource {
public:
    explicit SessionLocalDataSource(AppDatabase& db) : _db(db) {}

    // Answers the id SQLite assigned.
    QCoro::Task<std::int64_t> insertSession(WorkSessionsCompanion session);
    // Rewrites every column but `id` and `created_at`; answers the number of rows changed.
    QCoro::Task<int> updateSession(std::int64_t id, WorkSessionsCompanion session);
    QCoro::Task<int> deleteSession(std::int64_t id);
    // Ascending by `started_at`.
    QCoro::Task<std::vector<WorkSessionRow>> sessionsStartedBetween(DateTime from, DateTime to);
    // 0 when no session started in the span.
    QCoro::Task<std::int64_t> sumActiveMsBetween(DateTime from, DateTime to);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
