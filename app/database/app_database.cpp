#include "database/app_database.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QMetaObject>
#include <QObject>

#include "core/platform/private_files.h"
#include "core/utils/database_busy_error.h"
#include "core/utils/writes_refused_error.h"
#include "database/outbox.h"
#include "database/prepared_statement.h"
#include "database/tables.h"
#include "database/work_session_records.h"

namespace zorbel {
namespace {

// One object per thread that submits jobs; the worker posts each resumption to the submitter's
// object so the coroutine continues on the thread it started on. Intentionally never destroyed:
// a late resumption must never find it gone.
QObject& callerContext() {
    thread_local QObject* context = new QObject;
    return *context;
}

int readUserVersion(SQLite::Database& db) {
    PreparedStatement statement(db, QStringLiteral("PRAGMA user_version;"));
    if (!statement.step()) throw std::runtime_error("PRAGMA user_version returned no row");
    return static_cast<int>(statement.row().integer(u"user_version"));
}

void exec(SQLite::Database& db, const QString& sql) { db.exec(sql.toStdString()); }

// Errors after which the connection itself is no good: SQLite may have downgraded it to read-only
// (the file or its folder became read-only, the disk was full or failing). A fresh connection
// at the next statement picks up a disk or file that was set right meanwhile.
bool connectionIsSpent(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseUnreadableError&) {
        return true;  // the file may be put right, or replaced, before the next statement
    } catch (const SQLite::Exception& e) {
        switch (e.getErrorCode()) {
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL: return true;
        default: return false;
        }
    } catch (...) {
        return false;
    }
}

// Bytes that are no database, or a database cut short (SQLite compares the size its header
// records with the file's).
bool unreadableAsDatabase(const SQLite::Exception& error) {
    const int code = error.getErrorCode() & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

QString unreadableCause(const QString& filePath, const SQLite::Exception& error) {
    return QStringLiteral("%1 cannot be read as a database (%2)")
        .arg(QFileInfo(filePath).fileName(), QString::fromUtf8(error.what()));
}

QStringList columnsOf(SQLite::Database& db, const QString& table) {
    PreparedStatement statement(db, QStringLiteral("PRAGMA table_info(%1);").arg(quoteIdentifier(table)));
    QStringList names;
    while (statement.step()) {
        const SqlValue* name = statement.row().find(u"name");
        if (name && std::holds_alternative<QString>(*name)) names << std::get<QString>(*name);
    }
    return names;
}

QStringList tablesOf(SQLite::Database& db) {
    PreparedStatement statement(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';"));
    QStringList names;
    while (statement.step()) {
        const SqlValue* name = statement.row().find(u"name");
        if (name && std::holds_alternative<QString>(*name)) names << std::get<QString>(*name);
    }
    return names;
}

}  // namespace

DatabaseOpenError::DatabaseOpenError(QString path, QString cause)
    : std::runtime_error(QStringLiteral("cannot open database \"%1\": %2").arg(path, cause).toStdString()),
      _path(std::move(path)),
      _cause(std::move(cause)) {}

AppDatabase::AppDatabase(QString filePath, int busyTimeout)
    : AppDatabase(std::move(filePath), QString(), busyTimeout) {}

AppDatabase::AppDatabase(QString filePath, QString deviceId, int busyTimeout)
    : _filePath(std::move(filePath)),
      _deviceId(deviceId.isEmpty() ? newSyncIdentity() : std::move(deviceId)),
      _busyTimeout(busyTimeout),
      _stamps([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      }) {
    _worker = std::thread([this] { _workerLoop(); });
}

QString AppDatabase::copyBeforeUpgradePath(const QString& filePath, int version) {
    return filePath + QStringLiteral(".v%1").arg(version);
}

AppDatabase::~AppDatabase() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _worker.join();
}

const Table& AppDatabase::workSessions() { return workSessionsTable(); }
const Table& AppDatabase::projects() { return projectsTable(); }
const Table& AppDatabase::tasks() { return tasksTable(); }
const Table& AppDatabase::outbox() { return outboxTable(); }
const Table& AppDatabase::tombstones() { return tombstonesTable(); }
const Table& AppDatabase::syncEntities() { return syncEntitiesTable(); }
const Table& AppDatabase::syncSeen() { return syncSeenTable(); }
const Table& AppDatabase::syncUnknown() { return syncUnknownTable(); }

namespace {
thread_local AppDatabase* workerOwner = nullptr;
}  // namespace

AppDatabase* AppDatabase::onThisWorker() { return workerOwner; }
const Table& AppDatabase::syncCursors() { return syncCursorsTable(); }
const Table& AppDatabase::syncState() { return syncStateTable(); }
const Table& AppDatabase::syncDevices() { return syncDevicesTable(); }

std::array<const Table*, 11> AppDatabase::currentTables() {
    return {&workSessions(), &projects(),    &tasks(),       &outbox(),    &tombstones(), &syncEntities(),
            &syncSeen(),     &syncUnknown(), &syncCursors(), &syncState(), &syncDevices()};
}

QString AppDatabase::deviceId() const {
    std::lock_guard lock(_deviceMutex);
    return _deviceId;
}

void AppDatabase::setDeviceId(QString deviceId) {
    std::lock_guard lock(_deviceMutex);
    _deviceId = std::move(deviceId);
}

void AppDatabase::setOutboxListener(std::function<void()> listener) {
    std::lock_guard lock(_listenerMutex);
    _outboxListener = std::move(listener);
}

void AppDatabase::JobAwaiter::await_suspend(std::coroutine_handle<> caller) {
    QObject* context = &callerContext();
    _db._enqueue(Job{std::move(_work), [context, caller] {
                         QMetaObject::invokeMethod(
                             context, [caller] { caller.resume(); }, Qt::QueuedConnection);
                     }});
}

void AppDatabase::_enqueue(Job job) {
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(job));
    }
    _wake.notify_one();
}

