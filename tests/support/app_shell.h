#pragma once

#include <memory>
#include <utility>

#include <QTemporaryDir>
#include <QWidget>

#include "core/platform/preferences_store.h"
#include "core/widgets/navigator.h"
#include "core/widgets/zorbel_app.h"
#include "engine/binary_messenger.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "shell/app_bindings.h"
#include "shell/app_modules.h"

namespace zorbel::testing {

// The whole application shell, built by the composition root, over a real preferences file and
// a real database in a temporary directory, in English.
struct AppShell {
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath("preferences.ini")};
    SharedPrefsSettingsRepository settings{preferences};
    LaunchAtStartupAutostartService autostart;
    std::pair<std::unique_ptr<engine::BinaryMessenger>, std::unique_ptr<engine::BinaryMessenger>> messengers =
        engine::BinaryMessenger::createPair();
    std::unique_ptr<AppBindings> madeBindings = std::make_unique<AppBindings>(
        settings, autostart, preferences, *messengers.second, dir.filePath("assets"), dir.filePath("zorbel.sqlite"));
    AppBindings& bindings = *madeBindings;
    ZorbelApp app{std::move(madeBindings), QStringLiteral("en")};

    // Everything under the screens, as the composition root built it.
    AppModules& modules() { return bindings.modules(); }

    // The control of that object name on the screen shown.
    template <typename T = QWidget> T* onTop(const char* name) {
        return app.navigator().currentWidget()->findChild<T*>(QLatin1String(name));
    }
};

}  // namespace zorbel::testing
