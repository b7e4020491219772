#include "shell/app.h"

#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QWidget>

#include "core/l10n/app_localizations.h"
#include "core/l10n/locale_resolution.h"
#include "core/platform/preferences_store.h"
#include "database/app_database.h"
#include "engine/app_context.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "shell/app_runtime.h"

namespace zorbel {
namespace {

// Without its lock, its database, its settings or its window the application cannot run: it says
// why, on the console and (where there is a screen to show it on) in a message box, and leaves
// with a failure code instead of sitting invisible.
void reportStartupFailure(QWidget* window, const QString& message) {
    std::fprintf(stderr, "zorbel: %s\n", qPrintable(message));
    // Hidden before the message, not behind it.
    hideForGood(window);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Zorbel"), message);
    QCoreApplication::exit(1);
}

// Read only: a refused start writes nothing, so the language comes from the stored setting as
// it is.
QString databaseRefusal(const DatabaseIncompatibleError& error) {
    PreferencesStore preferences(PreferencesStore::defaultFilePath());
    const QString setting = SharedPrefsSettingsRepository(preferences).languageCode();
    const AppLocalizations& l10n = lookupAppLocalizations(resolveAppLanguage(setting, QLocale::system().uiLanguages()));
    return l10n.databaseRefused(error.cause(), error.path());
}

}  // namespace

void startApplication(engine::AppContext& context) {
    auto* runtime = new AppRuntime(context);
    try {
        runtime->start();
    } catch (const DatabaseIncompatibleError& e) {
        reportStartupFailure(context.view()->window(), databaseRefusal(e));
    } catch (const std::exception& e) {
        reportStartupFailure(context.view()->window(),
                             QStringLiteral("start-up failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace zorbel