void AppDatabase::_workerLoop() {
    workerOwner = this;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) break;  // stopping, and everything submitted has run
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        job.work();  // catches everything itself
        _waitingForLock.store(false, std::memory_order_relaxed);
        if (std::exchange(_outboxTouched, false)) {
            std::lock_guard listening(_listenerMutex);
            if (_outboxListener) _outboxListener();
        }
        job.done();
    }
    // The connection is closed on the thread that used it.
    _db.reset();
}

SQLite::Database& AppDatabase::_connection() {
    if (_db) return *_db;
    try {
        if (_filePath.isEmpty()) throw std::runtime_error("no database path was given");
        const QString directory = QFileInfo(_filePath).path();
        if (const QString why = makePrivateFolders(directory); !why.isEmpty())
            throw std::runtime_error(
                QStringLiteral("cannot create directory \"%1\": %2").arg(directory, why).toStdString());
        // SQLite would create the file open to every user; its journal takes the file's
        // permissions, so both stay the user's alone. An empty file is a new database to it.
        createPrivateFile(_filePath);
        // Only the worker thread ever touches the connection, so SQLite's per-call locking is
        // pure cost (it showed in every column read of large listings).
        // SQLite takes UTF-8 file names on every platform.
        auto db = std::make_unique<SQLite::Database>(
            _filePath.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        sqlite3_busy_handler(db->getHandle(), &AppDatabase::_onBusy, this);
        sqlite3_update_hook(
            db->getHandle(),
            [](void* self, int operation, const char*, const char* table, sqlite3_int64) {
                if (operation == SQLITE_INSERT && std::strcmp(table, "sync_outbox") == 0)
                    static_cast<AppDatabase*>(self)->_outboxTouched = true;
            },
            this);
        _verifySchema(*db, _filePath);
        _migrate(*db);
        _observeStoredStamps(*db);
        if (_writesRefused) exec(*db, QStringLiteral("PRAGMA query_only = ON;"));
        _db = std::move(db);
    } catch (const DatabaseIncompatibleError&) {
        throw;
    } catch (const SQLite::Exception& e) {
        // Nothing is kept: the next job tries again from the start, and the steps are safe to
        // repeat.
        if (unreadableAsDatabase(e)) throw DatabaseUnreadableError(_filePath, unreadableCause(_filePath, e));
        throw DatabaseOpenError(_filePath, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        throw DatabaseOpenError(_filePath, QString::fromUtf8(e.what()));
    }
    return *_db;
}

void AppDatabase::verifyCompatible(const QString& filePath) {
    const std::filesystem::path path(filePath.toStdU16String());
    const QString fileName = QFileInfo(filePath).fileName();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return;  // created at the first statement
    if (!std::filesystem::is_regular_file(status))
        throw DatabaseIncompatibleError(filePath, QStringLiteral("%1 is not a file").arg(fileName));
    try {
        SQLite::Database db(filePath.toStdString(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(busyTimeoutMs);
        _verifySchema(db, filePath);
    } catch (const DatabaseIncompatibleError&) {
        throw;
    } catch (const SQLite::Exception& e) {
        // It would show as an empty history: refused, like a file of a newer version. Anything
        // else may pass (a lock held by another program).
        if (unreadableAsDatabase(e)) throw DatabaseIncompatibleError(filePath, unreadableCause(filePath, e));
        qWarning("zorbel: cannot check the database \"%s\": %s", qPrintable(filePath), e.what());
    } catch (const std::exception& e) {
        // Not readable now (locked, unreadable): the first statement will say so; only a file
        // known to be foreign, newer or damaged is refused here.
        qWarning("zorbel: cannot check the database \"%s\": %s", qPrintable(filePath), e.what());
    }
}

void AppDatabase::verifyRestorable(const QString& filePath) {
    const QString fileName = QFileInfo(filePath).fileName();
    SQLite::Database db(filePath.toStdString(), SQLite::OPEN_READONLY);
    // The first read is where a file that is no database (or no file at all) fails.
    PreparedStatement check(db, QStringLiteral("PRAGMA quick_check;"));
    QStringList findings;
    while (check.step()) {
        const SqlValue& finding = check.row().values().front();
        findings << (std::holds_alternative<QString>(finding) ? std::get<QString>(finding) : QString());
    }
    if (findings != QStringList{QStringLiteral("ok")}) {
        throw DatabaseIncompatibleError(
            filePath, QStringLiteral("%1 is damaged: %2").arg(fileName, findings.mid(0, 3).join(QStringLiteral("; "))));
    }
    _verifySchema(db, filePath);
    // Version 1 had the sessions alone, version 2 added the projects, version 3 the tasks; a
    // file without a version is none of ours.
    const int version = readUserVersion(db);
    const QStringList tables = tablesOf(db);
    const bool complete = version >= 1 && tables.contains(workSessions().name()) &&
                          (version < 2 || tables.contains(projects().name())) &&
                          (version < 3 || tables.contains(tasks().name()));
    if (!complete) {
        throw DatabaseIncompatibleError(filePath, QStringLiteral("%1 is not a Zorbel database (version %2, tables %3)")
                                                      .arg(fileName)
                                                      .arg(version)
                                                      .arg(tables.join(QStringLiteral(", "))));
    }
    _verifySessionRows(db, filePath);
}

void AppDatabase::_verifySessionRows(SQLite::Database& db, const QString& filePath) {
    // Every session must be one the totals can count as it is: reading takes a damaged row out
    // of them and counts a negative duration as none, but a file chosen to replace every row is
    // refused instead, naming the first row that breaks the rules.
    const bool hasTask = columnsOf(db, workSessions().name()).contains(QStringLiteral("task_id"));
    PreparedStatement rows(db,
                           QStringLiteral("SELECT \"id\", \"started_at\", \"ended_at\", \"active_ms\", \"idle_ms\", "
                                          "\"project_id\", %1 AS \"task_id\", \"created_at\" "
                                          "FROM \"work_sessions\" ORDER BY \"id\";")
                               .arg(hasTask ? QStringLiteral("\"task_id\"") : QStringLiteral("NULL")));
    while (rows.step()) {
        QString fault;
        try {
            fault = WorkSessionRow::read(rows.row()).fault(true);
        } catch (const std::runtime_error& e) {
            fault = QString::fromUtf8(e.what());
        }
        if (fault.isEmpty()) continue;
        const SqlValue* id = rows.row().find(u"id");
        throw DatabaseIncompatibleError(filePath, QStringLiteral("%1 holds a session that cannot be used (id %2: %3)")
                                                      .arg(QFileInfo(filePath).fileName(),
                                                           id ? sqlValueToString(*id) : QStringLiteral("?"), fault));
    }
}

QCoro::Task<void> AppDatabase::replaceAtNextStart(std::function<void()> stage) {
    std::exception_ptr error;
    JobAwaiter awaiter(*this, [this, &stage, &error] {
        try {
            stage();
        } catch (...) {
            error = std::current_exception();
            return;
        }
        _writesRefused = true;
        if (!_db) return;
        try {
            exec(*_db, QStringLiteral("PRAGMA query_only = ON;"));
        } catch (const std::exception&) {
            _db.reset();  // the next opening refuses writes from the start
        }
    });
    co_await awaiter;
    if (error) std::rethrow_exception(error);
}

void AppDatabase::_verifySchema(SQLite::Database& db, const QString& filePath) {
    const QString fileName = QFileInfo(filePath).fileName();
    const int stored = readUserVersion(db);
    if (stored > schemaVersion) {
        throw DatabaseIncompatibleError(filePath,
                                        QStringLiteral("%1 was written by a newer version of Zorbel").arg(fileName));
    }
    // Every table of ours that exists must have the columns the stores read, up to its version
    // (task_id came with version 3 and the identities with version 4: a file that stopped
    // half-way through an upgrade may lack them); a file without a version must hold nothing but
    // our tables.
    const QStringList tables = tablesOf(db);
    for (const Table* table : {&workSessions(), &projects(), &tasks()}) {
        if (!tables.contains(table->name())) continue;
        const QStringList present = columnsOf(db, table->name());
        for (const ColumnDef& column : table->columns()) {
            if (column.sinceVersion > std::max(stored, 1)) continue;
            if (!present.contains(column.name)) {
                throw DatabaseIncompatibleError(
                    filePath, QStringLiteral("%1 is not a Zorbel database (its table \"%2\" has no column \"%3\")")
                                  .arg(fileName, table->name(), column.name));
            }
        }
    }
    if (stored == 0) {
        for (const QString& table : tables) {
            const auto ours = currentTables();
            if (std::none_of(ours.begin(), ours.end(), [&](const Table* t) { return t->name() == table; })) {
                throw DatabaseIncompatibleError(
                    filePath,
                    QStringLiteral("%1 is not a Zorbel database (it holds a table \"%2\")").arg(fileName, table));
            }
        }
    }
}

void AppDatabase::_migrate(SQLite::Database& db) {
    const int stored = readUserVersion(db);
    if (stored == schemaVersion) {
        // A file of version 4 written by a build from before its last tables and columns came
        // lacks some: it gets them as the upgrade gives them (each step safe to repeat). A whole
        // one is only read, and a file of version 4 written before the index came gets that
        // alone; where it is there already this writes nothing.
        if (_lacksTablesOrColumns(db)) {
            SQLite::Transaction transaction(db);
            _upgradeToVersion4(db);
            transaction.commit();
        } else {
            exec(db, sessionsByStartIndexStatement());
        }
        return;
    }
    if (stored == 0) {
        exec(db, workSessions().createStatement());
        exec(db, projects().createStatement());
        exec(db, tasks().createStatement());
    } else {
        // The user's data as it was, before anything of the upgrade touches it.
        _keepCopyBeforeUpgrade(db, stored);
        const int from = stored;
        if (from < 2) exec(db, projects().createStatement());
        if (from < 3) {
            exec(db, tasks().createStatement());
            if (!_columnExists(db)) exec(db, workSessions().addColumnStatement(QStringLiteral("task_id")));
        }
    }
    // With the version, in one transaction: a file is at version 4 with every row identified, or
    // at its old version untouched by this step.
    SQLite::Transaction transaction(db);
    _upgradeToVersion4(db);
    // Written last, so a failed step above leaves the stored version to retry from.
    exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    transaction.commit();
}

bool AppDatabase::_lacksTablesOrColumns(SQLite::Database& db) {
    const QStringList tables = tablesOf(db);
    for (const Table* table : currentTables()) {
        if (!tables.contains(table->name())) return true;
        const QStringList present = columnsOf(db, table->name());
        for (const ColumnDef& column : table->columns()) {
            if (!present.contains(column.name)) return true;
        }
    }
    return false;
}

void AppDatabase::_upgradeToVersion4(SQLite::Database& db) {
    // Each step is safe to repeat: a column is added only if missing, a table or index only if
    // absent, and only rows without an identity get one.
    // Every field of an existing row carries the row's stamp, which `stamps` left NULL says.
    const std::int64_t stamp = nextStamp();
    for (const Table* table : {&workSessions(), &projects(), &tasks()}) {
        // A file that lost a table (or never had it) gets it whole.
        exec(db, table->createStatement());
        const QStringList present = columnsOf(db, table->name());
        for (const ColumnDef& column : table->columns()) {
            if (column.sinceVersion == 4 && !present.contains(column.name)) {
                exec(db, table->addColumnStatement(column.name));
            }
        }
        // A random UUID of version 4 made by SQLite itself, one statement for every row however many
        // there are: 8-4-4-4-12 lowercase hexadecimal digits, the version digit 4 and the variant
        // digit one of 8, 9, a, b.
        executeOn(
            db,
            QStringLiteral("UPDATE %1 SET \"uuid\" = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || "
                           "'-4' || substr(hex(randomblob(2)), 2) || '-' || substr('89ab', 1 + (random() & 3), "
                           "1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))), \"stamp\" = ? WHERE "
                           "\"uuid\" IS NULL;")
                .arg(table->quotedName()),
            {toSqlValue(stamp)});
        exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (\"uuid\");")
                     .arg(quoteIdentifier(table->name() + QStringLiteral("_uuid")), table->quotedName()));
    }
    exec(db, sessionsByStartIndexStatement());
    exec(db, outbox().createStatement());
    exec(db, tombstones().createStatement());
    exec(db, syncEntities().createStatement());
    exec(db, syncSeen().createStatement());
    exec(db, syncUnknown().createStatement());
    // Sessions wait for a project or task that has not arrived yet: few, found when it does.
    for (const char* column : {"pending_project", "pending_task"}) {
        exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"work_sessions\" (%2) WHERE %2 IS NOT NULL;")
                     .arg(quoteIdentifier(QStringLiteral("work_sessions_") + QLatin1String(column)),
                          quoteIdentifier(QLatin1String(column))));
    }
    exec(db, syncCursors().createStatement());
    exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"sync_cursors_file\" ON \"sync_cursors\" (\"device\", "
                            "\"file\");"));
    exec(db, syncState().createStatement());
    exec(db, syncDevices().createStatement());
    // Which computers recorded sessions, found without reading the sessions of this one (most).
    exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS \"work_sessions_device\" ON \"work_sessions\" (\"device\") "
                            "WHERE \"device\" IS NOT NULL;"));
}

