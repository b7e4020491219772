#include "features/sync/application/sync_engine.h"

#include <algorithm>
#include <set>

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QSysInfo>

#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "database/app_database.h"
#include "database/device_identity.h"
#include "features/sync/application/sync_thread.h"
#include "features/sync/data/sync_applier.h"
#include "features/sync/data/sync_state_records.h"
#include "features/sync/files/journal_folder.h"

namespace zorbel {
namespace {

const QString kFolderKey = QStringLiteral("sync_folder");
const QString kNameKey = QStringLiteral("sync_device_name");

// Outbox rows appended to the journal per trip to the folder.
constexpr int kWriteBatch = 2000;
// A status file older than this says nothing about a running session any more: its computer
// stopped writing it (asleep, off, gone from the folder) without saying the session ended.
constexpr std::int64_t kStaleStatusMs = 10 * 60 * 1000;

SyncProblem::Kind kindOf(FolderProblem::Kind kind) {
    switch (kind) {
    case FolderProblem::Kind::FolderMissing: return SyncProblem::Kind::FolderMissing;
    case FolderProblem::Kind::FolderNotWritable: return SyncProblem::Kind::FolderNotWritable;
    case FolderProblem::Kind::UnreadableFile: return SyncProblem::Kind::UnreadableFile;
    case FolderProblem::Kind::CorruptLine: return SyncProblem::Kind::CorruptLine;
    case FolderProblem::Kind::ForeignLinesInOwnJournal: return SyncProblem::Kind::Cloned;
    }
    return SyncProblem::Kind::UnreadableFile;
}

// What one trip to the folder found before anything is written.
struct FolderLook {
    std::optional<FolderProblem> problem;
    std::int64_t lastOwnSeq = 0;
};

struct WriteResult {
    bool written = false;
    QString error;
};

struct StatusLook {
    QString writeError;
    std::vector<ComputerStatus> others;
    std::vector<FolderProblem> problems;
};

}  // namespace

SyncEngine::SyncEngine(AppDatabase& database, PreferencesStore& preferences, const Clock& clock, QObject* parent)
    : QObject(parent),
      _database(database),
      _preferences(preferences),
      _clock(clock),
      _alive(std::make_shared<bool>(true)) {
    _writeDelay.setSingleShot(true);
    _writeDelay.setInterval(kWriteDelayMs);
    connect(&_writeDelay, &QTimer::timeout, this, &SyncEngine::_requestRound);
    _poll.setInterval(kPollMs);
    connect(&_poll, &QTimer::timeout, this, &SyncEngine::_requestRound);
    // The worker calls this after a store's job wrote the outbox: the engine follows every store,
    // whichever screen made the change.
    std::weak_ptr<bool> alive = _alive;
    _database.setOutboxListener([this, alive] {
        if (alive.expired()) return;
        QMetaObject::invokeMethod(this, &SyncEngine::localChangeMade, Qt::QueuedConnection);
    });
}

SyncEngine::~SyncEngine() {
    _database.setOutboxListener({});
    *_alive = false;
    _thread.reset();
}

QString SyncEngine::folder() const { return _preferences.getString(kFolderKey).value_or(QString()).trimmed(); }

QString SyncEngine::computerName() const {
    const QString name = _preferences.getString(kNameKey).value_or(QString()).trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

bool SyncEngine::setFolder(const QString& folder) {
    const bool stored = _preferences.setString(kFolderKey, folder.trimmed());
    reconfigure();
    return stored;
}

bool SyncEngine::setComputerName(const QString& name) {
    const bool stored = _preferences.setString(kNameKey, name.trimmed());
    _statusDirty = true;
    if (_status.enabled) _requestRound();
    return stored;
}

void SyncEngine::reconfigure() {
    const QString wanted = folder();
    if (wanted == _status.folder && _status.enabled == !wanted.isEmpty()) return;
    _writeDelay.stop();
    _poll.stop();
    _thread.reset();
    // A round of the old folder may be left waiting on its thread for good: it stops at its next
    // step, and the new folder starts rounds of its own.
    ++_generation;
    const bool wasRunning = std::exchange(_roundRunning, false);
    _roundWanted = false;
    if (wasRunning) Q_EMIT roundsFinished();
    _cloneChecked = false;
    SyncStatus status;
    status.folder = wanted;
    status.enabled = !wanted.isEmpty();
    if (status.enabled) {
        _thread = std::make_unique<SyncThread>(this, [this] { _requestRound(); });
        _thread->open(wanted, _database.deviceId());
        _poll.start();
        _statusDirty = true;
    }
    _setStatus(std::move(status));
    if (_status.enabled) _requestRound();
}

void SyncEngine::localChangeMade() {
    if (_status.enabled) _writeDelay.start();
}

void SyncEngine::setRunningSession(std::optional<LocalRunningSession> running) {
    const bool startedOrStopped = running.has_value() != _running.has_value() ||
                                  (running && _running &&
                                   (running->projectName != _running->projectName ||
                                    running->taskName != _running->taskName));
    _running = std::move(running);
    if (!startedOrStopped) return;
    _statusDirty = true;
    if (_status.enabled) _requestRound();
}

void SyncEngine::_requestRound() {
    if (!_status.enabled) return;
    if (_roundRunning) {
        _roundWanted = true;
        return;
    }
    startDetached(syncNow(), "syncing with the other computers");
}

QCoro::Task<void> SyncEngine::syncNow() {
    if (!_status.enabled) co_return;
    if (_roundRunning) {
        _roundWanted = true;
        co_await qCoro(this, &SyncEngine::roundsFinished);
        co_return;
    }
    const std::shared_ptr<bool> alive = _alive;
    const std::uint64_t generation = _generation;
    _roundRunning = true;
    do {
        _roundWanted = false;
        co_await _round();
        if (!*alive || generation != _generation) co_return;
    } while (_roundWanted && _status.enabled);
    _roundRunning = false;
    Q_EMIT roundsFinished();
}

void SyncEngine::_setStatus(SyncStatus status) {
    if (status == _status) return;
    _status = std::move(status);
    Q_EMIT statusChanged(_status);
}

QCoro::Task<void> SyncEngine::_round() {
    // Every await may outlive this object (the worker and the sync thread finish what they
    // started): `alive` says whether `this` may still be touched.
    const std::shared_ptr<bool> alive = _alive;
    // A new folder (or none) replaces the thread: a round of the old one stops where it is.
    const std::uint64_t generation = _generation;
    const auto gone = [alive, generation, this] { return !*alive || generation != _generation; };
    SyncThread* thread = _thread.get();
    if (!thread) co_return;
    AppDatabase& database = _database;
    SyncStatus status = _status;
    std::vector<SyncProblem> problems;
    const auto keepCloneNotice = [&] {
        for (const SyncProblem& problem : _status.problems)
            if (problem.kind == SyncProblem::Kind::Cloned) problems.push_back(problem);
    };
    const auto finish = [&](bool reachedFolder) {
        keepCloneNotice();
        status.problems = problems;
        if (reachedFolder) status.lastSync = _clock.now().millisSinceEpochFloor();
        _setStatus(status);
    };
    try {
        const FolderLook look = co_await thread->run([](JournalFolder& folder) {
            FolderLook result;
            result.problem = folder.check();
            if (!result.problem || result.problem->kind == FolderProblem::Kind::FolderNotWritable)
                result.lastOwnSeq = folder.lastOwnSeq();
            return result;
        });
        if (gone()) co_return;
        if (look.problem) problems.push_back({kindOf(look.problem->kind), QString(), look.problem->detail});
        if (look.problem && look.problem->kind != FolderProblem::Kind::FolderNotWritable) {
            // Nothing to read or write: the poll looks again, and catches up once it is back.
            finish(false);
            co_return;
        }
        const bool writable = !look.problem;

        // The rows from before sync go into the outbox once, the first time it is on.
        co_await database.transaction([](SQLite::Database& db) {
            if (SyncStateRecords::outboxSeeded(db)) return;
            seedOutbox(db);
            SyncStateRecords::markOutboxSeeded(db);
        });
        if (gone()) co_return;

        std::int64_t lastWritten = co_await database.run(&SyncStateRecords::lastWrittenSeq);
        if (gone()) co_return;
        // Lines in this computer's journal that are not what it wrote: its data folder was copied
        // from another computer that still writes there. Checked at the first round and whenever
        // the journal holds more than this computer recorded writing.
        if (!_cloneChecked || look.lastOwnSeq > lastWritten) {
            const std::int64_t upTo = look.lastOwnSeq;
            std::map<std::int64_t, QByteArray> written = co_await database.run(
                [upTo](SQLite::Database& db) { return SyncStateRecords::outboxUpTo(db, upTo); });
            if (gone()) co_return;
            const std::optional<FolderProblem> foreign = co_await thread->run(
                [written = std::move(written)](JournalFolder& folder) {
                    return folder.foreignLinesInOwnJournal(written);
                });
            if (gone()) co_return;
            _cloneChecked = true;
            if (foreign) {
                co_await _becomeNewComputer(foreign->detail);
                co_return;
            }
            // A crash between the append and storing its seq: those lines are there already.
            if (look.lastOwnSeq > lastWritten) {
                lastWritten = look.lastOwnSeq;
                co_await database.run(
                    [lastWritten](SQLite::Database& db) { SyncStateRecords::setLastWrittenSeq(db, lastWritten); });
                if (gone()) co_return;
            }
        }

        // This computer's changes, in outbox order, to its journal.
        while (writable) {
            auto lines = co_await database.run([lastWritten](SQLite::Database& db) {
                return SyncStateRecords::outboxAfter(db, lastWritten, kWriteBatch);
            });
            if (gone()) co_return;
            if (lines.empty()) break;
            const std::int64_t upTo = lines.back().first;
            const WriteResult result = co_await thread->run([lines = std::move(lines)](JournalFolder& folder) {
                WriteResult written;
                written.written = folder.append(lines, &written.error);
                return written;
            });
            if (gone()) co_return;
            if (!result.written) {
                problems.push_back({SyncProblem::Kind::FolderNotWritable, QString(), result.error});
                break;
            }
            lastWritten = upTo;
            co_await database.run([upTo](SQLite::Database& db) { SyncStateRecords::setLastWrittenSeq(db, upTo); });
            if (gone()) co_return;
        }

        // The other computers' changes, from where they were last read, each batch applied with
        // its cursors in one transaction: a crash re-reads a batch, which changes nothing twice.
        bool changed = false;
        std::set<QString> devices;
        std::vector<FolderProblem> readProblems;
        for (;;) {
            std::vector<JournalCursor> cursors = co_await database.run(&SyncStateRecords::cursors);
            if (gone()) co_return;
            OthersRead read = co_await thread->run(
                [cursors = std::move(cursors)](JournalFolder& folder) { return folder.readOthers(cursors); });
            if (gone()) co_return;
            std::vector<Operation> operations;
            operations.reserve(read.entries.size());
            for (auto& [device, entry] : read.entries) operations.push_back(std::move(entry.operation));
            for (const JournalCursor& cursor : read.cursors) devices.insert(cursor.device);
            readProblems.insert(readProblems.end(), read.problems.begin(), read.problems.end());
            const SyncApplyReport report = co_await database.transaction(
                [operations = std::move(operations), cursors = read.cursors](SQLite::Database& db) {
                    const SyncApplyReport applied = applyRemoteOperations(db, operations);
                    SyncStateRecords::storeCursors(db, cursors);
                    return applied;
                });
            if (gone()) co_return;
            changed = changed || report.changed();
            if (!read.more) break;
        }

        // The status files: this computer's when its session started or stopped (and once a
        // minute while it runs), the others' for their names and running sessions.
        const std::int64_t now = _clock.now().millisSinceEpochFloor();
        const bool writeOwn = writable && (_statusDirty || (_running && now - _lastStatusWrite >= kStatusIntervalMs));
        ComputerStatus own;
        own.device = database.deviceId();
        own.name = computerName();
        own.writtenAt = now;
        if (_running) {
            own.projectName = _running->projectName;
            if (!_running->taskName.isEmpty()) own.taskName = _running->taskName;
            own.runningSince = _running->runningSince;
            own.activeMs = _running->activeMs;
        }
        const StatusLook statuses = co_await thread->run([writeOwn, own](JournalFolder& folder) {
            StatusLook result;
            if (writeOwn && !folder.writeStatus(own, &result.writeError) && result.writeError.isEmpty())
                result.writeError = QStringLiteral("the status file could not be written");
            result.others = folder.readStatuses(&result.problems);
            return result;
        });
        if (gone()) co_return;
        if (writeOwn && statuses.writeError.isEmpty()) {
            _statusDirty = false;
            _lastStatusWrite = now;
        }
        readProblems.insert(readProblems.end(), statuses.problems.begin(), statuses.problems.end());
        std::vector<std::pair<QString, QString>> names;
        for (const ComputerStatus& other : statuses.others) {
            devices.insert(other.device);
            if (!other.name.isEmpty()) names.emplace_back(other.device, other.name);
        }
        const std::map<QString, QString> known = co_await database.run([names, now](SQLite::Database& db) {
            SyncStateRecords::rememberDevices(db, names, now);
            return SyncStateRecords::deviceNames(db);
        });
        if (gone()) co_return;

        const auto nameOf = [&known](const QString& device) {
            const auto found = known.find(device);
            return found != known.end() && !found->second.isEmpty() ? found->second : device;
        };
        for (const FolderProblem& problem : readProblems)
            problems.push_back(
                {kindOf(problem.kind), problem.device.isEmpty() ? QString() : nameOf(problem.device), problem.detail});
        status.running.clear();
        for (const ComputerStatus& other : statuses.others) {
            if (!other.projectName || !other.runningSince || now - other.writtenAt > kStaleStatusMs) continue;
            status.running.push_back(RemoteRunningSession{other.device, nameOf(other.device), *other.projectName,
                                                          other.taskName.value_or(QString()), *other.runningSince});
        }
        devices.erase(database.deviceId());
        status.otherComputers = static_cast<int>(devices.size());
        finish(true);
        if (changed) Q_EMIT remoteChangesApplied();
    } catch (const std::exception& error) {
        if (!*alive || generation != _generation) co_return;
        problems.push_back({SyncProblem::Kind::DatabaseFailed, QString(), QString::fromUtf8(error.what())});
        finish(false);
    }
}

QCoro::Task<void> SyncEngine::_becomeNewComputer(QString detail) {
    const std::shared_ptr<bool> alive = _alive;
    const std::uint64_t generation = _generation;
    const auto gone = [alive, generation, this] { return !*alive || generation != _generation; };
    // A new id for this computer; everything it recorded goes again into the journal of the new
    // id, so nothing it did after the copy is lost (what the two share is read twice, which
    // changes nothing).
    _preferences.remove(QString::fromLatin1(kSyncDeviceIdKey));
    const QString id = syncDeviceId(_preferences);
    _database.setDeviceId(id);
    co_await _database.run([](SQLite::Database& db) { SyncStateRecords::setLastWrittenSeq(db, 0); });
    if (gone()) co_return;
    qWarning("zorbel: this computer's data was copied from another computer (%s); it now syncs as %s",
             qPrintable(detail), qPrintable(id));
    SyncStatus status = _status;
    status.problems = {{SyncProblem::Kind::Cloned, QString(), detail}};
    _setStatus(std::move(status));
    if (_thread) _thread->open(_status.folder, id);
    _statusDirty = true;
    _roundWanted = true;
}

}  // namespace zorbel
