#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QProgressBar;
class QPushButton;
class QTimer;

#include "features/data_management/domain/data_op_result.h"

namespace zorbel {

class AppLocalizations;
class DataManagementController;
class LoadErrorView;
class PendingRestart;
class TabularLabel;

// The data actions: "Export CSV", "Export JSON", "Backup" and "Restore" as a row of outlined
// buttons that wraps when the width is short. A success is said in a message bar at the bottom of
// the window; a failure stays beneath the buttons with its reason and a button that runs the
// action again, until the next action. While an export is written, its progress shows beneath the
// buttons with a Cancel button; the other actions stay usable and say, when pressed, that they
// wait for it. The controller is looked up when the panel is built, so it
// belongs to the screen the panel is on.
class DataActionsPanel : public QWidget {
    Q_OBJECT
public:
    DataActionsPanel(const AppLocalizations& l10n, DataManagementController& controller, PendingRestart* restart,
                     QWidget* parent = nullptr);

    using Action = QCoro::Task<DataOpResult> (DataManagementController::*)();

    // Starts the action, waits for it and shows its outcome.
    void _run(Action action);

private:
    void _showProgress();

    const AppLocalizations& _l10n;
    DataManagementController& _controller;
    LoadErrorView* _failed;
    QWidget* _progressRow;
    QProgressBar* _progressBar;
    TabularLabel* _progressText;
    QPushButton* _cancelButton;
    QTimer* _progressTimer;
    Action _lastAction = nullptr;
};

}  // namespace zorbel
