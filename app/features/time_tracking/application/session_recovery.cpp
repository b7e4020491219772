#include "features/time_tracking/application/session_recovery.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QStringList>

#include "core/utils/scope_exit.h"
#include "core/utils/writes_refused_error.h"
#include "features/time_tracking/domain/session_checkpoint_store.h"

namespace zorbel {
namespace {

WorkSession sessionFromCheckpoint(const SessionCheckpoint& c) {
    // Never ending before its counted time has passed, like every stored session.
    return WorkSession{
        std::nullopt,     c.startedAt,    std::max(c.updatedAt, c.startedAt + c.activeDuration + c.idleDuration),
        c.activeDuration, c.idleDuration, c.projectId,
        c.taskId};
}

}  // namespace

SessionRecovery::SessionRecovery(SaveWorkSession saveWorkSession, IsSessionStored isSessionStored,
                                 SessionCheckpointStore& checkpoints, Duration checkpointInterval, QObject* parent)
    : QObject(parent),
      _saveWorkSession(saveWorkSession),
      _isSessionStored(isSessionStored),
      _checkpoints(checkpoints),
      _checkpointInterval(checkpointInterval) {}

QCoro::Task<void> SessionRecovery::recover() {
    try {
        auto job = _recoverCheckpoint();
        co_await job;
    } catch (const std::exception& e) {
        // Whatever could not be stored waits on disk for the next stop; today's total still has
        // to be shown.
        qWarning("zorbel: the session left by the last run could not be stored yet: %s", e.what());
    }
}

QCoro::Task<void> SessionRecovery::retry() {
    try {
        auto job = _storeUnsaved();
        co_await job;
    } catch (const WritesRefusedError&) {
        // They wait for the restart that puts the restored database in place.
    } catch (const std::exception& e) {
        // Kept on disk for the next stop or start.
        qWarning("zorbel: the session left by the last run could not be stored yet: %s", e.what());
    }
}

QCoro::Task<void> SessionRecovery::_recoverCheckpoint() {
    QPointer<SessionRecovery> self = this;
    std::optional<SessionCheckpoint> checkpoint;
    std::string untrusted;
    try {
        auto job = _checkpoints.read();
        checkpoint = co_await job;
    } catch (const UnreadableCheckpointError& e) {
        untrusted = e.what();
    } catch (...) {
        // The file itself could not be read: left in place; the next session start overwrites it.
    }
    if (!self) co_return;
    if (checkpoint) {
        if (const char* reason = implausibilityOf(*checkpoint, _checkpointInterval)) untrusted = reason;
    }
    if (!untrusted.empty()) {
        checkpoint.reset();
        try {
            auto job = _checkpoints.setAsideCheckpoint();
            const QString values = co_await job;
            if (!self) co_return;
            _reportSetAside(values, untrusted.c_str());
        } catch (const std::exception& e) {
            // Not stored all the same; it stays under the checkpoint keys until a session
            // overwrites them.
            if (!self) co_return;
            _reportSetAside(QStringLiteral("(still in the checkpoint keys: %1)").arg(QString::fromUtf8(e.what())),
                            untrusted.c_str());
        }
    }
    if (checkpoint) {
        // Moved aside before anything is stored, so a new session's checkpoint can never
        // replace it, and a crash in the middle of storing it never loses it.
        if (checkpoint->activeDuration > Duration::zero() || checkpoint->idleDuration > Duration::zero()) {
            auto keep = _checkpoints.keepUnsaved(*checkpoint);
            co_await keep;
            if (!self) co_return;
        }
        // A session started meanwhile has replaced the checkpoint with its own; only the
        // recovered one is removed.
        std::optional<SessionCheckpoint> stored;
        try {
            auto job = _checkpoints.read();
            stored = co_await job;
        } catch (...) {}
        if (!self) co_return;
        if (stored == checkpoint) {
            auto job = _checkpoints.clear();
            co_await job;
            if (!self) co_return;
        }
    }
    auto store = _storeUnsaved();
    co_await store;
}

QCoro::Task<bool> SessionRecovery::_isStored(SessionCheckpoint session) {
    auto job = _isSessionStored.call(session.startedAt, session.projectId, session.taskId);
    co_return co_await job;
}

QCoro::Task<void> SessionRecovery::_storeUnsaved() {
    if (_storingUnsaved) co_return;
    QPointer<SessionRecovery> self = this;
    _storingUnsaved = true;
    auto done = ScopeExit([self] {
        if (self) self->_storingUnsaved = false;
    });
    std::exception_ptr firstError;
    try {
        auto unreadable = _checkpoints.setAsideUnreadableUnsaved();
        const QStringList moved = co_await unreadable;
        if (!self) co_return;
        for (const QString& values : moved) _reportSetAside(values, "unreadable");
    } catch (...) {
        firstError = std::current_exception();
    }
    auto list = _checkpoints.unsaved();
    const std::vector<SessionCheckpoint> waiting = co_await list;
    for (const SessionCheckpoint& session : waiting) {
        if (!self) co_return;
        try {
            if (const char* reason = implausibilityOf(session, _checkpointInterval)) {
                auto aside = _checkpoints.setAsideUnsaved(session);
                const QString values = co_await aside;
                if (self) _reportSetAside(values, reason);
                continue;
            }
            auto stored = _isStored(session);
            const bool alreadyStored = co_await stored;
            // The program may be ending meanwhile (a quit, a restart): the session waits on disk.
            if (!self) co_return;
            if (!alreadyStored) {
                auto save = _saveWorkSession.call(sessionFromCheckpoint(session));
                co_await save;
            }
            if (!self) co_return;
            auto forget = _checkpoints.forgetUnsaved(session);
            co_await forget;
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

void SessionRecovery::_reportSetAside(const QString& values, const char* reason) {
    qWarning("zorbel: a session recovered from the last run was not counted (%s): %s", reason, qPrintable(values));
    const QString location = _checkpoints.location();
    if (location == _problem) return;
    _problem = location;
    Q_EMIT problemChanged(_problem);
}

}  // namespace zorbel
