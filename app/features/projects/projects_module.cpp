/*
 * Builds the two stores and the board on top of them, then gives the board its preferences and
 * starts it.
 */
#include "features/projects/projects_module.h"

#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/task_local_data_source.h"

namespace zorbel {

ProjectsModule::ProjectsModule(AppDatabase& database, SessionRepository& sessions, TrackingController& tracking,
                               const Clock& clock, Scheduler& scheduler, PreferencesStore& preferences)
    : projects(std::make_unique<ProjectLocalDataSource>(database), clock),
      tasks(std::make_unique<TaskLocalDataSource>(database), clock),
      board(projects, tasks, sessions, tracking, clock, scheduler) {
    board.rememberExpandedIn(preferences);
    board.onInit();
}

}  // namespace zorbel
