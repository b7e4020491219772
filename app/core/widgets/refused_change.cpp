#include "core/widgets/refused_change.h"

#include <chrono>

#include <QPointer>
#include <QWidget>

#include "core/l10n/app_localizations.h"
#include "core/utils/async.h"
#include "core/utils/writes_refused_error.h"
#include "core/widgets/message_bar.h"

namespace zorbel {
namespace {

// Long enough to read a sentence that asks for something.
constexpr std::chrono::seconds kShownFor{6};

QCoro::Task<> sayWhenRefused(QPointer<QWidget> window, const AppLocalizations& l10n, QCoro::Task<> change,
                             std::function<void()> onRefused) {
    bool refused = false;
    try {
        co_await change;
    } catch (const WritesRefusedError&) {
        refused = true;
    }
    // The window (and with it the screen that asked) may have gone meanwhile.
    if (!refused || !window) co_return;
    if (onRefused) onRefused();
    MessageBar::showIn(*window, l10n.changeWaitsForRestart(), kShownFor);
}

}  // namespace

void startChange(QWidget& on, const AppLocalizations& l10n, QCoro::Task<> change, const char* what,
                 std::function<void()> onRefused) {
    // The window rather than the widget: a board card is rebuilt while its change runs.
    startDetached(sayWhenRefused(QPointer<QWidget>(on.window()), l10n, std::move(change), std::move(onRefused)), what);
}

}  // namespace zorbel
