// Runs the real tracking controller against a real preferences file (settings and checkpoint)
// and a real database file, so a test can kill it with SIGKILL and let a fresh process recover
// what it left on disk.
//
//   tracking_probe track   <preferences.ini> <zorbel.sqlite> <project id>
//       starts tracking the project, prints "started <ms since epoch>" and runs until killed
//   tracking_probe recover <preferences.ini> <zorbel.sqlite>
//       builds the controller (which recovers a pending checkpoint), waits for it, and exits
//       (with 1 when it has not finished within a minute)
//
// The idle channel is served in-process the way the host serves it (always 0 s since the last
// input), so the controller's poll goes through the real detector and messenger.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "database/app_database.h"
#include "engine/channel_contract.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"

using namespace zorbel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args[1] != QLatin1String("track") && args[1] != QLatin1String("recover"))) {
        std::fprintf(stderr, "usage: tracking_probe track|recover <preferences.ini> <zorbel.sqlite> [project]\n");
        return 2;
    }

    auto [appEnd, hostEnd] = engine::BinaryMessenger::createPair();
    engine::MethodChannel idleHost(*hostEnd, engine::contract::kIdleChannel);
    idleHost.setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) { result.success(0.0); });
    engine::EventChannel powerHost(*hostEnd, engine::contract::kPowerChannel);
    powerHost.setStreamHandler({});

    PreferencesStore preferences(args[2]);
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    SystemClock clock;
    AppDatabase database(args[3]);
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(database), clock);
    MethodChannelIdleDetector idle(*appEnd);
    SharedPrefsSettingsRepository settings(preferences);
    QtScheduler scheduler;
    TrackingController controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings,
                                  checkpoints, IsSessionStored(sessions), clock, scheduler);
    controller.onInit();

    if (args[1] == QLatin1String("recover")) {
        // Recovery ends by clearing the checkpoint. A recovery still under way after a minute (a
        // loaded machine runs sanitized builds slowly) is a failure the test must see, not an exit
        // that looks like a recovery that stored nothing.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (!preferences.contains(QString::fromLatin1(SharedPrefsSessionCheckpointStore::kStartedAtKey)))
                app.quit();
        });
        poll.start(20);
        QTimer::singleShot(60'000, &app, [&app] {
            std::fprintf(stderr, "the recovery did not finish within a minute\n");
            app.exit(1);
        });
        return app.exec();
    }
    const DateTime started = clock.now();
    startDetached(controller.playTarget(args.value(4).toLongLong(), std::nullopt), "start tracking");
    std::printf("started %lld\n", static_cast<long long>(started.millisSinceEpochFloor()));
    std::fflush(stdout);
    return app.exec();
}
