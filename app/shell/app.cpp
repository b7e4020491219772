#include "shell/app.h"

#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/app_bindings.h"
#include "core/platform/desktop_shell.h"
#include "core/platform/launch_options.h"
#include "core/platform/preferences_store.h"
#include "core/platform/single_instance.h"
#include "core/platform/tray_service.h"
#include "core/platform/window_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/zorbel_app.h"
#include "database/app_database.h"
#include "engine/app_context.h"
#include "features/data_management/data/staged_restore.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/l10n/locale_resolution.h"
#include "features/projects/presentation/project_board_controller.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "shell/tracking_tray.h"

namespace zorbel {
namespace {

// For a launch that ends before the main window ever shows: a request for help, a command line
// we do not understand, or a start-up that cannot go on.
void hideForGood(QWidget* window) {
    // The first frame would otherwise show the window on the way out.
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    window->hide();
}

void leaveWithoutWindow(QWidget* window, int code) {
    hideForGood(window);
    QCoreApplication::exit(code);
}

// Everything the entry point creates before the root view; it lives as long as the engine's
// view, which is its parent.
class AppRuntime : public QObject {
public:
    explicit AppRuntime(engine::AppContext& context) : QObject(context.view()), _context(context) {}
    // The root view and everything under it go first: its controllers still use the settings and
    // preferences held here while they are torn down (a session open at quit is checkpointed).
    ~AppRuntime() override {
        _trackingTray.reset();  // it follows controllers that go with the root view
        delete _root;
        if (_restartRequested) {
            // What the next instance must find free goes before it starts: the lock and the
            // instance socket, and the tray icon (the shortcut went with the root view).
            _shell.reset();
            _tray.reset();
            _singleInstance.reset();
            startAgain();
        }
    }

    void start() {
        QWidget* window = _context.view()->window();
        _arguments = _context.arguments();
        const LaunchOptions options = LaunchOptions::parse(_arguments);
        if (options.help) {
            std::fputs(qPrintable(LaunchOptions::helpText()), stdout);
            std::fflush(stdout);
            leaveWithoutWindow(window, 0);
            return;
        }
        if (options.unknown) {
            std::fprintf(stderr, "zorbel: unknown option '%s' (zorbel --help lists the options)\n",
                         qPrintable(*options.unknown));
            leaveWithoutWindow(window, 2);
            return;
        }
        _window = std::make_unique<WindowService>(window);

        _singleInstance = std::make_unique<SingleInstance>(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        const auto request = options.toggle ? SingleInstance::Request::toggleTracking : SingleInstance::Request::show;
        // On Wayland the launcher hands this launch a token that lets a window take focus; it is
        // the running instance's window that should.
        SingleInstance::Role role = SingleInstance::Role::primary;
        try {
            role = _singleInstance->claim(request, qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        } catch (const InstanceUnreachableError& e) {
            // A toggle bound to a key has no screen of its own to say so; a plain launch does.
            if (!options.toggle) throw;
            std::fprintf(stderr, "zorbel: cannot toggle tracking: %s\n", e.what());
            leaveWithoutWindow(window, 1);
            return;
        }
        if (role == SingleInstance::Role::secondary) {
            // The running instance shows itself (or toggles tracking, staying where it is); this
            // one leaves without ever showing a window.
            _window->destroy();
            return;
        }
        // A restore chosen in the last run takes the database's place before anything looks at it.
        applyStagedRestore(AppBindings::defaultDatabasePath());
        // A database that is not ours to change is refused before anything can write to it or
        // replace the checkpoint a newer version may still need.
        AppDatabase::verifyCompatible(AppBindings::defaultDatabasePath());
        connect(_singleInstance.get(), &SingleInstance::showRequested, this, [this](const QString& activationToken) {
            _window->show();
            _window->focus(activationToken);
        });
        connect(_singleInstance.get(), &SingleInstance::toggleTrackingRequested, this, [this] { toggleTracking(); });

        _preferences = std::make_unique<PreferencesStore>(PreferencesStore::defaultFilePath());
        _settings = std::make_unique<SharedPrefsSettingsRepository>(*_preferences);
        _settings->seedFirstRunDefaultsIfNeeded();

        _autostart = std::make_unique<LaunchAtStartupAutostartService>();
        _autostart->setup();
        if (_settings->revokeUnconsentedAutostartIfNeeded()) _autostart->setEnabled(false);

        AppTheme::apply(*qApp);
        _tray = std::make_unique<TrayService>();
        _shell = std::make_unique<DesktopShell>(*_settings, *_window, *_tray, _context.assetsPath());

        const QString language = _settings->languageCode();

        auto bindings = std::make_unique<AppBindings>(*_settings, *_autostart, *_preferences, _context.messenger(),
                                                      _context.assetsPath(), AppBindings::defaultDatabasePath(),
                                                      [this] { restart(); });
        auto* root = new ZorbelApp(std::move(bindings), language, _context.view());
        _root = root;
        auto* layout = new QVBoxLayout(_context.view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        // Shown only now that the dark root view exists: shown before it, the window would
        // appear empty in the toolkit's light default colours for a few frames.
        _shell->initialize();
        ServiceRegistry& registry = root->registry();
        _trackingTray = std::make_unique<TrackingTray>(*_tray, registry.find<TrackingController>(),
                                                       registry.find<ProjectBoardController>(),
                                                       registry.find<LanguageSwitcher>());
        if (!_singleInstance->listenError().isEmpty())
            showUnreachable(registry.find<LanguageSwitcher>().localizations(), _singleInstance->listenError());
        // Asked for on the command line with no instance running: this one starts tracking.
        if (options.toggle) toggleTracking();
    }

private:
    // The same orderly end as a quit (the running session is checkpointed as the root view goes,
    // and the next start recovers it), then the program starts again once this one has let go
    // of everything a second instance would find taken.
    void restart() {
        _restartRequested = true;
        _window->destroy();
    }

    void startAgain() const {
        // A toggle asked of the first launch was answered by it; the new one only starts.
        QStringList arguments = _arguments;
        arguments.removeAll(QStringLiteral("--toggle"));
        if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
            std::fprintf(stderr, "zorbel: could not start again: start Zorbel to finish the restore\n");
        }
    }

    // Later launches would fail with nothing shown here: the user hears it from this one.
    void showUnreachable(const AppLocalizations& l10n, const QString& reason) {
        auto* box = new QMessageBox(QMessageBox::Warning, l10n.appTitle(), l10n.instanceUnreachable(reason),
                                    QMessageBox::Ok, _context.view()->window());
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }

    void toggleTracking() {
        if (!_root) return;
        startDetached(_root->registry().find<TrackingController>().toggle(), "toggling tracking on request");
    }

    engine::AppContext& _context;
    QStringList _arguments;
    bool _restartRequested = false;
    std::unique_ptr<WindowService> _window;
    std::unique_ptr<SingleInstance> _singleInstance;
    std::unique_ptr<PreferencesStore> _preferences;
    std::unique_ptr<SharedPrefsSettingsRepository> _settings;
    std::unique_ptr<LaunchAtStartupAutostartService> _autostart;
    std::unique_ptr<TrayService> _tray;
    std::unique_ptr<DesktopShell> _shell;
    std::unique_ptr<TrackingTray> _trackingTray;
    QPointer<ZorbelApp> _root;
};

}  // namespace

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
    const AppLocalizations& l10n =
        lookupAppLocalizations(resolveAppLanguage(setting, QLocale::system().uiLanguages()));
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
