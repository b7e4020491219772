/*
 * Runs backup, restore and the two exports one at a time. Each hands a file dialog and the work on
 * the chosen path to _withChosenFile, which refuses a second action, awaits both and turns the
 * outcome into a DataOpResult. An export also publishes its progress and signals its start and
 * end. The controller may be destroyed while an action waits, so the coroutines reach it through a
 * QPointer and share ownership of the services.
 */
#include "features/data_management/presentation/data_management_controller.h"

#include <exception>

#include <QPointer>

#include "core/platform/file_dialog_service.h"
#include "core/platform/pending_restart.h"
#include "core/platform/private_files.h"
#include "core/utils/retry_once.h"

namespace zorbel {
namespace {

DataOpResult failed(const char* action, const QString& reason) {
    qWarning("zorbel: %s failed: %s", action, qPrintable(reason));
    return DataOpResult::error;
}

}  // namespace

DataManagementController::DataManagementController(DataExportService exporter, BackupService backup,
                                                   FileDialogService& dialogs, PendingRestart* restart,
                                                   UnfinishedWrites* unfinished)
    : _exporter(std::make_shared<DataExportService>(std::move(exporter))),
      _backup(std::make_shared<BackupService>(std::move(backup))),
      _dialogs(dialogs),
      _restart(restart),
      _unfinished(unfinished) {}

// The coroutine's frame owns dialog and act as parameters, so the captures of a lambda coroutine
// stay alive until its task has ended.
QCoro::Task<DataOpResult> DataManagementController::_withChosenFile(
    const char* action, Action kind, std::function<QCoro::Task<std::optional<QString>>()> dialog,
    std::function<QCoro::Task<void>(QString)> act, DataOpResult done) {
    if (_running != Action::none) co_return DataOpResult::refused;
    // Taken before the dialog opens: a backup asked for while an export's dialog is still open is
    // already refused.
    _running = kind;
    QPointer<DataManagementController> self(this);
    const auto over = [&self] {
        if (self) self->_running = Action::none;
    };
    std::exception_ptr error;
    try {
        auto asked = dialog();
        const std::optional<QString> path = co_await asked;
        // A controller gone while the dialog was open counts as a cancel: the chosen path is
        // dropped and no work starts.
        if (!path || !self) {
            over();
            co_return DataOpResult::cancelled;
        }
        auto job = act(*path);
        co_await job;
        over();
        co_return done;
    } catch (const ExportCancelled&) {
        // Not a failure: nothing is logged and the last error stays as it was.
        over();
        co_return DataOpResult::exportCancelled;
    } catch (...) {
        error = std::current_exception();
    }
    over();
    const QString reason = failureReason(error);
    if (self) _lastError = reason;
    co_return failed(action, reason);
}

QCoro::Task<DataOpResult> DataManagementController::backup() {
    return _withChosenFile(
        "backup", Action::backingUp, [this] { return _dialogs.saveFile(QStringLiteral("zorbel-backup.sqlite")); },
        [service = _backup](QString path) { return service->backupTo(std::move(path)); }, DataOpResult::success);
}

QCoro::Task<DataOpResult> DataManagementController::restore() {
    // The restart pointer is captured itself, not through the controller, so a restore that
    // finishes after the controller is gone still sets it. One that throws never gets that far.
    return _withChosenFile(
        "restore", Action::restoring, [this] { return _dialogs.openFile(); },
        [service = _backup, restart = _restart](QString path) -> QCoro::Task<void> {
            auto job = service->restoreFrom(std::move(path));
            co_await job;
            // From here on the database takes no more changes, whatever screen is open.
            if (restart) restart->setNeeded();
        },
        DataOpResult::restartNeeded);
}

QCoro::Task<DataOpResult> DataManagementController::exportCsv() {
    return _export(ExportFormat::csv, QStringLiteral("zorbel-export.csv"));
}

QCoro::Task<DataOpResult> DataManagementController::exportJson() {
    return _export(ExportFormat::json, QStringLiteral("zorbel-export.json"));
}

void DataManagementController::cancelExport() {
    // Only raises a flag; before a file is chosen there is no progress and this does nothing.
    if (_progress) _progress->cancel();
}

namespace {

// The export's chunks into the temporary file, synced and renamed at the end, all on the thread
// that renders them.
class FileSink final : public ExportSink {
public:
    explicit FileSink(PrivateFileWriter& file) : _file(file) {}
    void write(QByteArrayView chunk) override { _file.write(chunk); }
    void finish() override { _file.commit(); }
    void abandon() override { _file.discard(); }

private:
    PrivateFileWriter& _file;
};

}  // namespace

QCoro::Task<DataOpResult> DataManagementController::_export(ExportFormat format, QString suggestedName) {
    QPointer<DataManagementController> self(this);
    auto write = [self, exporter = _exporter, format, unfinished = _unfinished](QString path) -> QCoro::Task<void> {
        auto progress = std::make_shared<ExportProgress>();
        // Made here, where the unfinished writes are remembered; written on the database worker.
        PrivateFileWriter file(path, unfinished);
        FileSink sink(file);
        if (self) {
            // Set before the signal, as listeners read the progress when it arrives.
            self->_progress = progress;
            Q_EMIT self->exportStarted();
        }
        const auto ended = [&self, &progress] {
            // Clears only this export's own progress, and before the signal, so listeners find
            // none. The action still counts as running here; _withChosenFile frees it afterwards.
            if (!self || self->_progress != progress) return;
            self->_progress.reset();
            Q_EMIT self->exportEnded();
        };
        try {
            auto job = exporter->exportTo(format, sink, progress);
            co_await job;
        } catch (...) {
            ended();
            // Passed on so that _withChosenFile can tell a cancel from a failure.
            throw;
        }
        ended();
    };
    return _withChosenFile(
        "export", Action::exporting, [this, suggestedName] { return _dialogs.saveFile(suggestedName); },
        std::move(write), DataOpResult::success);
}

}  // namespace zorbel
