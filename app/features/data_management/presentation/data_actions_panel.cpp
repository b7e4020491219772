/*
 * Builds the row of data action buttons, runs the chosen action in the background and turns its
 * outcome into a message bar or a retry view. The action buttons and the retry view all go through
 * `_run`, which keeps the action in `_lastAction` so that it can be repeated. The result comes
 * back in a detached coroutine that holds the panel by QPointer, because the panel can be deleted
 * while the action is still waiting.
 */
#include "features/data_management/presentation/data_actions_panel.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/pending_restart.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/widget_style.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/data_management/presentation/restart_banner.h"

namespace zorbel {
namespace {

constexpr int kGap = 8;
constexpr int kBannerWidth = 360;

// Only `success` and `restartNeeded` have a text. `_run` deals with the other two before it calls
// this, so the empty string is not shown.
QString messageOf(DataOpResult result, const AppLocalizations& l10n) {
    switch (result) {
    case DataOpResult::success: return l10n.dataDone();
    case DataOpResult::restartNeeded: return l10n.dataRestartNeeded();
    case DataOpResult::error:
    case DataOpResult::cancelled: break;
    }
    return {};
}

}  // namespace

DataActionsPanel::DataActionsPanel(const AppLocalizations& l10n, DataManagementController& controller,
                                   PendingRestart* restart, QWidget* parent)
    : QWidget(parent),
      _l10n(l10n),
      _controller(controller),
      _failed(new LoadErrorView(
          l10n.dataError(), l10n.retry(), [this] { _run(_lastAction); }, this)) {
    setObjectName(QStringLiteral("dataActions"));
    auto* buttons = new QWidget(this);
    auto* layout = new FlowLayout(kGap, buttons);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(buttons);
    column->addWidget(_failed);
    // Stays hidden until `_run` meets an error, so there is an action to repeat by the time its
    // button can be clicked.
    _failed->hide();
    const auto addButton = [&](const QString& text, const char* name, Action action) {
        auto* button = new QPushButton(text, buttons);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(text);
        makeOutlinedButton(*button);
        connect(button, &QPushButton::clicked, this, [this, action] { _run(action); });
        layout->addWidget(button);
    };
    addButton(l10n.exportCsv(), "exportCsvButton", &DataManagementController::exportCsv);
    addButton(l10n.exportJson(), "exportJsonButton", &DataManagementController::exportJson);
    addButton(l10n.backup(), "backupButton", &DataManagementController::backup);
    addButton(l10n.restore(), "restoreButton", &DataManagementController::restore);
    if (restart) {
        auto* banner = new RestartBanner(l10n, *restart, this);
        // On a line of its own under the buttons, while it shows.
        banner->setMinimumWidth(kBannerWidth);
        layout->addWidget(banner);
    }
}

void DataActionsPanel::_run(Action action) {
    // `_lastAction` starts as null, and calling through a null member pointer is undefined
    // behaviour.
    if (!action) return;
    _lastAction = action;
    _failed->hide();
    // Takes what it needs as parameters, which the coroutine keeps in its own frame. Captures
    // would live in the lambda object, which is gone once `_run` returns, while the task may still
    // be waiting.
    auto show = [](QPointer<DataActionsPanel> panel, QCoro::Task<DataOpResult> running) -> QCoro::Task<> {
        const DataOpResult result = co_await running;
        // The screen may have closed meanwhile; then there is nothing to say it on.
        if (!panel || result == DataOpResult::cancelled) co_return;
        if (result == DataOpResult::error) {
            panel->_failed->setReason(panel->_controller.lastError());
            panel->_failed->show();
            co_return;
        }
        MessageBar::showIn(*panel, messageOf(result, panel->_l10n));
    };
    startDetached(show(QPointer<DataActionsPanel>(this), (_controller.*action)()), "a data action");
}

}  // namespace zorbel
