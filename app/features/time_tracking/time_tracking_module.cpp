/*
 * Builds the tracking parts in the order the struct declares them: the controller takes the
 * finished `checkpoints`, and `timeAway` takes the controller once `initialised` has handled it.
 * Destruction runs in reverse, so the notifier goes before the controller it refers to.
 */
#include "features/time_tracking/time_tracking_module.h"

namespace zorbel {

TimeTrackingModule::TimeTrackingModule(PreferencesStore& preferences, SessionRepository& sessions, IdleDetector& idle,
                                       SettingsRepository& settings, Notifier& notifications, const Clock& clock,
                                       Scheduler& scheduler)
    : checkpoints(preferences),
      controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings, checkpoints,
                 IsSessionStored(sessions), clock, scheduler),
      timeAway(initialised(controller), notifications) {}

}  // namespace zorbel
