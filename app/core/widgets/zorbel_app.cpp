#include "core/widgets/zorbel_app.h"

#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/theme/app_theme.h"
#include "core/platform/update_checker.h"
#include "core/widgets/navigator.h"
#include "features/time_tracking/presentation/tracker_page.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {

ZorbelApp::ZorbelApp(AppBindings bindings, QString languageCode, QWidget* parent)
    : QWidget(parent), _bindings(std::move(bindings)), _languageSwitcher(std::make_unique<LanguageSwitcher>()) {
    setObjectName(QStringLiteral("zorbelApp"));
    setAutoFillBackground(true);
    setPalette(AppTheme::palette());
    _languageSwitcher->apply(languageCode);
    _localizations = &_languageSwitcher->localizations();
    window()->setWindowTitle(_localizations->appTitle());

    // The registry is filled before the home screen is built, so the home screen's lookups
    // find everything (and the tracking controller has recovered any checkpoint).
    _bindings.dependencies(_registry);

    _navigator = new Navigator(_registry, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
    _navigator->setHome(QStringLiteral("tracker"), [this](Navigator&) {
        return new TrackerPage(*_localizations, _registry.find<TrackingController>(),
                               _registry.find<UpdateChecker>());
    });
}

ZorbelApp::~ZorbelApp() {
    // Screens go before the registry whose controllers they observe.
    delete _navigator;
    _navigator = nullptr;
}

const AppLocalizations& ZorbelApp::localizationsOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* app = qobject_cast<const ZorbelApp*>(w)) return app->localizations();
    }
    // Screens live under the root view; anything else asking is a programming error.
    qFatal("AppLocalizations requested outside the root view");
}

void ZorbelApp::setLanguage(const QString& languageCode) {
    _languageSwitcher->apply(languageCode);
    _localizations = &_languageSwitcher->localizations();
    _navigator->rebuildAll();
}

}  // namespace zorbel
