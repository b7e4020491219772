// CPU time that tracking costs the process, measured over real seconds and scaled to an hour.
//
//   tracking_cpu_hour [seconds]    (default 60; run under tests/support/test-env.sh for an X server)
//
// The controller runs with the system clock and Qt timers, the real idle detector over the idle
// channel, and the real checkpoint store on a preferences file. The host side of the idle channel
// answers from the X server's screensaver extension, as the host does on Linux (0 s without an X
// server). First the idle process is measured for the same time, then the tracking one.

#include <cstdio>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "engine/channel_contract.h"
#include "engine/method_channel.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "tracking_fakes.h"

namespace {

using namespace zorbel;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void runFor(int seconds) {
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

// X idle time in seconds, one round trip to the server per query.
class XIdleSource {
public:
    XIdleSource() {
        _connection = xcb_connect(nullptr, &_screenNumber);
        if (xcb_connection_has_error(_connection)) return;
        const xcb_setup_t* setup = xcb_get_setup(_connection);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < _screenNumber; ++i) xcb_screen_next(&it);
        _root = it.data->root;
        _ok = true;
    }
    ~XIdleSource() { xcb_disconnect(_connection); }
    bool ok() const { return _ok; }
    double idleSeconds() {
        if (!_ok) return 0.0;
        auto cookie = xcb_screensaver_query_info(_connection, _root);
        xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(_connection, cookie, nullptr);
        if (!reply) return 0.0;
        const double seconds = reply->ms_since_user_input / 1000.0;
        free(reply);
        return seconds;
    }

private:
    xcb_connection_t* _connection = nullptr;
    int _screenNumber = 0;
    xcb_window_t _root = 0;
    bool _ok = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;

    auto [appEnd, hostEnd] = engine::BinaryMessenger::createPair();
    XIdleSource xIdle;
    int queries = 0;
    engine::MethodChannel idleHost(*hostEnd, engine::contract::kIdleChannel);
    idleHost.setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult result) {
        ++queries;
        result.success(xIdle.idleSeconds());
    });

    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    testing::MemorySessionRepository sessions;
    SharedPrefsSettingsRepository settings(preferences);
    MethodChannelIdleDetector idle(*appEnd);
    SystemClock clock;
    QtScheduler scheduler;
    TrackingController controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings,
                                  checkpoints, IsSessionStored(sessions), clock, scheduler);
    controller.onInit();

    const double idleStart = cpuSeconds();
    runFor(seconds);
    const double idleCpu = cpuSeconds() - idleStart;

    startDetached(controller.toggle(), "start");
    const double trackingStart = cpuSeconds();
    runFor(seconds);
    const double trackingCpu = cpuSeconds() - trackingStart;

    const double scale = 3600.0 / seconds;
    std::printf("idle source: %s\n", xIdle.ok() ? "X screensaver extension" : "none (0 s)");
    std::printf("measured over %d s each; idle queries answered: %d\n", seconds, queries);
    std::printf("process CPU, not tracking: %.3f s -> %.2f s per hour\n", idleCpu, idleCpu * scale);
    std::printf("process CPU, tracking:     %.3f s -> %.2f s per hour\n", trackingCpu, trackingCpu * scale);
    std::printf("tracking costs:            %.2f s of CPU per hour (%.3f %% of one core)\n",
                (trackingCpu - idleCpu) * scale, (trackingCpu - idleCpu) / seconds * 100.0);
    return 0;
}
