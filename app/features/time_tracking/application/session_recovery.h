#pragma once

#include <QObject>
#include <QString>

#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "features/time_tracking/domain/is_session_stored.h"
#include "features/time_tracking/domain/save_work_session.h"
#include "features/time_tracking/domain/session_checkpoint.h"

namespace zorbel {

class SessionCheckpointStore;

// Brings into the database what the last run could not: the checkpoint of a session it was
// tracking when it died, and the sessions waiting in the preferences file (recovered ones that
// could not be stored yet, or stopped while the database took no writes). What cannot be trusted
// is moved aside uncounted, said on the console with its values and named in `problem`.
class SessionRecovery : public QObject {
    Q_OBJECT

public:
    // `checkpointInterval` is how far a checkpoint may lag behind the time it counts. The store
    // must outlive the recovery.
    SessionRecovery(SaveWorkSession saveWorkSession, IsSessionStored isSessionStored,
                    SessionCheckpointStore& checkpoints, Duration checkpointInterval, QObject* parent = nullptr);

    // At start, before today's total is first loaded: the checkpoint left by the last run joins
    // the waiting sessions, and they are all stored. What fails is said on the console and waits
    // on disk for the next try.
    QCoro::Task<void> recover();
    // Stores the waiting sessions again (a session starts or stops: the database is idle). Those
    // refused by a database waiting for a restore wait for the restart, silently.
    QCoro::Task<void> retry();

    // Where a recovered session was set aside uncounted because it could not be trusted (shown
    // for the rest of the run), or empty.
    QString problem() const { return _problem; }

Q_SIGNALS:
    void problemChanged(const QString& value);

private:
    QCoro::Task<void> _recoverCheckpoint();
    // Stores the waiting sessions, skipping any already stored; each one that fails waits for
    // the next try, and the first failure is thrown.
    QCoro::Task<void> _storeUnsaved();
    // Whether the session is already stored (a crash came between storing it and clearing its
    // checkpoint).
    QCoro::Task<bool> _isStored(SessionCheckpoint session);
    void _reportSetAside(const QString& values, const char* reason);

    SaveWorkSession _saveWorkSession;
    IsSessionStored _isSessionStored;
    SessionCheckpointStore& _checkpoints;
    Duration _checkpointInterval;
    QString _problem;
    // The waiting sessions are being stored: a second run would see the same ones as not stored
    // yet and store them twice.
    bool _storingUnsaved = false;
};

}  // namespace zorbel
