#include "features/statistics/presentation/project_filter.h"

#include <QMenu>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/popup_menu.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/projects_controller.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {

ProjectFilter::ProjectFilter(StatsController& stats, ProjectsController& projects, const AppLocalizations& l10n,
                             QWidget* parent)
    : QToolButton(parent), _stats(stats), _projects(projects), _l10n(l10n), _menu(new QMenu(this)) {
    setObjectName(QStringLiteral("projectFilter"));
    setIcon(materialIcon(MaterialIcon::filterList, QColor::fromRgba(AppTheme::Color::icon), 18));
    setIconSize(QSize(18, 18));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(TextRole::labelSmall));
    setStyleSheet(AppTheme::sheet(u"QToolButton { color: {secondaryText}; border: none; padding: 6px; }"));
    _menu->setObjectName(QStringLiteral("projectFilterMenu"));
    _menu->setStyleSheet(
        AppTheme::sheet(u"QMenu { background: {popupSurface}; color: {onSurface}; border: 1px solid {glassBorder}; }"
                        "QMenu::item { min-height: %1px; max-height: %1px; padding: 0 24px 0 16px; }"
                        "QMenu::item:selected { background: {menuSelectionFill}; }")
            .arg(kEntryHeight));
    // Opened by hand rather than as the button's own menu, so it lines up with the button's
    // right edge inside the window.
    connect(this, &QToolButton::clicked, this, [this] { popUpUnder(*_menu, *this); });
    connect(&_projects, &ProjectsController::projectsChanged, this, [this] {
        _rebuildMenu();
        _refreshLabel();
    });
    connect(&_stats, &StatsController::projectFilterChanged, this, &ProjectFilter::_refreshLabel);
    _rebuildMenu();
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
    // A long name is cut so the screen's title keeps its room.
    setText(literalText(fontMetrics().elidedText(label, Qt::ElideRight, kMaxLabelWidth)));
    setToolTip(label);
    setAccessibleName(label);
}

void ProjectFilter::_rebuildMenu() {
    _menu->clear();
    QAction* all = _menu->addAction(_l10n.allProjects());
    connect(all, &QAction::triggered, this, [this] { _stats.setProjectFilter(std::nullopt); });
    for (const Project& project : _projects.projects()) {
        if (!project.id) continue;
        QAction* entry = _menu->addAction(literalText(project.name));
        connect(entry, &QAction::triggered, this, [this, id = *project.id] { _stats.setProjectFilter(id); });
    }
}

}  // namespace zorbel
