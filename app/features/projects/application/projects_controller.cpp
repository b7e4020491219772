/*
 * Fetches the active projects in the background once `onInit` runs, sorts them for a reader and
 * announces the finished list with a signal.
 */
#include "features/projects/application/projects_controller.h"

#include <QPointer>

#include "core/utils/async.h"
#include "features/projects/domain/names.h"
#include "features/projects/domain/project_repository.h"

namespace zorbel {

ProjectsController::ProjectsController(ProjectRepository& projects, QObject* parent)
    : QObject(parent), _repository(projects) {}

void ProjectsController::onInit() { startDetached(load(), "loading the projects"); }

QCoro::Task<void> ProjectsController::load() {
    // The controller goes with its screen; the listing may come back after that.
    QPointer<ProjectsController> self(this);
    auto job = _repository.activeProjects();
    std::vector<Project> projects = co_await job;
    if (!self) co_return;
    // The repository answers in byte order, where "Task 10" precedes "Task 2"; numbers compare as
    // numbers here.
    sortByName(projects);
    _projects = std::move(projects);
    Q_EMIT projectsChanged();
}

}  // namespace zorbel
