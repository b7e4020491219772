#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include "core/utils/hybrid_clock.h"
#include "database/sql_value.h"
#include "database/table.h"

namespace zorbel {

// The database file could not be opened or brought to the current schema.
class DatabaseOpenError : public std::runtime_error {
public:
    DatabaseOpenError(QString path, QString cause);
    const QString& path() const { return _path; }
    const QString& cause() const { return _cause; }

private:
    QString _path;
    QString _cause;
};

// The file is not ours to change: written by a newer version of the program, or holding tables of
// another program. Nothing is written to it.
class DatabaseIncompatibleError : public DatabaseOpenError {
public:
    using DatabaseOpenError::DatabaseOpenError;
};

// The file cannot be read as a database any more: damaged, cut short or replaced while the
// program runs. What the screens would show from it is not the user's data.
class DatabaseUnreadableError : public DatabaseOpenError {
public:
    using DatabaseOpenError::DatabaseOpenError;
};

// The one connection to the application's SQLite file. The connection lives on a worker thread
// of its own for the life of this object; it is opened (and the schema created or upgraded) by
// the first job, and jobs run one at a time in submission order. Each job's result, or the
// exception it threw, comes back to the submitting thread's event loop as a task, so callers
// must be on a thread that runs a Qt event loop (the UI thread in the application).
class AppDatabase {
public:
    // Version 4 gave every project, task and session a global identity and change stamps, and
    // added the outbox and the tombstones.
    static constexpr int schemaVersion = 4;

    // How long a statement waits for a lock held by another process (a reader, a backup tool, a
    // sync client) before it fails. Such holds last seconds; waiting out ten of them means a
    // screen's load rarely needs its retry, and a lock that never ends still turns into a visible
    // error instead of a screen that waits for good.
    static constexpr int busyTimeoutMs = 10000;

    // Nothing touches the disk here; the directory is created when the file is first opened.
    // Tests of a lock that outlasts the wait pass a shorter `busyTimeout`.
    explicit AppDatabase(QString filePath, int busyTimeout = busyTimeoutMs);
    // `deviceId` names this computer in the operations of the outbox; without one (tests, tools)
    // a new id is made for this object.
    AppDatabase(QString filePath, QString deviceId, int busyTimeout = busyTimeoutMs);
    // Runs the jobs already submitted, then stops the worker. Their results still reach the
    // submitters' event loops.
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    const QString& filePath() const { return _filePath; }
    // Any thread. The id changes only when sync finds this computer's data was copied from another
    // (it then syncs as a new computer); every operation made after the change carries the new one.
    QString deviceId() const;
    void setDeviceId(QString deviceId);
    // Called on the worker after a job that wrote to the outbox (or tried to: a rolled-back write
    // calls it too), so whoever writes the journal follows the stores without asking them. The
    // listener must be safe to call from the worker; replacing it waits for a call under way.
    void setOutboxListener(std::function<void()> listener);
    // Where the file of an older version is copied before its first upgrade: beside it, named
    // after the version (`zorbel.sqlite.v3`).
    static QString copyBeforeUpgradePath(const QString& filePath, int version);

    // Worker thread only (inside run or transaction): a stamp for a change made now, above every
    // stamp this database has given out, whatever the wall clock does.
    std::int64_t nextStamp() { return _stamps.next(); }
    // Worker thread only: takes in a stamp made on another computer, so every later change made
    // here is newer than it.
    void observeStamp(std::int64_t stamp) { _stamps.observe(stamp); }
    // The database whose worker runs the calling code, or nullptr on any other thread: lets code
    // that is handed only the connection (inside run or transaction) reach its clock and device.
    static AppDatabase* onThisWorker();

    // Whether a statement is waiting right now for a lock another program holds; any thread may
    // ask. A screen whose load takes long can tell from it that the data is busy, long before the
    // statement gives up. A statement that gives up fails with DatabaseBusyError.
    bool waitingForLock() const { return _waitingForLock.load(std::memory_order_relaxed); }

