// The CSV and JSON exports of 100,000 and 1,000,000 generated sessions through the real
// AppDatabase, stores, DataExportService and DataManagementController, streamed to a file on the
// database worker as the data actions write it, beside the floor: the sqlite3 shell's ".mode csv"
// output of the same rows to a file (median of five runs of its ".timer", and its peak resident
// memory). For each export: the time from the action to the file in place, its size, the peak
// resident memory above what the process held before the export (Linux's VmHWM, reset through
// /proc/self/clear_refs before each run), and the longest the calling (UI) thread's event loop went
// without turning; median of three runs.
//
//   export_bench [COUNT...]        (default 100000 1000000; TZ decides the local date-times)
// Set ZORBEL_BENCH_DIR to keep the generated files; otherwise they live in a temporary directory.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <sys/resource.h>

#include "await.h"
#include "core/platform/file_dialog_service.h"
#include "core/utils/clock.h"
#include "database/app_database.h"
#include "features/data_management/data/data_export_service.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"

namespace zorbel {
namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// A line of /proc/self/status, in kB.
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Ten years of sessions, one in twenty without a project and one in fifty without an end, over
// twelve projects (one archived), made by SQLite itself in one statement.
void generate(const QString& path, std::int64_t count) {
    QFile::remove(path);
    {
        AppDatabase created(path);  // the application's own schema
        testing::await(created.execute(QStringLiteral("SELECT 1;")));
    }
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    for (int i = 1; i <= 12; ++i) {
        db.exec(QStringLiteral("INSERT INTO projects (name, archived, created_at) VALUES ('Project %1%2', %3, 0);")
                    .arg(i)
                    .arg(i % 4 == 0 ? QStringLiteral(", with a comma") : QString())
                    .arg(i == 12 ? 1 : 0)
                    .toStdString());
    }
    const std::int64_t first = DateTime::fromLocal({2016, 6, 1}).millisSinceEpochFloor();
    const std::int64_t span = DateTime::fromLocal({2026, 6, 1}).millisSinceEpochFloor() - first;
    db.exec(
        QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                       "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
                       "SELECT %2 + i * %3, CASE WHEN i % 50 = 7 THEN NULL ELSE %2 + i * %3 + 1800500 END, "
                       "1790250 + i % 1000, 10250, CASE WHEN i % 20 = 3 THEN NULL ELSE 1 + i % 12 END, 0 FROM k;")
            .arg(count - 1)
            .arg(first)
            .arg(span / count)
            .toStdString());
}

struct Run {
    double totalMs = 0;
    double peakMb = 0;
    double sizeMb = 0;
    double worstBlockMs = 0;
};

// The longest the calling thread's event loop went without running a 1 ms timer while it lived:
// how long the UI thread would have been blocked.
class BlockWatch {
public:
    BlockWatch() {
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            _worst = std::max(_worst, std::chrono::duration<double, std::milli>(now - _last).count());
            _last = now;
        });
        _timer.start();
    }
    double worstMs() const {
        return std::max(_worst, std::chrono::duration<double, std::milli>(Clock::now() - _last).count());
    }

private:
    QTimer _timer;
    Clock::time_point _last = Clock::now();
    double _worst = 0;
};

// The save dialog answered at once with one path.
class FixedDialog final : public FileDialogService {
public:
    explicit FixedDialog(QString path) : _path(std::move(path)) {}
    QCoro::Task<std::optional<QString>> saveFile(QString) override { co_return _path; }
    QCoro::Task<std::optional<QString>> openFile() override { co_return std::nullopt; }

private:
    QString _path;
};

