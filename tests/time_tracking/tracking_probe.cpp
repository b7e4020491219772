// Runs the real tracking controller against a real preferences file (settings and checkpoint)
// and a sessions file, so a test can kill it with SIGKILL and let a fresh process recover what
// it left on disk.
//
//   tracking_probe track   <preferences.ini> <sessions.txt> <project id>
//       starts tracking the project, prints "started <ms since epoch>" and runs until killed
//   tracking_probe recover <preferences.ini> <sessions.txt>
//       builds the controller (which recovers a pending checkpoint) and exits
//
// The idle channel is served in-process the way the host serves it (always 0 s since the last
// input), so the controller's poll goes through the real detector and messenger.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "features/break_reminder/data/local_notification.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "features/time_tracking/presentation/tracking_controller.h"
#include "tracking_fakes.h"

namespace {

using namespace zorbel;

// One line per stored session: started_ms ended_ms active_ms idle_ms project task ("-" for none).
class FileSessionRepository final : public SessionRepository {
public:
    explicit FileSessionRepository(QString path) : _path(std::move(path)) {}

    QCoro::Task<void> saveSession(WorkSession s) override {
        QFile file(_path);
        if (!file.open(QIODevice::Append | QIODevice::Text)) throw std::runtime_error("cannot open the sessions file");
        const auto id = [](std::optional<std::int64_t> v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QTextStream(&file) << s.startedAt.millisSinceEpochFloor() << ' ' << s.endedAt->millisSinceEpochFloor() << ' '
                           << truncatedMillis(s.activeDuration) << ' ' << truncatedMillis(s.idleDuration) << ' '
                           << id(s.projectId) << ' ' << id(s.taskId) << '\n';
        co_return;
    }
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime, DateTime) override { co_return {}; }
    QCoro::Task<Duration> activeDurationForDay(DateTime) override { co_return Duration::zero(); }

private:
    QString _path;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args[1] != QLatin1String("track") && args[1] != QLatin1String("recover"))) {
        std::fprintf(stderr, "usage: tracking_probe track|recover <preferences.ini> <sessions.txt> [project]\n");
        return 2;
    }

    auto [appEnd, hostEnd] = engine::BinaryMessenger::createPair();
    engine::MethodChannel idleHost(*hostEnd, MethodChannelIdleDetector::kIdleChannelName);
    idleHost.setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) { result.success(0.0); });
    engine::EventChannel powerHost(*hostEnd, MethodChannelIdleDetector::kPowerChannelName);
    powerHost.setStreamHandler({});

    PreferencesStore preferences(args[2]);
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    FileSessionRepository sessions(args[3]);
    MethodChannelIdleDetector idle(*appEnd);
    SharedPrefsSettingsRepository settings(preferences);
    LocalNotification notifications(QString{});
    SystemClock clock;
    QtScheduler scheduler;
    TrackingController controller(sessions, idle, settings, notifications, checkpoints, clock, scheduler);
    controller.onInit();

    if (args[1] == QLatin1String("recover")) {
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
        return app.exec();
    }
    const DateTime started = clock.now();
    startDetached(controller.playTarget(args.value(4).toLongLong(), std::nullopt), "start tracking");
    std::printf("started %lld\n", static_cast<long long>(started.millisSinceEpochFloor()));
    std::fflush(stdout);
    return app.exec();
}