    // Checks, without writing anything, that the file at `filePath` (if there is one) is a
    // database this version may open and upgrade; throws DatabaseIncompatibleError otherwise,
    // and for a file that cannot be read as a database at all (damaged, cut short, a folder in
    // its place). Start-up calls it before anything can touch the file or the running session's checkpoint.
    static void verifyCompatible(const QString& filePath);
    // Checks, reading only, that the file at `filePath` can stand in for the database: it opens
    // as SQLite, passes its quick integrity check, holds this schema or an older one that the
    // upgrade brings up to date, and every session row holds values the totals can count (see
    // WorkSessionRow::fault). Throws otherwise, naming the first row that does not.
    static void verifyRestorable(const QString& filePath);

    // Runs `stage` on the worker, after every statement submitted before it and before any
    // submitted later; once it has succeeded the connection takes no more writes for the rest of
    // the process (they fail with WritesRefusedError, reads go on), because the file is to be
    // replaced at the next start and nothing written to the old one may be mistaken for kept.
    // `stage` gets no connection: it must work even when the database cannot be opened.
    QCoro::Task<void> replaceAtNextStart(std::function<void()> stage);

    static const Table& workSessions();
    static const Table& projects();
    static const Table& tasks();
    static const Table& outbox();
    static const Table& tombstones();
    static const Table& syncEntities();
    static const Table& syncSeen();
    static const Table& syncUnknown();
    static const Table& syncCursors();
    static const Table& syncState();
    static const Table& syncDevices();
    // Every table of the current version, those above first.
    static std::array<const Table*, 11> currentTables();

