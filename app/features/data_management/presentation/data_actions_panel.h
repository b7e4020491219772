#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include "features/data_management/domain/data_op_result.h"

namespace zorbel {

class AppLocalizations;
class DataManagementController;
class ServiceRegistry;

// The data actions: "Export CSV", "Export JSON", "Backup" and "Restore" as a row of outlined
// buttons that wraps when the width is short. Each outcome but a cancelled one is said in a
// message bar at the bottom of the window. The controller is looked up when the panel is built,
// so it belongs to the screen the panel is on.
class DataActionsPanel : public QWidget {
    Q_OBJECT
public:
    DataActionsPanel(const AppLocalizations& l10n, ServiceRegistry& registry, QWidget* parent = nullptr);

    // Waits for the action and shows its message.
    void _run(QCoro::Task<DataOpResult> operation);

private:
    const AppLocalizations& _l10n;
};

}  // namespace zorbel
