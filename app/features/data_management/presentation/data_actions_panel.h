#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "features/data_management/domain/data_op_result.h"

namespace zorbel {

class AppLocalizations;
class DataManagementController;
class LoadErrorView;
class PendingRestart;

// The data actions: "Export CSV", "Export JSON", "Backup" and "Restore" as a row of outlined
// buttons that wraps when the width is short. A success is said in a message bar at the bottom of
// the window; a failure stays beneath the buttons with its reason and a button that runs the
// action again, until the next action. The controller is looked up when the panel is built, so it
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
    const AppLocalizations& _l10n;
    DataManagementController& _controller;
    LoadErrorView* _failed;
    Action _lastAction = nullptr;
};

}  // namespace zorbel
