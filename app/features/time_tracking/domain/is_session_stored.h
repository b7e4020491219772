#pragma once

#include <cstdint>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

// Whether a session with this start (to the stored millisecond), project and task is already
// stored: a crash between storing a session and clearing its checkpoint must not store it twice.
class IsSessionStored {
public:
    explicit IsSessionStored(SessionRepository& repository) : _repository(repository) {}
    QCoro::Task<bool> call(DateTime startedAt, std::optional<std::int64_t> projectId,
                           std::optional<std::int64_t> taskId);

private:
    SessionRepository& _repository;
};

}  // namespace zorbel
