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

QCoro::Task<DataOpResult> DataManagementController::_withChosenFile(const char* action,
                                                                    QCoro::Task<std::optional<QString>> dialog,
                                                                    std::function<QCoro::Task<void>(QString)> act,
                                                                    DataOpResult done) {
    QPointer<DataManagementController> self(this);
    std::exception_ptr error;
    try {
        const std::optional<QString> path = co_await dialog;
        if (!path || !self) co_return DataOpResult::cancelled;
        auto job = act(*path);
        co_await job;
        co_return done;
    } catch (...) {
        error = std::current_exception();
    }
    const QString reason = failureReason(error);
    if (self) _lastError = reason;
    co_return failed(action, reason);
}

QCoro::Task<DataOpResult> DataManagementController::backup() {
    return _withChosenFile(
        "backup", _dialogs.saveFile(QStringLiteral("zorbel-backup.sqlite")),
        [service = _backup](QString path) { return service->backupTo(std::move(path)); }, DataOpResult::success);
}

QCoro::Task<DataOpResult> DataManagementController::restore() {
    return _withChosenFile(
        "restore", _dialogs.openFile(),
        [service = _backup, restart = _restart](QString path) -> QCoro::Task<void> {
            auto job = service->restoreFrom(std::move(path));
            co_await job;
            // From here on the database takes no more changes, whatever screen is open.
            if (restart) restart->setNeeded();
        },
        DataOpResult::restartNeeded);
}

QCoro::Task<DataOpResult> DataManagementController::exportCsv() {
    return _saveText([](DataExportService& exporter) { return exporter.exportCsv(); },
                     QStringLiteral("zorbel-export.csv"));
}

QCoro::Task<DataOpResult> DataManagementController::exportJson() {
    return _saveText([](DataExportService& exporter) { return exporter.exportJson(); },
                     QStringLiteral("zorbel-export.json"));
}

QCoro::Task<DataOpResult> DataManagementController::_saveText(
    std::function<QCoro::Task<QByteArray>(DataExportService&)> produce, QString suggestedName) {
    auto write = [exporter = _exporter, produce = std::move(produce),
                  unfinished = _unfinished](QString path) -> QCoro::Task<void> {
        auto job = produce(*exporter);
        const QByteArray text = co_await job;
        writePrivateFile(path, text, unfinished);
    };
    return _withChosenFile("export", _dialogs.saveFile(std::move(suggestedName)), std::move(write),
                           DataOpResult::success);
}

}  // namespace zorbel
