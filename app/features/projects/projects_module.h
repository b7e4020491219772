#pragma once

#include <memory>

#include "features/projects/application/project_board_controller.h"
#include "features/projects/application/projects_controller.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_repository_impl.h"

namespace zorbel {

class AppDatabase;
class PreferencesStore;

// Projects and tasks: their stores, the board's controller, which lives as long as the program
// (the home screen, the tray and the command line all start tracking from it), and the
// controller of a screen that lists the projects, made for that screen.
struct ProjectsModule {
    ProjectsModule(AppDatabase& database, SessionRepository& sessions, TrackingController& tracking, const Clock& clock,
                   Scheduler& scheduler, PreferencesStore& preferences);

    std::unique_ptr<ProjectsController> makeProjectsController() {
        return std::make_unique<ProjectsController>(projects);
    }

    ProjectRepositoryImpl projects;
    TaskRepositoryImpl tasks;
    ProjectBoardController board;
};

}  // namespace zorbel
