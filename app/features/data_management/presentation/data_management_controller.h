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
// Every failure, whatever its cause, ends as `error`. Built for the screen that shows the data
// actions and disposed with it; it keeps nothing between actions.
class DataManagementController : public QObject, public Lifecycle {
    Q_OBJECT
public:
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

    // Asks where to save, then produces the text (so it holds the data of the moment the user
    // confirmed) and writes it whole: a failure, a full disk included, leaves no partial file and
    // an existing file at the path as it was.
    QCoro::Task<DataOpResult> _saveText(std::function<QCoro::Task<QByteArray>(DataExportService&)> produce,
                                        QString suggestedName);

private:
    // The common course of an action: the dialog, then `act` on the chosen path; `done` when that
    // succeeds, `cancelled` when no path was chosen (or the controller went meanwhile), `error` on
    // any failure.
    QCoro::Task<DataOpResult> _withChosenFile(const char* action, QCoro::Task<std::optional<QString>> dialog,
                                              std::function<QCoro::Task<void>(QString)> act, DataOpResult done);

    // Shared with the actions under way, which may outlive the controller when its screen closes.
    std::shared_ptr<DataExportService> _exporter;
    std::shared_ptr<BackupService> _backup;
    FileDialogService& _dialogs;
    QString _lastError;
    QPointer<PendingRestart> _restart;
    UnfinishedWrites* _unfinished;
};

}  // namespace zorbel