// The export as the data actions run it: streamed on the database worker into the file.
Run measureStreamed(DataExportService exporter, AppDatabase& db, bool json, const QString& target) {
    Run run;
    FixedDialog dialog(target);
    DataManagementController controller(std::move(exporter), BackupService(db), dialog);
    resetPeak();
    const long before = statusKb("VmRSS");
    const auto started = Clock::now();
    {
        BlockWatch watch;
        const DataOpResult result = testing::await(json ? controller.exportJson() : controller.exportCsv(),
                                                   std::chrono::minutes(10));
        if (result != DataOpResult::success) std::abort();
        run.worstBlockMs = watch.worstMs();
    }
    run.totalMs = millisSince(started);
    run.sizeMb = static_cast<double>(QFileInfo(target).size()) / 1e6;
    run.peakMb = static_cast<double>(statusKb("VmHWM") - before) * 1024.0 / 1e6;
    return run;
}

// The shell writing the same rows as CSV into a file: median time of five runs, and its peak
// memory.
std::pair<double, double> shellFloor(const QString& path, const QString& target, std::int64_t toMs) {
    const QString select = QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN 0 AND %1 "
                                          "ORDER BY \"started_at\" ASC;")
                               .arg(toMs);
    QString script = QStringLiteral(".mode csv\n.headers on\n.output %1\n%2\n.timer on\n").arg(target, select);
    for (int i = 0; i < 5; ++i) script += QStringLiteral(".output %1\n%2\n").arg(target, select);
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600'000)) return {-1, -1};
    std::vector<double> times;
    static const QRegularExpression realTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    auto matches = realTime.globalMatch(
        QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()));
    while (matches.hasNext()) times.push_back(matches.next().captured(1).toDouble() * 1000);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return {median(times), static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6};
}

void benchmarkCount(const QString& folder, std::int64_t count) {
    const QString path = QDir(folder).filePath(QStringLiteral("export-%1.sqlite").arg(count));
    const auto generating = Clock::now();
    generate(path, count);
    std::printf("generated %lld sessions in %.1f s\n", static_cast<long long>(count), millisSince(generating) / 1000);

    AppDatabase db(path);
    SystemClock clock;
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(db), clock);
    ProjectRepositoryImpl projects(std::make_unique<ProjectLocalDataSource>(db), clock);
    DataExportService exporter(sessions, projects, clock);
    testing::await(db.execute(QStringLiteral("SELECT COUNT(*) FROM work_sessions;")));  // opened, pages cached

    const QString out = QDir(folder).filePath(QStringLiteral("out"));
    for (const bool json : {false, true}) {
        std::vector<double> total, peak, block;
        double size = 0;
        for (int i = 0; i < 3; ++i) {
            const Run run = measureStreamed(
                DataExportService(sessions, projects, clock), db, json,
                out + (json ? QStringLiteral("-streamed.json") : QStringLiteral("-streamed.csv")));
            total.push_back(run.totalMs);
            peak.push_back(run.peakMb);
            block.push_back(run.worstBlockMs);
            size = run.sizeMb;
        }
        std::printf("%-4s %8lld sessions: total %8.1f ms to the file; %7.1f MB, peak +%7.1f MB; UI thread "
                    "blocked up to %.1f ms\n",
                    json ? "json" : "csv", static_cast<long long>(count), median(total), size, median(peak),
                    median(block));
    }
    const auto [floorMs, floorPeakMb] = shellFloor(path, out + QStringLiteral("shell.csv"),
                                                   (clock.now() + std::chrono::hours(24)).millisSinceEpochFloor() - 1);
    std::printf("sqlite3 .mode csv %8lld sessions: %8.1f ms to a file, peak %.1f MB resident\n",
                static_cast<long long>(count), floorMs, floorPeakMb);
    std::fflush(stdout);
}

}  // namespace
}  // namespace zorbel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<QTemporaryDir> temporary;
    QString folder;
    if (const char* kept = std::getenv("ZORBEL_BENCH_DIR"); kept && *kept) {
        folder = QString::fromLocal8Bit(kept);
        QDir().mkpath(folder);
    } else {
        temporary = std::make_unique<QTemporaryDir>();
        folder = temporary->path();
    }
    std::vector<std::int64_t> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoll(argv[i]));
    if (counts.empty()) counts = {100'000, 1'000'000};
    for (const std::int64_t count : counts) zorbel::benchmarkCount(folder, count);
    return 0;
}
