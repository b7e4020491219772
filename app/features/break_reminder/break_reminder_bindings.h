#pragma once

#include <QString>

namespace zorbel {

class Scheduler;
class ServiceRegistry;

// Registers the reminder sound (from `assetsPath`), the break reminders, built now, and what words
// them as notifications. Building the reminders builds the tracking controller they follow, so
// that and the notifications must be registered first.
void registerBreakReminders(ServiceRegistry& registry, const QString& assetsPath, Scheduler& scheduler);

}  // namespace zorbel
