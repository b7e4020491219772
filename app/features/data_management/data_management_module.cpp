/*
 * Holds what the data actions share and builds their controller from it. The export and backup
 * services are made anew for each controller, while the dialogs and the pending restart stay the
 * module's own.
 */
#include "features/data_management/data_management_module.h"

#include "features/data_management/presentation/data_management_controller.h"

namespace zorbel {

DataManagementModule::DataManagementModule(AppDatabase& database, SessionRepository& sessions,
                                           ProjectRepository& projects, const Clock& clock,
                                           std::unique_ptr<FileDialogService> dialogs, std::function<void()> restart,
                                           UnfinishedWrites* unfinished)
    : dialogs(std::move(dialogs)),
      pendingRestart(std::move(restart)),
      _database(database),
      _sessions(sessions),
      _projects(projects),
      _clock(clock),
      _unfinished(unfinished) {}

// The controller gets a reference to the dialogs and a pointer to the pending restart, so it must
// not outlive this module.
std::unique_ptr<DataManagementController> DataManagementModule::makeController() {
    return std::make_unique<DataManagementController>(DataExportService(_sessions, _projects, _clock),
                                                      BackupService(_database, _unfinished), *dialogs, &pendingRestart,
                                                      _unfinished);
}

}  // namespace zorbel
