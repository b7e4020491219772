#pragma once

namespace zorbel {

class AppDatabase;
class Clock;
class ServiceRegistry;

// Registers the session store and its change announcement, on `database`.
void registerSessions(ServiceRegistry& registry, AppDatabase& database, const Clock& clock);

}  // namespace zorbel
