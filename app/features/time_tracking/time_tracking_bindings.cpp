/*
 * Wires time tracking into the service registry. The checkpoint store is created at once, while
 * the controller comes from a factory that looks up its collaborators only when it runs, so they
 * may be registered after this call.
 */
#include "features/time_tracking/time_tracking_bindings.h"

#include <memory>

#include "core/di/service_registry.h"
#include "core/platform/idle_detector.h"
#include "features/sessions/domain/session_repository.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"

namespace zorbel {

void registerTimeTracking(ServiceRegistry& registry, PreferencesStore& preferences, const Clock& clock,
                          Scheduler& scheduler) {
    registry.put<SessionCheckpointStore>(std::make_unique<SharedPrefsSessionCheckpointStore>(preferences));
    // The lambda holds the registry, the clock and the scheduler by reference: they must still
    // exist whenever the factory runs, not just during registration.
    registry.putFactory<TrackingController>([&registry, &clock, &scheduler] {
        auto& sessions = registry.find<SessionRepository>();
        return std::make_unique<TrackingController>(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock),
                                                    registry.find<IdleDetector>(), registry.find<SettingsRepository>(),
                                                    registry.find<SessionCheckpointStore>(), IsSessionStored(sessions),
                                                    clock, scheduler);
    });
}

}  // namespace zorbel
