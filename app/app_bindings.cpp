#include "app_bindings.h"

#include "core/di/service_registry.h"
#include "core/platform/autostart_service.h"
#include "core/platform/preferences_store.h"
#include "core/platform/update_checker.h"
#include "engine/binary_messenger.h"
#include "features/settings/domain/settings_repository.h"

namespace zorbel {

AppBindings::AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                         engine::BinaryMessenger& messenger, QString assetsPath)
    : _settings(settings),
      _autostart(autostart),
      _preferences(preferences),
      _messenger(messenger),
      _assetsPath(std::move(assetsPath)) {}

void AppBindings::dependencies(ServiceRegistry& registry) {
    registry.putExisting<SettingsRepository>(_settings);
    registry.put(std::make_unique<UpdateChecker>());
    registry.putExisting<AutostartService>(_autostart);
}

}  // namespace zorbel
