#include "shell/routes.h"

#include <memory>

#include <QLayout>
#include <QString>

#include "core/di/service_registry.h"
#include "core/platform/file_dialog_service.h"
#include "core/platform/pending_restart.h"
#include "core/platform/unfinished_writes.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_header.h"
#include "core/widgets/zorbel_app.h"
#include "features/data_management/presentation/data_actions_panel.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/history_page.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/application/projects_controller.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/projects/presentation/project_board_page.h"
#include "features/sessions/domain/session_repository.h"
#include "features/settings/presentation/settings_controller.h"
#include "features/settings/presentation/settings_page.h"
#include "features/statistics/presentation/stats_controller.h"
#include "features/statistics/presentation/stats_page.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

const QString kBoardPageKind = QStringLiteral("projectBoard");
const QString kStatsPageKind = QStringLiteral("statistics");
const QString kSettingsPageKind = QStringLiteral("settings");
const QString kHistoryPageKind = QStringLiteral("history");

}  // namespace

void openProjectBoard(Navigator& navigator) {
    navigator.push(kBoardPageKind, [](Navigator& nav) -> QWidget* {
        ServiceRegistry& registry = nav.registry();
        return new ProjectBoardPage(ZorbelApp::localizationsOf(&nav), registry.find<ProjectBoardController>(),
                                    registry.find<TrackingController>(), backFrom(nav, kBoardPageKind));
    });
}

void openStatistics(Navigator& navigator) {
    navigator.push(kStatsPageKind, [](Navigator& nav) -> QWidget* {
        ServiceRegistry& registry = nav.registry();
        auto* page = new StatsPage(ZorbelApp::localizationsOf(&nav), registry.find<StatsController>(),
                                   registry.find<ProjectsController>(), registry.find<FileDialogService>(),
                                   backFrom(nav, kStatsPageKind), &registry.find<UnfinishedWrites>());
        QObject::connect(page, &StatsPage::historyRequested, &nav,
                         [&nav](DateTime from, DateTime to, std::optional<std::int64_t> projectFilter) {
                             openHistory(nav, from, to, projectFilter);
                         });
        return page;
    });
}

void openSettings(Navigator& navigator) {
    navigator.push(kSettingsPageKind, [](Navigator& nav) -> QWidget* {
        const AppLocalizations& l10n = ZorbelApp::localizationsOf(&nav);
        ServiceRegistry& registry = nav.registry();
        auto* page = new SettingsPage(l10n, registry.find<SettingsController>(), backFrom(nav, kSettingsPageKind));
        // Backup, restore and the exports live under the Data heading; their controller goes
        // with this screen.
        PendingRestart* restart = registry.findOrNull<PendingRestart>();
        page->dataSection()->layout()->addWidget(
            new DataActionsPanel(l10n, registry.find<DataManagementController>(), restart));
        return page;
    });
}

void openHistory(Navigator& navigator, DateTime from, DateTime to, std::optional<std::int64_t> projectFilter) {
    navigator.push(kHistoryPageKind, [from, to, projectFilter](Navigator& nav) -> QWidget* {
        ServiceRegistry& registry = nav.registry();
        auto history = std::make_unique<HistoryController>(
            registry.find<SessionRepository>(), registry.find<ProjectRepository>(), registry.find<TaskRepository>(),
            registry.find<Clock>(), registry.find<Scheduler>(), from, to, projectFilter);
        return new HistoryPage(ZorbelApp::localizationsOf(&nav), std::move(history), backFrom(nav, kHistoryPageKind));
    });
}

}  // namespace zorbel
