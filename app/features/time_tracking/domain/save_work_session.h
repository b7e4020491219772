#pragma once

#include <QCoro/QCoroTask>

#include "features/time_tracking/domain/session_repository.h"
#include "features/time_tracking/domain/work_session.h"

namespace zorbel {

// Stores one finished work session.
class SaveWorkSession {
public:
    explicit SaveWorkSession(SessionRepository& repository) : _repository(repository) {}
    QCoro::Task<void> call(WorkSession session);

private:
    SessionRepository& _repository;
};

}  // namespace zorbel
