#pragma once

#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "features/time_tracking/presentation/time_away_notifier.h"

namespace zorbel {

// Tracking: the controller with its checkpoint, and the notice that offers time away while the
// window is hidden. The controller recovers a session left by a crash as it is built, before
// anything reads today's total.
struct TimeTrackingModule {
    TimeTrackingModule(PreferencesStore& preferences, SessionRepository& sessions, IdleDetector& idle,
                       SettingsRepository& settings, Notifier& notifications, const Clock& clock, Scheduler& scheduler);

    SharedPrefsSessionCheckpointStore checkpoints;
    TrackingController controller;
    TimeAwayNotifier timeAway;
};

}  // namespace zorbel
