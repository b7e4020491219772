#include "core/widgets/zorbel_app.h"

#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/theme/app_theme.h"
#include "core/widgets/navigator.h"

namespace zorbel {

ZorbelApp::ZorbelApp(std::unique_ptr<RootBindings> bindings, QString languageCode, QWidget* parent)
    : QWidget(parent), _bindings(std::move(bindings)) {
    setObjectName(QStringLiteral("zorbelApp"));
    setAutoFillBackground(true);
    setPalette(AppTheme::palette());
    // Registered first and for good, so any controller may switch the language.
    _languageSwitcher = &_registry.put(std::make_unique<LanguageSwitcher>());
    _languageSwitcher->apply(languageCode);
    _localizations = &_languageSwitcher->localizations();
    window()->setWindowTitle(_localizations->appTitle());

    // The registry is filled before the home screen is built, so the home screen's lookups
    // find everything (and the tracking controller has recovered any checkpoint).
    _bindings->dependencies(_registry);

    _navigator = new Navigator(_registry, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
    _navigator->setHome(QStringLiteral("tracker"),
                        [this](Navigator&) { return _bindings->homeScreen(_registry, *_localizations); });
    connect(_languageSwitcher, &LanguageSwitcher::languageChanged, this, &ZorbelApp::onLanguageChanged);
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

void ZorbelApp::onLanguageChanged() {
    _localizations = &_languageSwitcher->localizations();
    window()->setWindowTitle(_localizations->appTitle());
    _navigator->rebuildAll();
}

}  // namespace zorbel
