#include "features/data_management/presentation/data_actions_panel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/pending_restart.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/tabular_label.h"
#include "core/widgets/widget_style.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/data_management/presentation/restart_banner.h"

namespace zorbel {
namespace {

constexpr int kGap = 8;
constexpr int kBannerWidth = 360;
// Often enough for the bar to move smoothly, rarely enough to cost nothing.
constexpr int kProgressPollMs = 100;

QString messageOf(DataOpResult result, DataManagementController::Action busyWith, const AppLocalizations& l10n) {
    switch (result) {
    case DataOpResult::success: return l10n.dataDone();
    case DataOpResult::restartNeeded: return l10n.dataRestartNeeded();
    case DataOpResult::exportCancelled: return l10n.exportCancelled();
    case DataOpResult::refused:
        return busyWith == DataManagementController::Action::exporting ? l10n.exportUnderWay()
                                                                       : l10n.dataActionUnderWay();
    case DataOpResult::error:
    case DataOpResult::cancelled: break;
    }
    return {};
}

// What the panel shows under its buttons appears below them, where the screen around it may have
// scrolled it out of view: the screen scrolls as far as it once the layouts have made room.
void scrollIntoView(QWidget& widget) {
    QTimer::singleShot(0, &widget, [&widget] {
        for (QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(&widget, 0, 0);
                return;
            }
        }
    });
}

}  // namespace

DataActionsPanel::DataActionsPanel(const AppLocalizations& l10n, DataManagementController& controller,
                                   PendingRestart* restart, QWidget* parent)
    : QWidget(parent),
      _l10n(l10n),
      _controller(controller),
      _failed(new LoadErrorView(
          l10n.dataError(), l10n.retry(), [this] { _run(_lastAction); }, this)),
      _progressRow(new QWidget(this)),
      _progressBar(new QProgressBar(_progressRow)),
      _progressText(new TabularLabel(_progressRow)),
      _cancelButton(new QPushButton(l10n.cancel(), _progressRow)),
      _progressTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("dataActions"));
    auto* buttons = new QWidget(this);
    auto* layout = new FlowLayout(kGap, buttons);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(buttons);
    column->addWidget(_progressRow);
    column->addWidget(_failed);
    _failed->hide();

    // The export under way: a determinate bar once its rows are counted, the same in words, and
    // its Cancel, after the bar in the reading order.
    auto* progressLayout = new QHBoxLayout(_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(kGap);
    _progressBar->setObjectName(QStringLiteral("exportProgress"));
    _progressBar->setAccessibleName(l10n.exportProgressName());
    _progressBar->setTextVisible(false);
    // A thin bar on its track, as the spinner and the share bars are drawn, not the style's box.
    _progressBar->setFixedHeight(6);
    _progressBar->setStyleSheet(
        AppTheme::sheet(u"QProgressBar { background: {track}; border: none; border-radius: {radius.progressBar}; }"
                        "QProgressBar::chunk { background: {primary}; border-radius: {radius.progressBar}; }"));
    _progressText->setObjectName(QStringLiteral("exportProgressText"));
    _progressText->setTextFont(AppTheme::font(TextRole::bodyMedium));
    _progressText->setTextColor(AppTheme::color(TextRole::bodyMedium));
    _cancelButton->setObjectName(QStringLiteral("cancelExportButton"));
    _cancelButton->setAccessibleName(l10n.cancelExport());
    makeOutlinedButton(*_cancelButton);
    progressLayout->addWidget(_progressBar, 1);
    progressLayout->addWidget(_progressText);
    progressLayout->addWidget(_cancelButton);
    _progressRow->hide();
    connect(_cancelButton, &QPushButton::clicked, this, [this] { _controller.cancelExport(); });
    _progressTimer->setInterval(kProgressPollMs);
    connect(_progressTimer, &QTimer::timeout, this, &DataActionsPanel::_showProgress);
    const auto follow = [this] {
        _showProgress();
        _progressRow->show();
        _progressTimer->start();
    };
    connect(&_controller, &DataManagementController::exportStarted, this, [this, follow] {
        follow();
        scrollIntoView(*_progressRow);
    });
    // A panel built again over the same controller (the language changed) shows the export under way.
    if (_controller.exportProgress()) follow();
    connect(&_controller, &DataManagementController::exportEnded, this, [this] {
        _progressTimer->stop();
        // The focus on Cancel would go nowhere with its row.
        const bool hadFocus = _cancelButton->hasFocus();
        _progressRow->hide();
        if (hadFocus) focusNextChild();
    });
    QPushButton* lastButton = nullptr;
    const auto addButton = [&](const QString& text, const char* name, Action action) {
        auto* button = new QPushButton(text, buttons);
        lastButton = button;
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
    // Cancel, made before the buttons, comes after them in the reading order, as it shows.
    setTabOrder(lastButton, _cancelButton);
    if (restart) {
        auto* banner = new RestartBanner(l10n, *restart, this);
        // On a line of its own under the buttons, while it shows.
        banner->setMinimumWidth(kBannerWidth);
        layout->addWidget(banner);
    }
}

void DataActionsPanel::_showProgress() {
    const ExportProgress* progress = _controller.exportProgress();
    const int percent = progress ? progress->percent() : -1;
    // A busy bar until the rows are counted.
    if (percent < 0) {
        _progressBar->setRange(0, 0);
    } else {
        _progressBar->setRange(0, 100);
        _progressBar->setValue(percent);
    }
    const QString text = _l10n.exporting(percent);
    _progressText->setText(text);
    _progressBar->setAccessibleDescription(text);
}

void DataActionsPanel::_run(Action action) {
    if (!action) return;
    const DataManagementController::Action busyWith = _controller.running();
    // A refused action leaves the failure of the last one, which it did not replace, on screen.
    if (busyWith == DataManagementController::Action::none) {
        _lastAction = action;
        _failed->hide();
    }
    auto show = [](QPointer<DataActionsPanel> panel, DataManagementController::Action busyWith,
                   QCoro::Task<DataOpResult> running) -> QCoro::Task<> {
        const DataOpResult result = co_await running;
        // The screen may have closed meanwhile; then there is nothing to say it on.
        if (!panel || result == DataOpResult::cancelled) co_return;
        if (result == DataOpResult::error) {
            panel->_failed->setReason(panel->_controller.lastError());
            panel->_failed->show();
            co_return;
        }
        MessageBar::showIn(*panel, messageOf(result, busyWith, panel->_l10n));
    };
    startDetached(show(QPointer<DataActionsPanel>(this), busyWith, (_controller.*action)()), "a data action");
}

}  // namespace zorbel
