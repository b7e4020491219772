// The session history of one busy month opened on the real screen, over a generated database:
// the time until its first rows are listed, the longest the UI thread was kept from its events
// meanwhile, and the resident memory the open screen added; then the same while it is scrolled to
// the month's last session.
//
// Arguments: the sessions stored, and the months they are spread over; the month opened is the
// last one. 2,000 over one month is the busy period that froze the old screen for seconds;
// 1,000,000 over 47 months gives about 21,000 in the month opened.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "database/app_database.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/history_page.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"

namespace zorbel {
namespace {

const LocalDate kEndDay{2026, 1, 1};

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Evenly spaced with jitter over the months before kEndDay, on 40 projects of 5 tasks.
void generate(const QString& path, std::int64_t count, int months) {
    QFile::remove(path);
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const Table* table : {&AppDatabase::workSessions(), &AppDatabase::projects(), &AppDatabase::tasks()})
        db.exec(table->createStatement().toStdString());
    db.exec("PRAGMA user_version = 3");
    SQLite::Transaction transaction(db);
    SQLite::Statement project(db, "INSERT INTO \"projects\" (\"name\", \"archived\", \"created_at\") VALUES (?, 0, 0)");
    SQLite::Statement task(db, "INSERT INTO \"tasks\" (\"project_id\", \"name\", \"archived\", \"created_at\") "
                               "VALUES (?, ?, 0, 0)");
    for (int p = 1; p <= 40; ++p) {
        project.bind(1, "Client " + std::to_string(p));
        project.exec();
        project.reset();
        for (int t = 1; t <= 5; ++t) {
            task.bind(1, p);
            task.bind(2, "Task " + std::to_string(t));
            task.exec();
            task.reset();
        }
    }
    const std::int64_t endMs = DateTime::startOfLocalDay(kEndDay).millisSinceEpochFloor();
    const std::int64_t firstMs = DateTime::startOfLocalDay(kEndDay.addMonths(-months)).millisSinceEpochFloor();
    const std::int64_t step = (endMs - firstMs) / count;
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::int64_t> jitter(0, step / 2);
    std::uniform_int_distribution<std::int64_t> projectOf(0, 44);
    SQLite::Statement insert(db,
                             "INSERT INTO \"work_sessions\" (\"started_at\", \"ended_at\", \"active_ms\", \"idle_ms\", "
                             "\"project_id\", \"task_id\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t start = firstMs + i * step + jitter(random);
        const std::int64_t active = step * 4 / 10;
        const std::int64_t p = projectOf(random);
        insert.bind(1, start);
        insert.bind(2, start + active + active / 10);
        insert.bind(3, active);
        insert.bind(4, active / 10);
        if (p < 40) {
            insert.bind(5, p + 1);
            insert.bind(6, p * 5 + 1 + i % 5);
        } else {
            insert.bind(5);
            insert.bind(6);
        }
        insert.bind(7, start);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    SystemClock clock;
    QtScheduler scheduler;
    std::unique_ptr<SessionRepositoryImpl> sessions;
    std::unique_ptr<ProjectRepositoryImpl> projects;
    std::unique_ptr<TaskRepositoryImpl> tasks;
};

Fixture& fixture(std::int64_t count, int months) {
    static std::map<std::pair<std::int64_t, int>, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[{count, months}];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        const QString path = QDir(slot->dir.path()).filePath(QStringLiteral("zorbel.sqlite"));
        generate(path, count, months);
        slot->db = std::make_unique<AppDatabase>(path);
        slot->sessions = std::make_unique<SessionRepositoryImpl>(std::make_unique<SessionLocalDataSource>(*slot->db),
                                                                 slot->clock);
        slot->projects = std::make_unique<ProjectRepositoryImpl>(std::make_unique<ProjectLocalDataSource>(*slot->db),
                                                                 slot->clock);
        slot->tasks = std::make_unique<TaskRepositoryImpl>(std::make_unique<TaskLocalDataSource>(*slot->db),
                                                           slot->clock);
        testing::await(slot->db->execute(QStringLiteral("SELECT 1;")));  // opens outside the timings
    }
    return *slot;
}

// Runs the event loop until `done`, one batch of events at a time; the longest batch is the
// longest the window could not answer.
template <typename Done> double runUntil(Done done, double& worstMs) {
    QElapsedTimer total;
    total.start();
    while (!done()) {
        QElapsedTimer batch;
        batch.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        worstMs = std::max(worstMs, static_cast<double>(batch.nsecsElapsed()) / 1e6);
    }
    return static_cast<double>(total.nsecsElapsed()) / 1e6;
}

struct Opened {
    std::unique_ptr<HistoryController> controller;
    std::unique_ptr<HistoryPage> page;
};

Opened open(Fixture& f) {
    const DateTime to = DateTime::startOfLocalDay(kEndDay);
    const DateTime from = DateTime::startOfLocalDay(kEndDay.addMonths(-1));
    Opened opened;
    opened.controller = std::make_unique<HistoryController>(*f.sessions, *f.projects, *f.tasks, f.clock, f.scheduler,
                                                            from, to, std::nullopt);
    opened.page = std::make_unique<HistoryPage>(lookupAppLocalizations(QStringLiteral("en")), *opened.controller,
                                                [] {});
    opened.page->resize(480, 800);
    opened.page->show();
    return opened;
}

// Opens the month and, when `toTheEnd`, then scrolls it to its last session; the time measured is
// the open's, until its first rows, or the scroll's.
void openMonth(benchmark::State& state, bool toTheEnd) {
    Fixture& f = fixture(state.range(0), static_cast<int>(state.range(1)));
    double took = 0, worst = 0, growth = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        const double before = residentMb();
        Opened opened = open(f);
        double openWorst = 0;
        took = runUntil([&] { return opened.controller->loaded(); }, openWorst);
        if (toTheEnd) {
            QScrollBar* bar = opened.page->findChild<QListView*>()->verticalScrollBar();
            // A page at a time, as fast as the pages come: held at the end, the list reads the next.
            took = runUntil(
                [&] {
                    bar->setValue(bar->maximum());
                    return !opened.controller->canFetchMore();
                },
                worst);
        } else {
            worst = openWorst;
        }
        // The rows are painted once the last answer has been handled.
        QApplication::processEvents();
        growth = std::max(growth, residentMb() - before);
        listed = opened.controller->sessions().size();
        state.SetIterationTime(took / 1000.0);
    }
    state.counters[toTheEnd ? "to_end_ms" : "first_rows_ms"] = took;
    state.counters["worst_block_ms"] = worst;
    // The largest, the first open's: later ones reuse the heap the first one grew.
    state.counters["rss_growth_mb"] = growth;
    state.counters["rows_read"] = static_cast<double>(listed);
}

void BM_OpenMonth(benchmark::State& state) { openMonth(state, false); }
void BM_ScrollMonthToItsEnd(benchmark::State& state) { openMonth(state, true); }

BENCHMARK(BM_OpenMonth)
    ->Args({2'000, 1})
    ->Args({1'000'000, 47})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollMonthToItsEnd)
    ->Args({2'000, 1})
    ->Args({1'000'000, 47})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorbel

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
