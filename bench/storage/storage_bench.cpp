// Session store over generated databases of 100k and 1M sessions spread over ten years.
//
// Set ZORBEL_BENCH_DIR to keep the generated files (zorbel-<n>.sqlite) for other tools, such as
// the sqlite3 shell; the query bounds used are printed on stderr. Otherwise they live in a
// temporary directory removed at exit.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include "await.h"
#include "core/utils/clock.h"
#include "database/app_database.h"
#include "features/sessions/data/session_repository_impl.h"

namespace zorbel {
namespace {

// Generated starts fall from kFirstDay up to, but not including, kEndDay, both taken as local
// midnights: 3653 days. kMonth and kBusyDay must stay inside that span or the reading benchmarks
// would find no generated rows.
const LocalDate kFirstDay{2016, 1, 1};
const LocalDate kEndDay{2026, 1, 1};
const LocalDate kMonth{2021, 6, 1};  // a month in the middle of the range
const LocalDate kBusyDay{2021, 6, 15};

// The environment variable is looked at on every call and an empty value counts as unset. The
// static pointer keeps one temporary directory alive until exit, so all callers get the same path.
QString benchDirectory() {
    static std::unique_ptr<QTemporaryDir> temporary;
    if (const char* kept = std::getenv("ZORBEL_BENCH_DIR"); kept && *kept) {
        QDir().mkpath(QString::fromLocal8Bit(kept));
        return QString::fromLocal8Bit(kept);
    }
    if (!temporary) temporary = std::make_unique<QTemporaryDir>();
    return temporary->path();
}

// The tables as version 3 made them, so opening a generated file times the upgrade of a user's
// file that predates the identities.
const char* const kVersion3Tables[] = {
    "CREATE TABLE \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"started_at\" INTEGER NOT "
    "NULL, \"ended_at\" INTEGER NULL, \"active_ms\" INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL "
    "DEFAULT 0, \"project_id\" INTEGER NULL, \"task_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL);",
    "CREATE TABLE \"projects\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"name\" TEXT NOT NULL, "
    "\"color\" TEXT NULL, \"archived\" INTEGER NOT NULL DEFAULT 0 CHECK (\"archived\" IN (0, 1)), \"created_at\" "
    "INTEGER NOT NULL);",
    "CREATE TABLE \"tasks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"project_id\" INTEGER NOT NULL, "
    "\"name\" TEXT NOT NULL, \"archived\" INTEGER NOT NULL DEFAULT 0 CHECK (\"archived\" IN (0, 1)), "
    "\"created_at\" INTEGER NOT NULL);",
};

// One transaction of prepared inserts; starts evenly spaced over ten years with jitter, about
// 80 % of them on one of 20 projects. The file is of version 3.
void generate(const QString& path, std::int64_t count) {
    // A kept directory may still hold the file of an earlier run, and CREATE TABLE would then fail
    // on tables that already exist.
    QFile::remove(path);
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const char* table : kVersion3Tables) db.exec(table);
    // SQLite keeps this number in the file itself. A new file reads 0, so without this line the
    // tables would not be marked as those of version 3.
    db.exec("PRAGMA user_version = 3");

    const std::int64_t firstMs = DateTime::startOfLocalDay(kFirstDay).millisSinceEpochFloor();
    const std::int64_t endMs = DateTime::startOfLocalDay(kEndDay).millisSinceEpochFloor();
    // With 100,000 sessions a step is about 3,156,000 ms, or 53 minutes; with 1,000,000 it is
    // about 5 minutes. The count must be above zero and no larger than the span in milliseconds,
    // so that a step is at least 1 and the jitter range is valid.
    const std::int64_t step = (endMs - firstMs) / count;
    // The fixed seed repeats the same sequence in each run, so results can be compared between
    // runs of the same build.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> jitter(0, step - 1);
    std::uniform_int_distribution<std::int64_t> activeMs(60'000, 3'600'000);
    // The range has 25 values: 0 to 19 become projects 1 to 20, and 20 to 24 mean no project,
    // which gives 20 / 25 = 80 %.
    std::uniform_int_distribution<std::int64_t> project(0, 24);

    // Without a transaction around the loop each insert would be committed by itself, which is far
    // slower. If an insert throws, the destructor rolls the rows back.
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db,
                             "INSERT INTO \"work_sessions\" (\"started_at\", \"ended_at\", \"active_ms\", \"idle_ms\", "
                             "\"project_id\", \"task_id\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (std::int64_t i = 0; i < count; ++i) {
        // The jitter is smaller than a step, so starts rise strictly with i and row ids follow the
        // order of started_at.
        const std::int64_t start = firstMs + i * step + jitter(random);
        const std::int64_t active = activeMs(random);
        const std::int64_t idle = active / 10;
        const std::int64_t projectId = project(random);
        insert.bind(1, start);
        insert.bind(2, start + active + idle);
        insert.bind(3, active);
        insert.bind(4, idle);
        if (projectId < 20) {
            insert.bind(5, projectId + 1);
        } else {
            // Binding an index without a value binds NULL. It has to be done explicitly, because
            // reset() keeps old bindings and the project of the previous row would otherwise carry
            // over.
            insert.bind(5);
        }
        insert.bind(6);
        insert.bind(7, start + active + idle);
        insert.exec();
        // A statement that has run must be reset before it takes new values in the next round.
        insert.reset();
    }
    transaction.commit();
}

// The repository is built on the database and the clock, so it is declared last and thereby
// destroyed first.
struct Fixture {
    std::unique_ptr<AppDatabase> db;
    SystemClock clock;
    std::unique_ptr<SessionRepositoryImpl> repository;
};

// Builds the database for a count at the first request and returns the same one afterwards. The
// benchmark library may call a function several times while it looks for an iteration count, and
// benchmarks with the same count share the file, so generation must not be repeated. Whatever one
// benchmark writes is seen by those that run later.
Fixture& fixture(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[count];
    if (!slot) {
        const QString path = QDir(benchDirectory()).filePath(QStringLiteral("zorbel-%1.sqlite").arg(count));
        const auto started = std::chrono::steady_clock::now();
        generate(path, count);
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "generated %lld sessions in %.2f s: %s\n", static_cast<long long>(count), took,
                     qPrintable(path));
        slot = std::make_unique<Fixture>();
        slot->db = std::make_unique<AppDatabase>(path);
        slot->repository = std::make_unique<SessionRepositoryImpl>(std::make_unique<SessionLocalDataSource>(*slot->db),
                                                                   slot->clock);
        testing::await(slot->db->execute(QStringLiteral("SELECT 1;")));  // opens outside the timings
    }
    return *slot;
}