    // Runs fn(connection) on the worker. fn must not keep the connection.
    template <typename Fn> auto run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, SQLite::Database&>>;
    // Like run, inside one transaction: committed when fn returns, rolled back when it throws.
    // Nothing else runs on the connection meanwhile.
    template <typename Fn> auto transaction(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, SQLite::Database&>>;

    // Raw statements with positional parameters. execute answers the number of changed rows.
    QCoro::Task<int> execute(QString sql, SqlParams params = {});
    QCoro::Task<std::vector<SqlRow>> selectRows(QString sql, SqlParams params = {});
    // A SELECT whose rows are read by `read` on the worker; a row that fails to read fails the
    // whole query.
    template <typename Read, typename Row = std::invoke_result_t<Read&, const SqlRow&>>
    QCoro::Task<std::vector<Row>> select(QString sql, SqlParams params, Read read);
    // Inserts the given columns into table and answers the new row id.
    QCoro::Task<std::int64_t> insert(const Table& table, SqlColumns values);

    // Worker-side helpers for use inside run and transaction.
    static int executeOn(SQLite::Database& db, const QString& sql, const SqlParams& params = {});
    template <typename Read, typename Row = std::invoke_result_t<Read&, const SqlRow&>>
    static std::vector<Row> selectOn(SQLite::Database& db, const QString& sql, const SqlParams& params, Read read);
    // Hands each result row to onRow, which decides what to keep.
    static void forEachRowOn(SQLite::Database& db, const QString& sql, const SqlParams& params,
                             const std::function<void(const SqlRow&)>& onRow) {
        _runSelect(db, sql, params, onRow);
    }

private:
    class JobAwaiter;
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    template <typename R, typename Fn> QCoro::Task<R> _submit(Fn body);
    void _enqueue(Job job);
    void _workerLoop();

    // Worker thread only.
    SQLite::Database& _connection();
    void _migrate(SQLite::Database& db);
    static bool _lacksTablesOrColumns(SQLite::Database& db);
    void _upgradeToVersion4(SQLite::Database& db);
    void _keepCopyBeforeUpgrade(SQLite::Database& db, int version);
    // The last stamp the file holds, so stamps keep rising across runs.
    void _observeStoredStamps(SQLite::Database& db);
    static void _verifySchema(SQLite::Database& db, const QString& filePath);
    static void _verifySessionRows(SQLite::Database& db, const QString& filePath);
    // SQLite's busy handler: waits for another program's lock as its own busy timeout would, and
    // says meanwhile that it waits (worker thread).
    static int _onBusy(void* self, int attempts);
    // Worker thread only: a statement that gave up waiting for a lock, as DatabaseBusyError; any
    // other error as it is.
    std::exception_ptr _busyOr(std::exception_ptr error) const;
    // Worker thread only: forgets a connection that an error left unusable.
    void _dropConnectionAfter(const std::exception_ptr& error);
    // Worker thread only: a write that failed because writes are refused, as WritesRefusedError;
    // any other error as it is.
    std::exception_ptr _refusedOr(std::exception_ptr error) const;
    // A file that no longer reads as a database becomes DatabaseUnreadableError, with its path.
    std::exception_ptr _explained(std::exception_ptr error) const;
    static bool _columnExists(SQLite::Database& db);
    template <typename Fn>
    static auto _inTransaction(SQLite::Database& db, Fn& fn) -> std::invoke_result_t<Fn&, SQLite::Database&>;
    static void _runSelect(SQLite::Database& db, const QString& sql, const SqlParams& params,
                           const std::function<void(const SqlRow&)>& onRow);

    const QString _filePath;
    mutable std::mutex _deviceMutex;
    QString _deviceId;
    std::mutex _listenerMutex;
    std::function<void()> _outboxListener;
    bool _outboxTouched = false;  // worker thread only
    const int _busyTimeout;
    HybridClock _stamps;  // worker thread only
    std::unique_ptr<SQLite::Database> _db;  // owned by the worker thread
    bool _writesRefused = false;  // worker thread only
    std::chrono::steady_clock::time_point _lockWaitStart;  // worker thread only
    bool _lockWaitGaveUp = false;  // worker thread only, for the running job
    std::atomic<bool> _waitingForLock{false};

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;
    bool _stopping = false;
    std::thread _worker;
};

// Suspends the submitting coroutine until the worker has run the job, then resumes it on the
// submitting thread's event loop.
class AppDatabase::JobAwaiter {
public:
    JobAwaiter(AppDatabase& db, std::function<void()> work) : _db(db), _work(std::move(work)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller);
    void await_resume() const noexcept {}

private:
    AppDatabase& _db;
    std::function<void()> _work;
};

template <typename R, typename Fn> QCoro::Task<R> AppDatabase::_submit(Fn body) {
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> result;
    std::exception_ptr error;
    // The frame stays suspended until the worker has written result or error, so the job may
    // refer to them.
    JobAwaiter awaiter(*this, [this, &body, &result, &error] {
        _lockWaitGaveUp = false;
        try {
            SQLite::Database& db = _connection();
            if constexpr (std::is_void_v<R>) {
                body(db);
                result.emplace(true);
            } else {
                result.emplace(body(db));
            }
        } catch (...) {
            error = _refusedOr(_explained(std::current_exception()));
            _dropConnectionAfter(error);
            error = _busyOr(error);
        }
    });
    co_await awaiter;
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

template <typename Fn> auto AppDatabase::run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, SQLite::Database&>> {
    using R = std::invoke_result_t<Fn&, SQLite::Database&>;
    return _submit<R>(std::move(fn));
}

template <typename Fn>
auto AppDatabase::transaction(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, SQLite::Database&>> {
    using R = std::invoke_result_t<Fn&, SQLite::Database&>;
    return _submit<R>([fn = std::move(fn)](SQLite::Database& db) mutable { return _inTransaction(db, fn); });
}

template <typename Fn>
auto AppDatabase::_inTransaction(SQLite::Database& db, Fn& fn) -> std::invoke_result_t<Fn&, SQLite::Database&> {
    // Rolled back by the destructor unless committed.
    SQLite::Transaction transaction(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, SQLite::Database&>>) {
        fn(db);
        transaction.commit();
    } else {
        auto result = fn(db);
        transaction.commit();
        return result;
    }
}

template <typename Read, typename Row>
std::vector<Row> AppDatabase::selectOn(SQLite::Database& db, const QString& sql, const SqlParams& params, Read read) {
    std::vector<Row> rows;
    _runSelect(db, sql, params, [&](const SqlRow& row) { rows.push_back(read(row)); });
    return rows;
}

template <typename Read, typename Row>
QCoro::Task<std::vector<Row>> AppDatabase::select(QString sql, SqlParams params, Read read) {
    return run([sql = std::move(sql), params = std::move(params), read = std::move(read)](SQLite::Database& db) {
        return selectOn(db, sql, params, read);
    });
}

}  // namespace zorbel
