/*
 * Pushes a page builder under a fixed kind; the page it makes is a header above empty space.
 */
#include "features/time_tracking/presentation/settings_route.h"

#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_header.h"
#include "core/widgets/zorbel_app.h"

namespace zorbel {
namespace {

const QString kSettingsKind = QStringLiteral("settings");

}  // namespace

void pushSettings(Navigator& navigator) {
    // The builder captures nothing and works from the navigator it is given, so the language is
    // looked up when the page is built, not when it is pushed.
    navigator.push(kSettingsKind, [](Navigator& nav) -> QWidget* {
        const AppLocalizations& l10n = ZorbelApp::localizationsOf(&nav);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("settingsPage"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        // The back action takes the same kind the page is pushed under; keep the two in step.
        layout->addWidget(pageHeader(l10n.back(), l10n.settings(), backFrom(nav, kSettingsKind)));
        // Takes up the spare height, so the header stays at the top.
        layout->addStretch(1);
        return page;
    });
}

}  // namespace zorbel
