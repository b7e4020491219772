/*
 * Ties a tool button and its popup of projects to the stats controller. A choice in the popup only
 * sets the controller's filter; the button's text follows from projectFilterChanged, so it is also
 * right when the filter is changed elsewhere.
 */
#include "features/statistics/presentation/project_filter.h"

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/projects_controller.h"
#include "features/statistics/presentation/project_filter_popup.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {

ProjectFilter::ProjectFilter(StatsController& stats, ProjectsController& projects, const AppLocalizations& l10n,
                             QWidget* parent)
    : QToolButton(parent), _stats(stats), _projects(projects), _l10n(l10n), _popup(new ProjectFilterPopup(l10n, this)) {
    setObjectName(QStringLiteral("projectFilter"));
    setIcon(materialIcon(MaterialIcon::filterList, QColor::fromRgba(AppTheme::Color::icon), 18));
    setIconSize(QSize(18, 18));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(TextRole::labelSmall));
    setStyleSheet(AppTheme::sheet(u"QToolButton { color: {secondaryText}; border: none; padding: 6px; }"));
    connect(this, &QToolButton::clicked, this, [this] { _popup->open(*this); });
    connect(_popup, &ProjectFilterPopup::chosen, this,
            [this](std::optional<std::int64_t> projectId) { _stats.setProjectFilter(projectId); });
    // A project may have been renamed or removed, so both the choices and the label are rebuilt.
    connect(&_projects, &ProjectsController::projectsChanged, this, [this] {
        _refillChoices();
        _refreshLabel();
    });
    connect(&_stats, &StatsController::projectFilterChanged, this, &ProjectFilter::_refreshLabel);
    _refillChoices();
    _refreshLabel();
}

void ProjectFilter::_refreshLabel() {
    QString label = _l10n.allProjects();
    // A filter whose project is no longer listed reads as all projects.
    if (const auto filter = _stats.projectFilter()) {
        for (const Project& project : _projects.projects()) {
            if (project.id == filter) label = project.name;
        }
    }
    // The filter is passed on even when its project is not listed; the model then checks the entry
    // for all projects.
    _popup->choices().setCurrent(_stats.projectFilter());
    // A long name is cut so the screen's title keeps its room.
    setText(literalText(fontMetrics().elidedText(label, Qt::ElideRight, kMaxLabelWidth)));
    // The tooltip and the accessible name keep the full name that the button may have cut.
    setToolTip(label);
    setAccessibleName(label);
}

void ProjectFilter::_refillChoices() {
    std::vector<ProjectChoiceModel::Choice> choices;
    choices.reserve(_projects.projects().size() + 1);
    // This entry must come first: the popup takes row 0 for all projects and row 1 for the first
    // match of a search.
    choices.push_back({_l10n.allProjects(), std::nullopt});
    for (const Project& project : _projects.projects()) {
        // A choice without an id means "no filter", so a project that has no id yet cannot be
        // offered.
        if (project.id) choices.push_back({project.name, project.id});
    }
    _popup->choices().setChoices(std::move(choices));
}

}  // namespace zorbel
