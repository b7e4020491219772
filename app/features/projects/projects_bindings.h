#pragma once

namespace zorbel {

class Clock;
class ServiceRegistry;

// Registers the project board's controller, built at its first lookup (the tracker screen's
// board section, so it lives as long as the program). Needs the project, task and session
// repositories and the tracking controller registered first.
void registerProjectBoard(ServiceRegistry& registry, const Clock& clock);

}  // namespace zorbel
