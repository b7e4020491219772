#pragma once

#include <QString>

namespace zorbel {

namespace engine {
class BinaryMessenger;
}
class AutostartService;
class PreferencesStore;
class ServiceRegistry;
class SettingsRepository;

// What the entry point built before the root view exists, and the one place that fills the
// service registry.
class AppBindings {
public:
    AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                engine::BinaryMessenger& messenger, QString assetsPath);

    // Registers every store, service and controller, strictly in this order; eager controllers
    // initialise as they are registered.
    void dependencies(ServiceRegistry& registry);

    SettingsRepository& settings() const { return _settings; }

private:
    SettingsRepository& _settings;
    AutostartService& _autostart;
    PreferencesStore& _preferences;
    engine::BinaryMessenger& _messenger;
    QString _assetsPath;
};

}  // namespace zorbel
