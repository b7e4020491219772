/*
 * Declares the session repository that works on the stored database rows, replacing the domain
 * class's in-memory default reads with ones the data source answers. It owns its source, while the
 * clock and the events object belong to others. Writes report through the events object once their
 * job is done.
 */
#pragma once

#include <memory>

#include "core/utils/clock.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/session_store_events.h"

#include <QPointer>

namespace zorbel {

class SessionRepositoryImpl final : public SessionRepository {
public:
    // The clock stamps `created_at`; `events`, when given, hears of every change.
    SessionRepositoryImpl(std::unique_ptr<SessionLocalDataSource> source, const Clock& clock,
                          SessionStoreEvents* events = nullptr)
        : _source(std::move(source)), _clock(clock), _events(events) {}

    QCoro::Task<void> saveSession(WorkSession session) override;
    // Throws when the session has no id or when no stored row has it.
    QCoro::Task<void> updateSession(WorkSession session) override;
    QCoro::Task<void> removeSession(std::int64_t id) override;
    // Needs the id the session had before its removal, and throws without one.
    QCoro::Task<void> restoreSession(WorkSession session) override;
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) override;
    QCoro::Task<SessionsRead> readSessionsBetween(DateTime from, DateTime to) override;
    QCoro::Task<void> visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor) override;
    QCoro::Task<Duration> activeDurationForDay(DateTime day) override;
    QCoro::Task<SessionSpanSummary> summarizeBetween(DateTime from, DateTime to, std::optional<std::int64_t> project,
                                                     int newest, ComputerFilter computer = {}) override;
    QCoro::Task<SessionsRead> newestBetween(DateTime from, DateTime to, std::optional<std::int64_t> project, int offset,
                                            int limit, ComputerFilter computer = {}) override;
    QCoro::Task<std::map<QString, QString>> otherComputers() override;

private:
    std::unique_ptr<SessionLocalDataSource> _source;
    // Runs after a write's `co_await`, through `this`, so the repository has to stay alive until
    // its pending writes finish.
    void _announce();

    // Held by reference: the clock has to outlive the repository.
    const Clock& _clock;
    // Turns null when the events object is destroyed, so that object may go first.
    QPointer<SessionStoreEvents> _events;
};

}  // namespace zorbel
