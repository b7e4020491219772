#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "core/utils/qcoro_task.h"

namespace zorbel {

class AppDatabase;
class Clock;
class PreferencesStore;
class SyncThread;

// Why sync is not doing all it should, for the status line (worded by the screen).
struct SyncProblem {
    enum class Kind {
        FolderMissing,  // the folder (an unmounted share, a removed disk) is not there
        FolderNotWritable,  // it is there but this computer may not write into it
        UnreadableFile,  // another computer's file could not be read
        CorruptLine,  // a line of another computer's journal was refused and skipped
        Cloned,  // this computer's data was copied from another: it now syncs under a new id
        DatabaseFailed,  // reading or applying in the database failed
    };
    Kind kind = Kind::FolderMissing;
    QString device;  // the other computer's name (or id when it has none), when one is concerned
    QString detail;  // what and where, as the log gives it
    bool operator==(const SyncProblem&) const = default;
};

// Another computer's session running right now, as its status file says.
struct RemoteRunningSession {
    QString device;
    QString computerName;
    QString projectName;
    QString taskName;  // empty when none
    std::int64_t runningSince = 0;  // epoch ms
    bool operator==(const RemoteRunningSession&) const = default;
};

struct SyncStatus {
    bool enabled = false;
    QString folder;
    std::optional<std::int64_t> lastSync;  // epoch ms of the last round that read and wrote the folder
    int otherComputers = 0;
    std::vector<SyncProblem> problems;
    std::vector<RemoteRunningSession> running;
    bool operator==(const SyncStatus&) const = default;
};

// This computer's session running right now, for its status file.
struct LocalRunningSession {
    QString projectName;
    QString taskName;
    std::int64_t runningSince = 0;  // epoch ms
    std::int64_t activeMs = 0;
};

// Sync through a folder: writes this computer's outbox to its journal there and applies the
// other computers' journals to the database. Lives on the UI thread; the folder is only ever
// touched on a thread of its own, the database only through its worker, so neither a slow share
// nor a long first sync holds a frame. Off (no thread, no timer, no watcher) while the folder
// preference is empty.
class SyncEngine : public QObject {
    Q_OBJECT
public:
    // How long after a local change the journal is written, so a burst of edits is one write.
    static constexpr int kWriteDelayMs = 1000;
    // The slow look at the folder beside the file-system notifications, which a network share
    // may never send; also how a folder that came back is noticed.
    static constexpr int kPollMs = 60 * 1000;
    // At most one status file write a minute while a session runs.
    static constexpr std::int64_t kStatusIntervalMs = 60 * 1000;

    SyncEngine(AppDatabase& database, PreferencesStore& preferences, const Clock& clock, QObject* parent = nullptr);
    ~SyncEngine() override;

    // Reads `sync_folder` and `sync_device_name` from the preferences again and follows them:
    // starts, stops or moves sync at once.
    void reconfigure();
    // The preferences keys, written and followed at once.
    bool setFolder(const QString& folder);
    bool setComputerName(const QString& name);
    QString folder() const;
    // The name kept in the preferences, or the host name when none is.
    QString computerName() const;

    const SyncStatus& status() const { return _status; }

    // A store wrote a change (and its outbox operation): the journal follows after kWriteDelayMs.
    void localChangeMade();
    // This computer's running session changed (started, stopped, another project): the status
    // file follows, at once for a start or stop.
    void setRunningSession(std::optional<LocalRunningSession> running);

    // One whole round now (write, read, apply, statuses), done when it has ended. Rounds never
    // overlap: one asked for during another runs after it, and this waits for that one.
    QCoro::Task<void> syncNow();

Q_SIGNALS:
    void statusChanged(const zorbel::SyncStatus& status);
    // Operations of other computers changed the local tables.
    void remoteChangesApplied();
    // No round runs any more (the last asked for has ended, or sync was switched off or moved).
    void roundsFinished();

private:
    QCoro::Task<void> _round();
    // This computer's journal holds lines it did not write: take a new id and write everything
    // again under it.
    QCoro::Task<void> _becomeNewComputer(QString detail);
    void _requestRound();
    void _setStatus(SyncStatus status);

    AppDatabase& _database;
    PreferencesStore& _preferences;
    const Clock& _clock;
    SyncStatus _status;
    std::unique_ptr<SyncThread> _thread;
    QTimer _writeDelay;
    QTimer _poll;
    std::optional<LocalRunningSession> _running;
    std::int64_t _lastStatusWrite = 0;
    bool _statusDirty = false;
    bool _roundRunning = false;
    bool _roundWanted = false;
    bool _cloneChecked = false;
    std::uint64_t _generation = 0;
    std::shared_ptr<bool> _alive;
};

}  // namespace zorbel

Q_DECLARE_METATYPE(zorbel::SyncStatus)
