#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "core/di/root_bindings.h"

namespace zorbel {

namespace engine {
class BinaryMessenger;
}  // namespace engine
class AppModules;
class AutostartService;
class PreferencesStore;
class Routes;
class SettingsRepository;

// The composition root handed to the root view: what the entry point built before it, the
// modules built from them before the first screen, and the builder of the home screen.
class AppBindings final : public RootBindings {
public:
    // `restart` ends the program in order and starts it again (see PendingRestart).
    AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                engine::BinaryMessenger& messenger, QString assetsPath, QString databasePath = defaultDatabasePath(),
                std::function<void()> restart = {});
    ~AppBindings() override;

    // "zorbel.sqlite" in the per-user application-support directory.
    static QString defaultDatabasePath();

    // Builds every store, service and controller under the screens, in their one order;
    // controllers initialise as they are built.
    void dependencies(LanguageSwitcher& languages) override;
    // The tracker screen.
    QWidget* homeScreen(const AppLocalizations& localizations) override;

    // Once the root view is built.
    AppModules& modules() { return *_modules; }

private:
    SettingsRepository& _settings;
    AutostartService& _autostart;
    PreferencesStore& _preferences;
    engine::BinaryMessenger& _messenger;
    QString _assetsPath;
    QString _databasePath;
    std::function<void()> _restart;
    std::unique_ptr<AppModules> _modules;
    std::unique_ptr<Routes> _routes;
};

}  // namespace zorbel
