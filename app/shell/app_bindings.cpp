/*
 * Holds what the shell provides, builds the feature modules and routes from it, and assembles the
 * home screen on top of them. `dependencies` has to run before `homeScreen`, which dereferences
 * `_modules` and `_routes` without a check. A call of `homeScreen` makes a new page, gives the
 * notifiers its language and ties the page's requests to the routes. The time-away notifier may
 * outlive a page, so its window check holds a `QPointer`: once the page is deleted it reads as
 * null, and the window counts as not shown.
 */
#include "shell/app_bindings.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include "core/l10n/app_localizations.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/page_header.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/break_reminder/presentation/reminder_notifier.h"
#include "features/goals/application/weekly_report_controller.h"
#include "features/goals/presentation/goal_notifier.h"
#include "features/sync/presentation/remote_sessions_line.h"
#include "features/time_tracking/presentation/time_away_notifier.h"
#include "shell/app_modules.h"
#include "shell/routes.h"
#include "shell/tracker_page.h"

namespace zorbel {

// Only stores its arguments; no module exists until `dependencies` is called.
AppBindings::AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                         engine::BinaryMessenger& messenger, QString assetsPath, QString databasePath,
                         std::function<void()> restart)
    : _settings(settings),
      _autostart(autostart),
      _preferences(preferences),
      _messenger(messenger),
      _assetsPath(std::move(assetsPath)),
      _databasePath(std::move(databasePath)),
      _restart(std::move(restart)) {}

// Defined here because the includes above make `AppModules` and `Routes` complete types, which
// deleting them needs.
AppBindings::~AppBindings() = default;

// Qt derives this folder from the organisation and application names, so they must be set before
// the call. Only a path is returned; neither the folder nor the file is created.
QString AppBindings::defaultDatabasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("zorbel.sqlite"));
}

void AppBindings::dependencies(LanguageSwitcher& languages) {
    _modules = std::make_unique<AppModules>(AppModules::Given{_settings, _autostart, _preferences, _messenger,
                                                              languages, _assetsPath, _databasePath, _restart});
    // The routes are built from the modules, so this has to follow the line that creates them.
    _routes = std::make_unique<Routes>(*_modules);
}

QWidget* AppBindings::homeScreen(const AppLocalizations& localizations) {
    AppModules& modules = *_modules;
    // Handed over on every build, so the reminders, the goal notice and the summary speak the
    // language in force.
    const AppLocalizations& l10n = localizations;
    modules.reminders.notifier.setLocalizations(l10n);
    modules.goals.goalNotifier.setLocalizations(l10n);
    // Catalogues live as long as the program, so the formatter may outlive this screen.
    startDetached(modules.goals.weeklyReport.maybeSend(l10n.weeklyReportTitle(),
                                                       [&l10n](Duration total, std::int64_t sessions) {
                                                           return l10n.weeklyReportBody(formatHms(total), sessions);
                                                       }),
                  "weekly summary");
    auto* page = new TrackerPage(localizations, modules.tracking.controller, modules.projects.board, modules.updates,
                                 &modules.reminders.controller, &modules.data.pendingRestart);
    page->addPanelLine(new RemoteSessionsLine(l10n, modules.sync.engine, modules.clock));
    Routes& routes = *_routes;
    // The page has not been handed to the caller yet, so its navigator is looked up when a request
    // arrives, not now. When the lookup gives null, the handlers below ignore the request. The
    // page is sender and context of these connections, so they end with it and the captured
    // pointer is not used afterwards.
    const auto navigator = [page] { return navigatorOf(*page); };
    QObject::connect(page, &TrackerPage::projectBoardRequested, page, [&routes, navigator] {
        if (Navigator* nav = navigator()) routes.openProjectBoard(*nav);
    });
    QObject::connect(page, &TrackerPage::settingsRequested, page, [&routes, navigator] {
        if (Navigator* nav = navigator()) routes.openSettings(*nav);
    });
    QObject::connect(page, &TrackerPage::statisticsRequested, page, [&routes, navigator] {
        if (Navigator* nav = navigator()) routes.openStatistics(*nav);
    });
    // Hidden in the tray, the window's bar goes unseen: the offer of time away comes as a
    // notification instead.
    modules.tracking.timeAway.setLocalizations(
        l10n, [page = QPointer<QWidget>(page)] { return page && page->window()->isVisible(); });
    return page;
}

}  // namespace zorbel
