/*
 * Registers the project and task repositories at once, under their interface types, and factories
 * for the two controllers that use them. The factories look up what they need when they run, not
 * at registration. They keep the registry and, for the board, the clock by reference, so both must
 * still exist at that time.
 */
#include "features/projects/projects_bindings.h"

#include "core/di/service_registry.h"
#include "core/utils/async.h"
#include "core/utils/scheduler.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/application/projects_controller.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/session_store_events.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

void registerProjects(ServiceRegistry& registry, AppDatabase& database, const Clock& clock) {
    registry.put<ProjectRepository>(
        std::make_unique<ProjectRepositoryImpl>(std::make_unique<ProjectLocalDataSource>(database), clock));
    registry.put<TaskRepository>(
        std::make_unique<TaskRepositoryImpl>(std::make_unique<TaskLocalDataSource>(database), clock));
    // The session repository, the tracking controller and the scheduler must be registered by the
    // time this runs. SessionStoreEvents is optional and is checked just once, here: registered
    // after the board is built, it would not be connected.
    registry.putFactory<ProjectBoardController>([&registry, &clock] {
        auto board = std::make_unique<ProjectBoardController>(
            registry.find<ProjectRepository>(), registry.find<TaskRepository>(), registry.find<SessionRepository>(),
            registry.find<TrackingController>(), clock, registry.find<Scheduler>());
        // Sessions corrected, added or removed by hand change today's totals per project.
        if (registry.isRegistered<SessionStoreEvents>()) {
            // A plain pointer, because the unique_ptr is moved out on return while the board stays
            // at the same address. As the connection's context object, the board also ends the
            // connection when it is destroyed.
            ProjectBoardController* target = board.get();
            QObject::connect(&registry.find<SessionStoreEvents>(), &SessionStoreEvents::sessionsChanged, target,
                             [target] { startDetached(target->refreshToday(), "reloading the board's totals"); });
        }
        return board;
    });
    registry.putFactory<ProjectsController>(
        [&registry] { return std::make_unique<ProjectsController>(registry.find<ProjectRepository>()); });
}

}  // namespace zorbel
