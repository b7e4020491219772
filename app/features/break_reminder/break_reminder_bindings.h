#pragma once

#include <QString>

namespace zorbel {

class Scheduler;
class ServiceRegistry;

// Registers the reminder sound (from `assetsPath`) and the break reminders, built now: building
// them builds the tracking controller they follow, so that must be registered first.
void registerBreakReminders(ServiceRegistry& registry, const QString& assetsPath, Scheduler& scheduler);

}  // namespace zorbel
