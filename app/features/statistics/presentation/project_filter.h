#pragma once

#include <QToolButton>

class QMenu;

namespace zorbel {

class AppLocalizations;
class ProjectsController;
class StatsController;

// The filter button: shows the filtered project's name, or "All projects", and opens a menu of
// "All projects" and every active project.
class ProjectFilter : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 48;
    static constexpr int kMaxLabelWidth = 120;

    ProjectFilter(StatsController& stats, ProjectsController& projects, const AppLocalizations& l10n,
                  QWidget* parent = nullptr);

    QMenu* entries() const { return _menu; }

private:
    void _refreshLabel();
    void _rebuildMenu();

    StatsController& _stats;
    ProjectsController& _projects;
    const AppLocalizations& _l10n;
    QMenu* _menu;
};

}  // namespace zorbel
