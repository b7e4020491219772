#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/time_tracking/domain/session_checkpoint.h"

namespace zorbel {

// A stored checkpoint that is present but cannot be understood (a value that is not an
// integer, an instant out of range, a negative duration).
class UnreadableCheckpointError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the running session's checkpoint lives between ticks and across a crash. Failures reach
// the caller through the task.
class SessionCheckpointStore {
public:
    virtual ~SessionCheckpointStore() = default;
    virtual QCoro::Task<void> save(SessionCheckpoint checkpoint) = 0;
    // None when no checkpoint is stored; throws UnreadableCheckpointError for a damaged one.
    virtual QCoro::Task<std::optional<SessionCheckpoint>> read() = 0;
    virtual QCoro::Task<void> clear() = 0;

    // Sessions recovered from a checkpoint that could not be stored yet wait here, on disk, for
    // the next try, where a new session's checkpoint cannot replace them. Keyed by their start.
    virtual QCoro::Task<void> keepUnsaved(SessionCheckpoint session) = 0;
    // Entries that cannot be understood are left out (and left in place).
    virtual QCoro::Task<std::vector<SessionCheckpoint>> unsaved() = 0;
    virtual QCoro::Task<void> forgetUnsaved(SessionCheckpoint session) = 0;

    // Where the checkpoint is kept, to tell the user when it cannot be written.
    virtual QString location() const = 0;
};

}  // namespace zorbel
