#pragma once

#include <QToolButton>

namespace zorbel {

class AppLocalizations;
class ProjectFilterPopup;
class ProjectsController;
class StatsController;

// The filter button: shows the filtered project's name, or "All projects", and opens a searchable
// list of "All projects" and every active project.
class ProjectFilter : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kMaxLabelWidth = 120;

    ProjectFilter(StatsController& stats, ProjectsController& projects, const AppLocalizations& l10n,
                  QWidget* parent = nullptr);

    ProjectFilterPopup* popup() const { return _popup; }

private:
    void _refreshLabel();
    void _refillChoices();

    StatsController& _stats;
    ProjectsController& _projects;
    const AppLocalizations& _l10n;
    ProjectFilterPopup* _popup;
};

}  // namespace zorbel
