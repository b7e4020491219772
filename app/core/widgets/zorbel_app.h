#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "core/di/root_bindings.h"
#include "core/di/service_registry.h"

namespace zorbel {

class AppLocalizations;
class LanguageSwitcher;
class Navigator;

// The root view: theme, language, the service registry and the navigation stack with the
// home screen at its root. The language is switched at run time through the LanguageSwitcher
// in the registry: every screen is then rebuilt, nothing restarts.
class ZorbelApp : public QWidget {
    Q_OBJECT
public:
    ZorbelApp(std::unique_ptr<RootBindings> bindings, QString languageCode, QWidget* parent = nullptr);
    ~ZorbelApp() override;

    // The catalogue of the language in force, for any widget below the root view.
    static const AppLocalizations& localizationsOf(const QWidget* widget);
    const AppLocalizations& localizations() const { return *_localizations; }

    ServiceRegistry& registry() { return _registry; }
    Navigator& navigator() { return *_navigator; }

private:
    void onLanguageChanged();

    std::unique_ptr<RootBindings> _bindings;
    ServiceRegistry _registry;
    LanguageSwitcher* _languageSwitcher = nullptr;
    const AppLocalizations* _localizations = nullptr;
    Navigator* _navigator = nullptr;
};

}  // namespace zorbel
