#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/platform/file_dialog_service.h"

#include "core/utils/date_time.h"
#include "features/data_management/data/data_export_service.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel::testing {

// The moment every export of these tests runs at: 14 December 2026, noon in Europe/Paris.
DateTime exportNow();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Runs a file of SQL statements from tests/data_management against the database file at `path`.
void execFixture(const QString& path, const QString& fixtureName);

// A real database in a temporary folder with the stores and the export service over it.
struct DataStack {
    TempDatabaseDir dir;
    AppDatabase database{dir.path()};
    ManualClock clock{exportNow()};
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock};
    ProjectRepositoryImpl projects{std::make_unique<ProjectLocalDataSource>(database), clock};
    DataExportService exporter{sessions, projects, clock};

    // Creates the file with its schema, as the application would at its first statement.
    void open();
};

// Keeps the database worker busy with a job of its own from its making until release() (or its
// end), so what is submitted meanwhile waits in the queue: an action can be caught under way.
class WorkerHold {
public:
    explicit WorkerHold(AppDatabase& database);
    ~WorkerHold();
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;
    void release();

private:
    std::shared_ptr<std::atomic<bool>> _released = std::make_shared<std::atomic<bool>>(false);
    std::optional<QCoro::Task<void>> _job;
};

// Answers each dialog with the next prepared answer: a path, nothing (the user cancelled), or
// a failure when none is left.
class FakeFileDialogs final : public FileDialogService {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> openFile() override;

    std::deque<std::optional<QString>> answers;
    QStringList asked;  // the suggested name of each save dialog, "open" for each open dialog

private:
    std::optional<QString> _next();
};

// While it lives, the calling thread (and any thread it starts meanwhile) is held to the file
// permissions like any other user, even when the tests run as root.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    bool _lowered = false;
};

}  // namespace zorbel::testing
