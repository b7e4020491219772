#pragma once

#include "features/statistics/domain/breakdown_repository.h"

namespace zorbel {

class GetPeriodBreakdown {
public:
    explicit GetPeriodBreakdown(BreakdownRepository& repository) : _repository(repository) {}
    QCoro::Task<PeriodBreakdown> call(DateTime from, DateTime to, std::optional<std::int64_t> projectId) {
        return _repository.breakdown(from, to, projectId);
    }

private:
    BreakdownRepository& _repository;
};

}  // namespace zorbel