void AppDatabase::_keepCopyBeforeUpgrade(SQLite::Database& db, int version) {
    const QString copy = copyBeforeUpgradePath(_filePath, version);
    // The copy of the first attempt is the file as it was; a later attempt keeps it.
    if (QFileInfo(copy).size() > 0) return;
    // Made whole beside its name, then renamed: a copy cut short never passes for the old file.
    const QString part = copy + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(copy);
    // VACUUM INTO fills an empty file and keeps its permissions: the user's alone, like the database.
    createPrivateFile(part);
    executeOn(db, QStringLiteral("VACUUM INTO ?;"), {toSqlValue(part)});
    if (!QFile::rename(part, copy)) {
        QFile::remove(part);
        throw std::runtime_error(
            QStringLiteral("cannot keep a copy of the version %1 file as \"%2\"").arg(version).arg(copy).toStdString());
    }
}

void AppDatabase::_observeStoredStamps(SQLite::Database& db) {
    // Every change since version 4 is in the outbox, in order; the projects and tasks are few.
    // Stamps applied from other computers are in sync_seen. (The sessions' own stamps are left out:
    // reading them would scan the table at every start.)
    const QString sql = QStringLiteral(
        "SELECT MAX(s) AS \"last\" FROM (SELECT MAX(\"created\") AS s FROM \"sync_outbox\" UNION ALL SELECT "
        "MAX(\"stamp\") FROM \"projects\" UNION ALL SELECT MAX(\"stamp\") FROM \"tasks\" UNION ALL SELECT "
        "MAX(\"stamp\") FROM \"sync_tombstones\" UNION ALL SELECT MAX(\"stamp\") FROM \"sync_seen\");");
    PreparedStatement statement(db, sql);
    if (statement.step()) {
        if (const std::optional<std::int64_t> last = statement.row().optionalInteger(u"last")) _stamps.observe(*last);
    }
}

