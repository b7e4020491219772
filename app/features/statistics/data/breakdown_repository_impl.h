#pragma once

#include "database/app_database.h"
#include "features/statistics/domain/breakdown_repository.h"

namespace zorbel {

// The split comes with the figures, from the rows they were counted on: the sessions are read
// once per load, and only the (small) projects and tasks tables are read here.
class BreakdownRepositoryImpl final : public BreakdownRepository {
public:
    explicit BreakdownRepositoryImpl(AppDatabase& db) : _db(db) {}

    QCoro::Task<PeriodBreakdown> breakdown(DateTime from, DateTime to, ActiveByTarget active) override;

private:
    AppDatabase& _db;
};

}  // namespace zorbel
