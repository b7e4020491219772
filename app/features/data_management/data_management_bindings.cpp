/*
 * Wires the data actions into a service registry. The dialogs and the pending restart are put in
 * at once, the controller only as a factory, which looks up the repositories, database and dialogs
 * when it runs.
 */
#include "features/data_management/data_management_bindings.h"

#include "core/di/service_registry.h"
#include "core/platform/file_dialog_service.h"
#include "core/platform/pending_restart.h"
#include "core/platform/unfinished_writes.h"
#include "database/app_database.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/projects/domain/project_repository.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

void registerDataManagement(ServiceRegistry& registry, const Clock& clock, std::unique_ptr<FileDialogService> dialogs,
                            std::function<void()> restart) {
    registry.put<FileDialogService>(std::move(dialogs));
    registry.put(std::make_unique<PendingRestart>(std::move(restart)));
    // The factory keeps references to the registry and the clock, so both must outlive it.
    registry.putFactory<DataManagementController>([&registry, &clock] {
        // Unfinished writes are optional: with none registered, null goes to the backup service
        // and the controller alike.
        UnfinishedWrites* unfinished = registry.isRegistered<UnfinishedWrites>() ? &registry.find<UnfinishedWrites>()
                                                                                 : nullptr;
        return std::make_unique<DataManagementController>(
            DataExportService(registry.find<SessionRepository>(), registry.find<ProjectRepository>(), clock),
            BackupService(registry.find<AppDatabase>(), unfinished), registry.find<FileDialogService>(),
            &registry.find<PendingRestart>(), unfinished);
    });
}

}  // namespace zorbel
