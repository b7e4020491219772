// Applying another computer's history: a first sync of three years of operations (projects,
// tasks and sessions) into an empty database, applied in parts as the sync engine reads them,
// then one new session applied incrementally; beside the floor, the sqlite3 shell inserting the
// same rows in one transaction.
//
//   apply_bench [operations]   (default 100000)
//
// Set ZORBEL_BENCH_DIR to keep the databases (apply.sqlite holds the applied history); otherwise
// they live in a temporary directory.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "await.h"
#include "core/utils/hybrid_clock.h"
#include "database/app_database.h"
#include "features/sync/data/sync_applier.h"
#include "features/sync/domain/operation.h"

namespace zorbel {
namespace {

constexpr std::int64_t kThreeYearsMs = 3LL * 365 * 24 * 3600 * 1000;
constexpr std::int64_t kStartMs = 1'700'000'000'000;
// The device that all generated operations are stamped with. It must differ from the id given to
// the database in run(), so that the history belongs to another computer.
const QString kOther = QStringLiteral("0000000b-0000-4000-8000-000000000000");

// Ids are computed from the number, so a session can name its project or task without a lookup:
// uuidOf('t', 7) gives 00000002-0000-4000-8000-000000000007. A kind other than 'p' or 't' gets the
// session prefix.
QString uuidOf(char kind, std::int64_t n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind == 'p' ? "00000001" : (kind == 't' ? "00000002" : "00000003"))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// The operation and all its fields carry the same clock, packed from the wall time with 0 as the
// second part. The map is taken by value so that its values can be moved out.
Operation upsert(OperationType type, const QString& id, std::int64_t wallMs, std::map<QString, FieldValue> fields) {
    const std::int64_t clock = HybridClock::pack(wallMs, 0);
    Operation operation{type, id, Stamp{clock, kOther}, {}, {}, {}};
    for (auto& [name, value] : fields) operation.fields.emplace(name, FieldWrite{std::move(value), clock});
    return operation;
}

// Both members are filled in the same loops, and the script copies its stamps from the operations,
// so the two must be changed together for the comparison to hold.
struct History {
    std::vector<Operation> operations;
    QString shellScript;  // the same rows, as the shell would insert them
};

// 100 projects of 4 tasks (500 in all) made in the first days, then sessions of 20 to 80 minutes
// spread evenly over three years, four in five on a task.
History historyOf(std::int64_t count) {
    History history;
    // There is one project per 1000 operations, at least 1 and at most 100. A count of 100,000
    // gives 100 projects, 400 tasks and 99,500 sessions. A count of 500 gives 1, 4 and 495. A
    // count of 0 still yields 1, 4 and 1, so the total can exceed what was asked for.
    const std::int64_t projects = std::max<std::int64_t>(1, std::min<std::int64_t>(100, count / 1000));
    const std::int64_t tasks = projects * 4;
    const std::int64_t sessions = std::max<std::int64_t>(1, count - projects - tasks);
    QString sql = QStringLiteral("BEGIN;\n");
    for (std::int64_t p = 0; p < projects; ++p) {
        const QString name = QStringLiteral("Client %1").arg(p + 1);
        // Projects are stamped one second apart, the last at most 99 s after kStartMs. Tasks begin
        // at 200 s and sessions at 1000 s, so what an operation refers to has an earlier clock and
        // an earlier place in the list.
        history.operations.push_back(upsert(OperationType::ProjectUpsert, uuidOf('p', p), kStartMs + p * 1000,
                                            {{"name", name}, {"color", {}}, {"archived", false}}));
        sql += QStringLiteral("INSERT INTO projects (name, color, archived, created_at, uuid, stamp) VALUES "
                              "('%1', NULL, 0, %2, '%3', %4);\n")
                   .arg(name)
                   .arg(kStartMs)
                   .arg(uuidOf('p', p))
                   .arg(history.operations.back().stamp.clock);
    }
    for (std::int64_t t = 0; t < tasks; ++t) {
        const QString name = QStringLiteral("Task %1").arg(t % 4 + 1);
        history.operations.push_back(upsert(OperationType::TaskUpsert, uuidOf('t', t), kStartMs + 200'000 + t * 1000,
                                            {{"name", name}, {"project", uuidOf('p', t / 4)}, {"archived", false}}));
        // The script refers to parents by row id, counting on an empty file that numbers rows from
        // 1 in insertion order. Task 5 is "Task 2" of project index 1, which is row 2.
        sql += QStringLiteral("INSERT INTO tasks (project_id, name, archived, created_at, uuid, stamp) VALUES (%1, "
                              "'%2', 0, %3, '%4', %5);\n")
                   .arg(t / 4 + 1)
                   .arg(name)
                   .arg(kStartMs)
                   .arg(uuidOf('t', t))
                   .arg(history.operations.back().stamp.clock);
    }
    for (std::int64_t s = 0; s < sessions; ++s) {
        // With 99,500 sessions the starts are 950,834 ms apart, about 16 minutes, so sessions of
        // 20 minutes or more overlap. The division rounds down, which keeps the last start within
        // three years of the first.
        const std::int64_t start = kStartMs + 1'000'000 + s * (kThreeYearsMs / sessions);
        const std::int64_t active = (20 + s % 61) * 60'000;
        const std::int64_t task = s % tasks;
        // Sessions 0, 5, 10 and so on have no task but keep the project: session 5 goes to project
        // index 1 without a task, session 6 to the same project on task index 6.
        const bool onTask = s % 5 != 0;
        std::map<QString, FieldValue> fields{{"start", start},
                                             {"end", start + active + 60'000},
                                             {"active", active},
                                             {"idle", std::int64_t{60'000}},
                                             {"project", uuidOf('p', task / 4)},
                                             {"task", onTask ? FieldValue(uuidOf('t', task)) : FieldValue()}};
        history.operations.push_back(
            upsert(OperationType::SessionUpsert, uuidOf('s', s), start + active + 60'000, std::move(fields)));
        // Placeholder %2 appears twice, so the end of the session also becomes created_at, and the
        // end is the wall time of the operation's stamp too.
        sql += QStringLiteral("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
                              "task_id, created_at, uuid, stamp, device) VALUES (%1, %2, %3, 60000, %4, %5, %2, '%6', "
                              "%7, '%8');\n")
                   .arg(start)
                   .arg(start + active + 60'000)
                   .arg(active)
                   .arg(task / 4 + 1)
                   .arg(onTask ? QString::number(task + 1) : QStringLiteral("NULL"))
                   .arg(uuidOf('s', s))
                   .arg(history.operations.back().stamp.clock)
                   .arg(kOther);
    }
    history.shellScript = sql + QStringLiteral("COMMIT;\n");
    return history;
}

// Nanoseconds are divided as a double to keep fractions: 1,500,000 ns gives 1.5 ms, where whole
// milliseconds would lose the half.
double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Applies the operations in a single transaction and waits for the result, so a timer around the
// call covers the whole job. The vector is moved into the job, which then owns what it reads.
SyncApplyReport applyOn(AppDatabase& db, std::vector<Operation> operations) {
    return testing::await(db.transaction([operations = std::move(operations)](SQLite::Database& connection) {
        return applyRemoteOperations(connection, operations);
    }));
}

void run(const QString& folder, std::int64_t count) {
    const History history = historyOf(count);
    const std::int64_t total = static_cast<std::int64_t>(history.operations.size());

    // First sync, in parts of about what one 8 MiB read of a journal holds (~30,000 lines).
    const QString path = QDir(folder).filePath(QStringLiteral("apply.sqlite"));
    AppDatabase db(path, QStringLiteral("0000000a-0000-4000-8000-000000000000"));
    testing::await(db.execute(QStringLiteral("SELECT 1;")));  // created, so the timing is the apply's
    constexpr std::size_t kPart = 30'000;
    QElapsedTimer first;
    first.start();
    std::int64_t sessions = 0;
    // 100,000 operations make four parts, three of 30,000 and one of 10,000, each in its own
    // transaction. Copying a part out of the history is included in the measured time.
    for (std::size_t at = 0; at < history.operations.size(); at += kPart) {
        const auto end = std::min(history.operations.size(), at + kPart);
        sessions += applyOn(db, std::vector<Operation>(history.operations.begin() + static_cast<std::ptrdiff_t>(at),
                                                       history.operations.begin() + static_cast<std::ptrdiff_t>(end)))
                        .sessions;
    }
    const double firstMs = msSince(first);
    std::printf("first sync: %lld operations (%lld sessions written) in %.1f ms (%.1f us an operation)\n",
                static_cast<long long>(total), static_cast<long long>(sessions), firstMs, firstMs * 1000 / total);

    // Incremental: one new session at a time, each in a transaction of its own.
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        // The first of these sessions starts an hour after the three years, later than any start
        // in the history, and the others follow an hour apart.
        const std::int64_t start = kStartMs + kThreeYearsMs + 3'600'000LL * (i + 1);
        // Numbers from 10,000,000 keep these ids apart from the history's as long as it has no
        // more sessions than that. Project 0 and task 0 exist for any count.
        Operation session = upsert(OperationType::SessionUpsert, uuidOf('s', 10'000'000 + i), start + 1'800'000,
                                   {{"start", start},
                                    {"end", start + 1'800'000},
                                    {"active", std::int64_t{1'700'000}},
                                    {"idle", std::int64_t{100'000}},
                                    {"project", uuidOf('p', 0)},
                                    {"task", uuidOf('t', 0)}});
        QElapsedTimer one;
        one.start();
        applyOn(db, {session});
        times.push_back(msSince(one));
    }
    // The median needs sorted times; with 21 of them it is the one at index 10, and the last is
    // the worst.
    std::sort(times.begin(), times.end());
    std::printf("one new session: median %.2f ms, worst %.2f ms (21 runs)\n", times[times.size() / 2], times.back());

    // The floor: the shell inserting the same rows into an empty file of the same schema.
    const QString floorPath = QDir(folder).filePath(QStringLiteral("floor.sqlite"));
    {
        // The inner block closes the database before the shell opens the same file. The statement
        // inside it is what makes the file and its tables.
        AppDatabase empty(floorPath);
        testing::await(empty.execute(QStringLiteral("SELECT 1;")));
    }
    const QString scriptPath = QDir(folder).filePath(QStringLiteral("floor.sql"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(history.shellScript.toUtf8()) < 0) std::abort();
    // Closing writes out what is still buffered, so the shell reads the complete script.
    script.close();
    QProcess shell;
    shell.setStandardInputFile(scriptPath);
    QElapsedTimer floor;
    floor.start();
    shell.start(QStringLiteral("sqlite3"), {floorPath});
    // The wait ends after ten minutes, and it also returns false when the shell could not be
    // started. The earlier results are already printed, so the function just returns. The measured
    // time includes starting the process and parsing the script.
    if (!shell.waitForFinished(600'000) || shell.exitCode() != 0) {
        std::printf("sqlite3 shell failed: %s\n", shell.readAllStandardError().constData());
        return;
    }
    std::printf("sqlite3 shell inserting the same %lld rows in one transaction: %.1f ms\n",
                static_cast<long long>(total), msSince(floor));
    std::fflush(stdout);
}

}  // namespace
}  // namespace zorbel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = temporary.path();
    if (const char* kept = std::getenv("ZORBEL_BENCH_DIR"); kept && *kept) {
        folder = QString::fromLocal8Bit(kept);
        QDir().mkpath(folder);
    }
    // An argument that is not a number becomes 0, which gives the smallest history of six
    // operations.
    const std::int64_t count = argc > 1 ? std::atoll(argv[1]) : 100'000;
    zorbel::run(folder, count);
    return 0;
}
