/*
 * Passes the session on and returns the repository's own task, so a failure arrives unchanged.
 */
#include "features/time_tracking/domain/save_work_session.h"

namespace zorbel {

QCoro::Task<void> SaveWorkSession::call(WorkSession session) { return _repository.saveSession(std::move(session)); }

}  // namespace zorbel