bool AppDatabase::_columnExists(SQLite::Database& db) {
    PreparedStatement statement(db, QStringLiteral("PRAGMA table_info(work_sessions);"));
    while (statement.step()) {
        const SqlValue* name = statement.row().find(u"name");
        if (name && std::holds_alternative<QString>(*name) && std::get<QString>(*name) == u"task_id") return true;
    }
    return false;
}

std::exception_ptr AppDatabase::_refusedOr(std::exception_ptr error) const {
    if (!_writesRefused) return error;
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_READONLY) return std::make_exception_ptr(WritesRefusedError());
    } catch (...) {}
    return error;
}

int AppDatabase::_onBusy(void* self, int attempts) {
    auto& db = *static_cast<AppDatabase*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0) {
        db._lockWaitStart = now;
        db._waitingForLock.store(true, std::memory_order_relaxed);
    }
    const auto left = std::chrono::milliseconds(db._busyTimeout) - (now - db._lockWaitStart);
    if (left <= std::chrono::steady_clock::duration::zero()) {
        db._lockWaitGaveUp = true;
        return 0;
    }
    // Short naps first, as SQLite's own timeout takes them: most holds end within milliseconds.
    static constexpr int kNapsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int nap = kNapsMs[std::min<std::size_t>(static_cast<std::size_t>(attempts), std::size(kNapsMs) - 1)];
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(nap), left));
    return 1;
}

