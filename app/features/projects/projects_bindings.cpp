#include "features/projects/projects_bindings.h"

#include "core/di/service_registry.h"
#include "core/utils/scheduler.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/projects/presentation/project_board_controller.h"
#include "features/time_tracking/domain/session_repository.h"
#include "features/time_tracking/domain/session_store_events.h"
#include "core/utils/async.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {

void registerProjectBoard(ServiceRegistry& registry, const Clock& clock) {
    registry.lazyPut<ProjectBoardController>([&registry, &clock] {
        auto board = std::make_unique<ProjectBoardController>(registry.find<ProjectRepository>(),
                                                              registry.find<TaskRepository>(),
                                                              registry.find<SessionRepository>(),
                                                              registry.find<TrackingController>(), clock,
                                                              registry.find<Scheduler>());
        // Sessions corrected, added or removed by hand change today's totals per project.
        if (registry.isRegistered<SessionStoreEvents>()) {
            ProjectBoardController* target = board.get();
            QObject::connect(&registry.find<SessionStoreEvents>(), &SessionStoreEvents::sessionsChanged, target,
                             [target] { startDetached(target->refreshToday(), "reloading the board's totals"); });
        }
        return board;
    });
}

}  // namespace zorbel
