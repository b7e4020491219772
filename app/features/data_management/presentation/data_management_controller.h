#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/platform/pending_restart.h"
#include "features/data_management/data/backup_service.h"
#include "features/data_management/data/data_export_service.h"
#include "features/data_management/domain/data_op_result.h"

namespace zorbel {

class FileDialogService;
class UnfinishedWrites;

// Runs the data actions: asks for a file, exports, backs up or restores, and sums up the outcome.
// Every failure, whatever its cause, ends as `error`. One action runs at a time: another one asked
// for meanwhile ends as `refused` at once, without a dialog. Built for the screen that shows the
// data actions and disposed with it; it keeps nothing between actions.
class DataManagementController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    enum class Action { none, exporting, backingUp, restoring };

    // `restart`, when given, is told that a restart is needed once a restore is staged;
    // `unfinished`, when given, remembers the exports' temporary files while they are written.
    DataManagementController(DataExportService exporter, BackupService backup, FileDialogService& dialogs,
                             PendingRestart* restart = nullptr, UnfinishedWrites* unfinished = nullptr);

    QCoro::Task<DataOpResult> backup();
    QCoro::Task<DataOpResult> restore();
    QCoro::Task<DataOpResult> exportCsv();
    QCoro::Task<DataOpResult> exportJson();
    // Why the last action that ended in `error` failed, for the screen to say beneath its message.
    const QString& lastError() const { return _lastError; }
    // The action under way, from its dialog to its outcome.
    Action running() const { return _running; }
    // The export being written, between exportStarted and exportEnded; null otherwise.
    const ExportProgress* exportProgress() const { return _progress.get(); }
    // Stops the export being written: it ends as `exportCancelled`, its temporary file removed and
    // the chosen file as it was. Too late once the file is complete: it ends as `success`.
    void cancelExport();

    // Asks where to save, then streams the export (so it holds the data of the moment the user
    // confirmed) into a temporary file beside it, renamed over it once complete: a failure, a
    // full disk included, or a cancel leaves no partial file and an existing file as it was.
    QCoro::Task<DataOpResult> _export(ExportFormat format, QString suggestedName);

Q_SIGNALS:
    // Once the file is chosen, while the export is written.
    void exportStarted();
    void exportEnded();

private:
    // The common course of an action: the dialog, then `act` on the chosen path; `done` when that
    // succeeds, `cancelled` when no path was chosen (or the controller went meanwhile), `error` on
    // any failure, `refused` without a dialog while another action runs.
    QCoro::Task<DataOpResult> _withChosenFile(const char* action, Action kind,
                                              std::function<QCoro::Task<std::optional<QString>>()> dialog,
                                              std::function<QCoro::Task<void>(QString)> act, DataOpResult done);

    // Shared with the actions under way, which may outlive the controller when its screen closes.
    std::shared_ptr<DataExportService> _exporter;
    std::shared_ptr<BackupService> _backup;
    FileDialogService& _dialogs;
    QString _lastError;
    Action _running = Action::none;
    std::shared_ptr<ExportProgress> _progress;
    QPointer<PendingRestart> _restart;
    UnfinishedWrites* _unfinished;
};

}  // namespace zorbel