// Times the reading of sessions from the start of `from` up to the start of `to`, which is itself
// excluded. The row counter shows the size of the last result, a check that the span matched the
// data.
void listSpan(benchmark::State& state, LocalDate from, LocalDate to) {
    Fixture& f = fixture(state.range(0));
    const DateTime begin = DateTime::startOfLocalDay(from);
    const DateTime end = DateTime::startOfLocalDay(to);
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto sessions = testing::await(f.repository->sessionsBetween(begin, end));
        rows = sessions.size();
        benchmark::DoNotOptimize(sessions.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    // BETWEEN includes both bounds, so the excluded end is lowered by one millisecond to describe
    // the same span.
    state.SetLabel(QStringLiteral("started_at BETWEEN %1 AND %2")
                       .arg(begin.millisSinceEpochFloor())
                       .arg(end.millisSinceEpochFloor() - 1)
                       .toStdString());
}

// June 2021 has 30 of the 3653 days, so about 820 of 100,000 generated sessions start in it.
void BM_SessionsBetweenOneMonth(benchmark::State& state) { listSpan(state, kMonth, kMonth.addMonths(1)); }
void BM_SessionsBetween371Days(benchmark::State& state) { listSpan(state, kMonth, kMonth.addDays(371)); }

void BM_ActiveDurationForDay(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    // The repository takes an instant and not a day; noon is well away from both midnights.
    const DateTime noon = DateTime::fromLocal(kBusyDay, 12);
    Duration total{};
    for (auto _ : state) {
        total = testing::await(f.repository->activeDurationForDay(noon));
        benchmark::DoNotOptimize(total);
    }
    state.counters["total_ms"] = static_cast<double>(total.count() / 1000);
    state.SetLabel(QStringLiteral("started_at BETWEEN %1 AND %2")
                       .arg(DateTime::startOfLocalDay(kBusyDay).millisSinceEpochFloor())
                       .arg(DateTime::startOfLocalDay(kBusyDay.addDays(1)).millisSinceEpochFloor() - 1)
                       .toStdString());
}

// Submission, the worker hop and the resumption on this thread's event loop.
void BM_WorkerRoundTrip(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    for (auto _ : state) {
        const auto rows = testing::await(f.db->selectRows(QStringLiteral("SELECT 1;")));
        benchmark::DoNotOptimize(rows.data());
    }
}

// The tracker's save of a finished session (with its outbox entry, in one transaction).
void BM_SaveSession(benchmark::State& state) {
    // The saved session lies on kBusyDay in the shared file, inside the spans that the reading
    // benchmarks query. Registering this benchmark after them keeps its writes out of their
    // results in the default order.
    Fixture& f = fixture(state.range(0));
    WorkSession session;
    session.startedAt = DateTime::fromLocal(kBusyDay, 9);
    session.endedAt = DateTime::fromLocal(kBusyDay, 10);
    session.activeDuration = std::chrono::minutes(50);
    session.idleDuration = std::chrono::minutes(10);
    session.projectId = 3;
    for (auto _ : state) testing::await(f.repository->saveSession(session));
}

// The first statement on a file written by the previous version: opening it, with whatever
// upgrade it needs. Each run opens a fresh copy of the generated file.
void BM_OpenOlderFile(benchmark::State& state) {
    // The file is generated here and not taken from fixture(), which opens its file and so has
    // already upgraded it.
    const QString source = QDir(benchDirectory()).filePath(QStringLiteral("older-%1.sqlite").arg(state.range(0)));
    const QString copy = QDir(benchDirectory()).filePath(QStringLiteral("opened-%1.sqlite").arg(state.range(0)));
    generate(source, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so the last copy must go first. The pattern also catches
        // files that SQLite may have left beside it under a longer name.
        for (const QString& name : QDir(benchDirectory()).entryList({QStringLiteral("opened-*")}))
            QFile::remove(QDir(benchDirectory()).filePath(name));
        QFile::copy(source, copy);
        state.ResumeTiming();
        // The database is destroyed at the end of the round while the timer runs, so closing is
        // part of the measured time, and the file is closed before the next round deletes it.
        AppDatabase db(copy);
        testing::await(db.execute(QStringLiteral("SELECT 1;")));
    }
}

BENCHMARK(BM_SessionsBetweenOneMonth)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionsBetween371Days)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveDurationForDay)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerRoundTrip)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSession)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
// A fixed number of iterations stops the library from calling the function again to find one,
// which would generate the million rows anew each time.
BENCHMARK(BM_OpenOlderFile)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorbel

// The application object comes first because awaited results resume on this thread's event loop.
// Initialize removes the options it knows from argv; anything left over ends the program with 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
