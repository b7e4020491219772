#include "core/widgets/zorbel_app.h"

#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/theme/app_theme.h"
#include "core/widgets/navigator.h"

namespace zorbel {

ZorbelApp::ZorbelApp(std::unique_ptr<RootBindings> bindings, QString languageCode, QWidget* parent)
    : QWidget(parent), _languageSwitcher(std::make_unique<LanguageSwitcher>()), _bindings(std::move(bindings)) {
    setObjectName(QStringLiteral("zorbelApp"));
    setAutoFillBackground(true);
    setPalette(AppTheme::palette());
    _languageSwitcher->apply(languageCode);
    _localizations = &_languageSwitcher->localizations();
    window()->setWindowTitle(_localizations->appTitle());

    // Everything is built before the home screen, so the home screen finds it all (and the
    // tracking controller has recovered any checkpoint).
    _bindings->dependencies(*_languageSwitcher);

    _navigator = new Navigator(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);
    _navigator->setHome(QStringLiteral("tracker"),
                        [this](Navigator&) { return _bindings->homeScreen(*_localizations); });
    connect(_languageSwitcher.get(), &LanguageSwitcher::languageChanged, this, &ZorbelApp::onLanguageChanged);
}

ZorbelApp::~ZorbelApp() {
    // Screens go before the controllers they observe.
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
