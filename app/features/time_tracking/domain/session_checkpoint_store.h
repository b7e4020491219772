#pragma once

#include <optional>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroTask>
#include <QStringList>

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
    // Entries that cannot be understood are left out (setAsideUnreadableUnsaved moves them).
    virtual QCoro::Task<std::vector<SessionCheckpoint>> unsaved() = 0;
    virtual QCoro::Task<void> forgetUnsaved(SessionCheckpoint session) = 0;
    // The running session stopped before the database stored it: it waits with them, and the
    // checkpoint that covered it goes, in one write, so that neither a crash nor the next
    // recovery finds it twice.
    virtual QCoro::Task<void> keepStopped(SessionCheckpoint session) = 0;

    // A recovered session that cannot be trusted is never stored, and not tried again either:
    // it is moved, as it stands on disk, to keys of its own where nothing reads it, so it is
    // still there to be looked at. Each answers the values it moved, as text for the console.
    virtual QCoro::Task<QString> setAsideCheckpoint() = 0;
    virtual QCoro::Task<QString> setAsideUnsaved(SessionCheckpoint session) = 0;
    // Every waiting entry that cannot be understood; one text each.
    virtual QCoro::Task<QStringList> setAsideUnreadableUnsaved() = 0;

    // Where the checkpoint is kept, to tell the user when it cannot be written.
    virtual QString location() const = 0;
};

}  // namespace zorbel
