#include "features/projects/projects_bindings.h"

#include "core/di/service_registry.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/projects/presentation/project_board_controller.h"
#include "features/time_tracking/domain/session_repository.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {

void registerProjectBoard(ServiceRegistry& registry, const Clock& clock) {
    registry.lazyPut<ProjectBoardController>([&registry, &clock] {
        return std::make_unique<ProjectBoardController>(registry.find<ProjectRepository>(),
                                                        registry.find<TaskRepository>(),
                                                        registry.find<SessionRepository>(),
                                                        registry.find<TrackingController>(), clock);
    });
}

}  // namespace zorbel
