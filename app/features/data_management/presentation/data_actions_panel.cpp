#include "features/data_management/presentation/data_actions_panel.h"

#include <QPointer>
#include <QPushButton>

#include "core/di/service_registry.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/pending_restart.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/message_bar.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/data_management/presentation/restart_banner.h"

namespace zorbel {
namespace {

constexpr int kGap = 8;
constexpr int kBannerWidth = 360;

QString messageOf(DataOpResult result, const AppLocalizations& l10n) {
    switch (result) {
    case DataOpResult::success: return l10n.dataDone();
    case DataOpResult::restartNeeded: return l10n.dataRestartNeeded();
    case DataOpResult::error: return l10n.dataError();
    case DataOpResult::cancelled: break;
    }
    return {};
}

}  // namespace

DataActionsPanel::DataActionsPanel(const AppLocalizations& l10n, ServiceRegistry& registry, QWidget* parent)
    : QWidget(parent), _l10n(l10n) {
    setObjectName(QStringLiteral("dataActions"));
    auto& controller = registry.find<DataManagementController>();
    auto* layout = new FlowLayout(kGap, this);
    const auto addButton = [&](const QString& text, const char* name, auto action) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(text);
        button->setFont(AppTheme::font(TextRole::labelLarge));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(40);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: #F5F5F7; border: 1px solid #5CFFFFFF;"
            " border-radius: 20px; padding: 0 24px; }"
            "QPushButton:hover { background: #14FFFFFF; }"
            "QPushButton:pressed { background: #29FFFFFF; }"
            "QPushButton:focus { border-color: #F5F5F7; }"));
        connect(button, &QPushButton::clicked, this, [this, &controller, action] { _run((controller.*action)()); });
        layout->addWidget(button);
    };
    addButton(l10n.exportCsv(), "exportCsvButton", &DataManagementController::exportCsv);
    addButton(l10n.exportJson(), "exportJsonButton", &DataManagementController::exportJson);
    addButton(l10n.backup(), "backupButton", &DataManagementController::backup);
    addButton(l10n.restore(), "restoreButton", &DataManagementController::restore);
    if (registry.isRegistered<PendingRestart>()) {
        auto* banner = new RestartBanner(l10n, registry.find<PendingRestart>(), this);
        // On a line of its own under the buttons, while it shows.
        banner->setMinimumWidth(kBannerWidth);
        layout->addWidget(banner);
    }
}

void DataActionsPanel::_run(QCoro::Task<DataOpResult> operation) {
    auto show = [](QPointer<DataActionsPanel> panel, QCoro::Task<DataOpResult> running) -> QCoro::Task<> {
        const DataOpResult result = co_await running;
        // The screen may have closed meanwhile; then there is nothing to say it on.
        if (!panel || result == DataOpResult::cancelled) co_return;
        MessageBar::showIn(*panel, messageOf(result, panel->_l10n));
    };
    startDetached(show(QPointer<DataActionsPanel>(this), std::move(operation)), "a data action");
}

}  // namespace zorbel
