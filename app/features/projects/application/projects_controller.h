#pragma once

#include <vector>

#include <QObject>

#include "core/di/lifecycle.h"
#include "core/utils/qcoro_task.h"
#include "features/projects/domain/project.h"

namespace zorbel {

class ProjectRepository;

// The active projects, loaded once when the controller is built; it is not told about projects
// created or deleted afterwards.
class ProjectsController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    explicit ProjectsController(ProjectRepository& projects, QObject* parent = nullptr);

    // In the store's name order.
    const std::vector<Project>& projects() const { return _projects; }

    QCoro::Task<void> load();

    void onInit() override;

Q_SIGNALS:
    void projectsChanged();

private:
    ProjectRepository& _repository;
    std::vector<Project> _projects;
};

}  // namespace zorbel
