// The per-second tick path and the checkpoint write, measured in isolation.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "engine/channel_contract.h"
#include "engine/method_channel.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "features/time_tracking/domain/session_timeline.h"
#include "manual_time.h"
#include "tracking_fakes.h"

namespace {

using namespace zorbel;
using namespace std::chrono_literals;

void BM_TimelineObserve(benchmark::State& state) {
    ClockReading now{DateTime::fromMillisSinceEpoch(0), 0s, 0s};
    SessionTimeline timeline(now, 300s);
    for (auto _ : state) {
        now = {now.wall + 1s, now.monotonic + 1s, now.boottime + 1s};
        timeline.observe(now, false, 0s);
        benchmark::DoNotOptimize(timeline.active());
    }
}
BENCHMARK(BM_TimelineObserve);

const DateTime kStart = DateTime::fromMillisSinceEpoch(1'773'129'600'000);

// A running controller in virtual time over the given idle detector.
struct TrackingRig {
    explicit TrackingRig(IdleDetector& idle)
        : controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings, checkpoints,
                     IsSessionStored(sessions), clock, scheduler) {
        startDetached(controller.toggle(), "start");
    }
    testing::ManualClock clock{kStart};
    testing::ManualScheduler scheduler{clock};
    testing::MemorySessionRepository sessions;
    testing::FakeSettings settings;
    testing::MemoryCheckpointStore checkpoints;
    TrackingController controller;
};

// One tick of the controller: idle query answered at once, observation, published values; every
// tenth tick also writes a checkpoint (in memory here, see BM_CheckpointWrite for the file).
void BM_ControllerTickImmediateIdle(benchmark::State& state) {
    testing::ScriptedIdleDetector idle;
    TrackingRig rig(idle);
    for (auto _ : state) rig.scheduler.advance(1s);
    state.counters["checkpoints"] = rig.checkpoints.saves;
}
BENCHMARK(BM_ControllerTickImmediateIdle);

// The same tick with the real detector: the poll goes through the messenger to a host-side
// handler and back through the event loop.
void BM_ControllerTickOverIdleChannel(benchmark::State& state) {
    auto [appEnd, hostEnd] = engine::BinaryMessenger::createPair();
    engine::MethodChannel host(*hostEnd, engine::contract::kIdleChannel);
    host.setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) { result.success(0.5); });
    MethodChannelIdleDetector idle(*appEnd);
    TrackingRig rig(idle);
    // Every tick publishes a new running time (zero at the first tick after midnight), so the
    // loop waits for that count rather than for a time that a day rollover would never reach.
    long published = 0;
    QObject::connect(&rig.controller, &TrackingController::activeElapsedChanged, [&published] { ++published; });
    for (auto _ : state) {
        const long before = published;
        rig.scheduler.advance(1s);
        while (published == before) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ControllerTickOverIdleChannel);

// One checkpoint to the preferences file, flushed to disk as the controller does every 10 s.
void BM_CheckpointWrite(benchmark::State& state) {
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    // A realistic file: the settings live beside the checkpoint.
    for (const char* key : {"idle_threshold_sec", "daily_goal_minutes", "reminder_mode", "eye_rest_interval_min",
                            "pomodoro_work_min", "pomodoro_break_min", "weekly_report_enabled", "language_code"})
        preferences.setInt(QString::fromLatin1(key), 1);
    SharedPrefsSessionCheckpointStore store(preferences);
    SessionCheckpoint checkpoint{kStart, kStart, 0s, 0s, 3, 4};
    for (auto _ : state) {
        checkpoint.updatedAt = checkpoint.updatedAt + 10s;
        checkpoint.activeDuration += 10s;
        store.saveNow(checkpoint);
    }
}
BENCHMARK(BM_CheckpointWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
