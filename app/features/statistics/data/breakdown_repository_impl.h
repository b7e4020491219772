#pragma once

#include "database/app_database.h"
#include "features/statistics/domain/breakdown_repository.h"

namespace zorbel {

// One GROUP BY over the session store per call, so a month of many sessions costs a single pass
// on the database worker rather than a listing of every row.
class BreakdownRepositoryImpl final : public BreakdownRepository {
public:
    explicit BreakdownRepositoryImpl(AppDatabase& db) : _db(db) {}

    QCoro::Task<PeriodBreakdown> breakdown(DateTime from, DateTime to, std::optional<std::int64_t> projectId) override;

private:
    AppDatabase& _db;
};

}  // namespace zorbel
