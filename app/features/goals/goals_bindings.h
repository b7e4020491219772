#pragma once

namespace zorbel {

class Clock;
class PreferencesStore;
class ServiceRegistry;

// Registers the weekly summary, built at its first lookup; it remembers in `preferences` which
// week it last summed up. Needs the settings, the statistics store and the notifications.
void registerGoals(ServiceRegistry& registry, PreferencesStore& preferences, const Clock& clock);

}  // namespace zorbel
