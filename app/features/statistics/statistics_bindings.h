#pragma once

namespace zorbel {

class Clock;
class ServiceRegistry;

// Registers the statistics and what its screen reads: the aggregation (permanent, the weekly
// summary uses it too), and the statistics controller, built by the statistics screen and disposed
// with it. Needs the session store registered first.
void registerStatistics(ServiceRegistry& registry, const Clock& clock);

}  // namespace zorbel
