/*
 * Forwards a breakdown request, moving the times into the repository's call, and returns its task;
 * the repository must outlive this object.
 */
#pragma once

#include "features/statistics/domain/breakdown_repository.h"

namespace zorbel {

class GetPeriodBreakdown {
public:
    explicit GetPeriodBreakdown(BreakdownRepository& repository) : _repository(repository) {}
    QCoro::Task<PeriodBreakdown> call(DateTime from, DateTime to, ActiveByTarget active) {
        return _repository.breakdown(from, to, std::move(active));
    }

private:
    BreakdownRepository& _repository;
};

}  // namespace zorbel
