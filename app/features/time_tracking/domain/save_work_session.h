/*
 * A thin use case over the session repository, with no state of its own beyond the reference.
 */
#pragma once

#include <QCoro/QCoroTask>

#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/work_session.h"

namespace zorbel {

// Stores one finished work session.
class SaveWorkSession {
public:
    explicit SaveWorkSession(SessionRepository& repository) : _repository(repository) {}
    QCoro::Task<void> call(WorkSession session);

private:
    // Borrowed: must outlive this object.
    SessionRepository& _repository;
};

}  // namespace zorbel
