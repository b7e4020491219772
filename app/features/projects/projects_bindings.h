#pragma once

namespace zorbel {

class Clock;
class ServiceRegistry;

class AppDatabase;

// Registers the project and task stores on `database`, the list of active projects, and the
// project board's controller, built at its first lookup (the tracker screen's board section, so
// it lives as long as the program). The board needs the session store and the tracking controller
// registered first.
void registerProjects(ServiceRegistry& registry, AppDatabase& database, const Clock& clock);

}  // namespace zorbel
