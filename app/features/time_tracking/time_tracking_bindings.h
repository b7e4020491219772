#pragma once

namespace zorbel {

class Clock;
class PreferencesStore;
class Scheduler;
class ServiceRegistry;

// Registers the checkpoint store on `preferences` and the tracking controller, built at its first
// lookup. The controller needs the session store, the settings and the idle detector registered
// by then.
void registerTimeTracking(ServiceRegistry& registry, PreferencesStore& preferences, const Clock& clock,
                          Scheduler& scheduler);

}  // namespace zorbel