std::exception_ptr AppDatabase::_busyOr(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseBusyError&) {
        return error;
    } catch (const SQLite::Exception& e) {
        if (_lockWaitGaveUp || e.getErrorCode() == SQLITE_BUSY)
            return std::make_exception_ptr(DatabaseBusyError(e.what()));
    } catch (const std::exception& e) {
        // Opening the file wraps SQLite's error; the wait that gave up says what it was.
        if (_lockWaitGaveUp) return std::make_exception_ptr(DatabaseBusyError(e.what()));
    } catch (...) {}
    return error;
}

void AppDatabase::_dropConnectionAfter(const std::exception_ptr& error) {
    if (_db && connectionIsSpent(error)) _db.reset();
}

std::exception_ptr AppDatabase::_explained(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& e) {
        if (unreadableAsDatabase(e))
            return std::make_exception_ptr(DatabaseUnreadableError(_filePath, unreadableCause(_filePath, e)));
    } catch (...) {}
    return error;
}

int AppDatabase::executeOn(SQLite::Database& db, const QString& sql, const SqlParams& params) {
    PreparedStatement statement(db, sql);
    statement.bind(params);
    while (statement.step()) {}
    return db.getChanges();
}

void AppDatabase::_runSelect(SQLite::Database& db, const QString& sql, const SqlParams& params,
                             const std::function<void(const SqlRow&)>& onRow) {
    PreparedStatement statement(db, sql);
    statement.bind(params);
    while (statement.step()) onRow(statement.row());
}

QCoro::Task<int> AppDatabase::execute(QString sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SQLite::Database& db) {
        return executeOn(db, sql, params);
    });
}

QCoro::Task<std::vector<SqlRow>> AppDatabase::selectRows(QString sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SQLite::Database& db) {
        std::vector<SqlRow> rows;
        _runSelect(db, sql, params, [&](const SqlRow& row) { rows.push_back(row); });
        return rows;
    });
}

QCoro::Task<std::int64_t> AppDatabase::insert(const Table& table, SqlColumns values) {
    // Built before the job is submitted, so a record that lacks a required column is refused
    // before any SQL runs; the error still travels through the task.
    const QString sql = table.insertStatement(values);
    SqlParams params;
    params.reserve(values.size());
    for (auto& [name, value] : values) params.push_back(std::move(value));
    auto job = run([sql, params = std::move(params)](SQLite::Database& db) {
        executeOn(db, sql, params);
        return db.getLastInsertRowid();
    });
    co_return co_await job;
}

}  // namespace zorbel
