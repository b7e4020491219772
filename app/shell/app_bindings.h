#pragma once

#include <functional>

#include <QString>

#include "core/di/root_bindings.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"

namespace zorbel {

namespace engine {
class BinaryMessenger;
}  // namespace engine
class AutostartService;
class PreferencesStore;
class ServiceRegistry;
class SettingsRepository;

// What the entry point built before the root view exists, the one place that fills the
// service registry, and the builder of the home screen.
class AppBindings final : public RootBindings {
public:
    // `restart` ends the program in order and starts it again (see PendingRestart).
    AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                engine::BinaryMessenger& messenger, QString assetsPath, QString databasePath = defaultDatabasePath(),
                std::function<void()> restart = {});

    // "zorbel.sqlite" in the per-user application-support directory.
    static QString defaultDatabasePath();

    // Registers every store, service and controller, strictly in this order; eager controllers
    // initialise as they are registered.
    void dependencies(ServiceRegistry& registry) override;
    // The tracker screen.
    QWidget* homeScreen(ServiceRegistry& registry, const AppLocalizations& localizations) override;

private:
    SettingsRepository& _settings;
    AutostartService& _autostart;
    PreferencesStore& _preferences;
    engine::BinaryMessenger& _messenger;
    QString _assetsPath;
    QString _databasePath;
    std::function<void()> _restart;
    SystemClock _clock;
    QtScheduler _scheduler;
};

}  // namespace zorbel
