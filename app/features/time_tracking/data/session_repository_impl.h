/*
 * Backs the session repository interface with the local database, handing the work to a data
 * source it owns.
 */
#pragma once

#include <memory>

#include "core/utils/clock.h"
#include "features/time_tracking/data/session_local_data_source.h"
#include "features/time_tracking/domain/session_repository.h"

namespace zorbel {

class SessionRepositoryImpl final : public SessionRepository {
public:
    // The clock stamps `created_at`.
    SessionRepositoryImpl(std::unique_ptr<SessionLocalDataSource> source, const Clock& clock)
        : _source(std::move(source)), _clock(clock) {}

    QCoro::Task<void> saveSession(WorkSession session) override;
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) override;
    QCoro::Task<Duration> activeDurationForDay(DateTime day) override;

private:
    std::unique_ptr<SessionLocalDataSource> _source;
    // Borrowed, unlike the source: the clock must outlive this object and any save still running.
    const Clock& _clock;
};

}  // namespace zorbel
