#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "app_bindings.h"
#include "core/di/service_registry.h"

namespace zorbel {

class AppLocalizations;
class LanguageSwitcher;
class Navigator;

// The root view: theme, language, the service registry and the navigation stack with the
// home screen at its root.
class ZorbelApp : public QWidget {
    Q_OBJECT
public:
    ZorbelApp(AppBindings bindings, QString languageCode, QWidget* parent = nullptr);
    ~ZorbelApp() override;

    // The catalogue of the language in force, for any widget below the root view.
    static const AppLocalizations& localizationsOf(const QWidget* widget);
    const AppLocalizations& localizations() const { return *_localizations; }

    // Switches the language at run time: every screen is rebuilt, nothing restarts.
    void setLanguage(const QString& languageCode);

    ServiceRegistry& registry() { return _registry; }
    Navigator& navigator() { return *_navigator; }

private:

    AppBindings _bindings;
    ServiceRegistry _registry;
    std::unique_ptr<LanguageSwitcher> _languageSwitcher;
    const AppLocalizations* _localizations = nullptr;
    Navigator* _navigator = nullptr;
};

}  // namespace zorbel
