/*
 * Describes each screen to the navigator in two stages. The outer callable runs as the screen
 * opens and gives that screen's ScreenScope the controllers made for it; the builder it returns
 * makes the page widget and can run again on the same controllers. The builders hold those
 * controllers by reference, and take whatever is shared between screens from AppModules.
 * Statistics also leads on to history, which is pushed on the same navigator.
 */
#include "shell/routes.h"

#include <memory>

#include <QLayout>
#include <QString>

#include "core/platform/file_dialog_service.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_header.h"
#include "core/widgets/screen_scope.h"
#include "core/widgets/zorbel_app.h"
#include "features/data_management/presentation/data_actions_panel.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/history_page.h"
#include "features/projects/application/projects_controller.h"
#include "features/projects/presentation/project_board_page.h"
#include "features/settings/presentation/settings_controller.h"
#include "features/settings/presentation/settings_page.h"
#include "features/statistics/presentation/stats_controller.h"
#include "features/statistics/presentation/stats_page.h"
#include "features/sync/presentation/sync_settings_panel.h"
#include "shell/app_modules.h"

namespace zorbel {
namespace {

// One constant serves both push and backFrom for a screen, so the kind a page goes back from is
// the kind it was pushed under.
const QString kBoardPageKind = QStringLiteral("projectBoard");
const QString kStatsPageKind = QStringLiteral("statistics");
const QString kSettingsPageKind = QStringLiteral("settings");
const QString kHistoryPageKind = QStringLiteral("history");

}  // namespace

void Routes::openProjectBoard(Navigator& navigator) {
    // The board's controller lives as long as the program: the home screen shows it too.
    navigator.push(kBoardPageKind, [&modules = _modules](ScreenScope&) -> Navigator::Builder {
        // Only the modules are captured and the scope stays unused: nothing here belongs to the
        // screen alone.
        return [&modules](Navigator& nav) -> QWidget* {
            return new ProjectBoardPage(ZorbelApp::localizationsOf(&nav), modules.projects.board,
                                        modules.tracking.controller, backFrom(nav, kBoardPageKind));
        };
    });
}

void Routes::openStatistics(Navigator& navigator) {
    // Both callables keep `this`, so the Routes object has to outlive the screens it opened.
    navigator.push(kStatsPageKind, [this](ScreenScope& scope) -> Navigator::Builder {
        // own() returns a reference to what the scope now holds; the builder may use it only while
        // that scope lives.
        auto& stats = scope.own(_modules.statistics.makeController());
        auto& projects = scope.own(_modules.projects.makeProjectsController());
        return [this, &stats, &projects](Navigator& nav) -> QWidget* {
            auto* page = new StatsPage(ZorbelApp::localizationsOf(&nav), stats, projects, *_modules.data.dialogs,
                                       backFrom(nav, kStatsPageKind), _modules.unfinishedWrites.get());
            // With the navigator as context the connection ends with either the page or the
            // navigator, so the captured `nav` is never used after it is gone.
            QObject::connect(
                page, &StatsPage::historyRequested, &nav,
                [this, &nav](DateTime from, DateTime to, std::optional<std::int64_t> projectFilter,
                             const ComputerFilter& computer) { openHistory(nav, from, to, projectFilter, computer); });
            return page;
        };
    });
}

void Routes::openSettings(Navigator& navigator) {
    navigator.push(kSettingsPageKind, [this](ScreenScope& scope) -> Navigator::Builder {
        auto& settings = scope.own(_modules.settings.makeController());
        // Backup, restore and the exports live under the Data heading; their controller goes
        // with this screen.
        auto& data = scope.own(_modules.data.makeController());
        return [this, &settings, &data](Navigator& nav) -> QWidget* {
            const AppLocalizations& l10n = ZorbelApp::localizationsOf(&nav);
            auto* page = new SettingsPage(l10n, settings, backFrom(nav, kSettingsPageKind));
            // The panels are created without a parent; adding them to the section's layout makes
            // the section their owner. The order of the two calls is the order on screen.
            page->dataSection()->layout()->addWidget(new DataActionsPanel(l10n, data, &_modules.data.pendingRestart));
            page->dataSection()->layout()->addWidget(
                new SyncSettingsPanel(l10n, _modules.sync.engine, chooseFolderDialog));
            return page;
        };
    });
}

void Routes::openHistory(Navigator& navigator, DateTime from, DateTime to, std::optional<std::int64_t> projectFilter,
                         ComputerFilter computer) {
    // The range and both filters are captured by value, because the callable must not depend on
    // the arguments of a call that has returned.
    navigator.push(
        kHistoryPageKind, [this, from, to, projectFilter, computer](ScreenScope& scope) -> Navigator::Builder {
            auto& history = scope.own(std::make_unique<HistoryController>(
                _modules.sessions.repository, _modules.projects.projects, _modules.projects.tasks, _modules.clock,
                _modules.scheduler, from, to, projectFilter));
            // The sessions of the figures it was opened from: the statistics' computer too.
            history.setComputerFilter(computer);
            // The filter is set outside this builder, so a rebuild does not put back the computer
            // the screen was opened with.
            return [&history](Navigator& nav) -> QWidget* {
                return new HistoryPage(ZorbelApp::localizationsOf(&nav), history, backFrom(nav, kHistoryPageKind));
            };
        });
}

}  // namespace zorbel
