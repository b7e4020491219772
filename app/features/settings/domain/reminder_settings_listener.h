#pragma once

namespace zorbel {

// Told when a break reminder setting (mode, interval, Pomodoro lengths) has been stored, so the
// running reminders follow it at once. The break reminders register themselves under this
// interface; the settings screen calls it when it finds one in the registry.
class ReminderSettingsListener {
public:
    virtual ~ReminderSettingsListener() = default;
    virtual void applySettingsChange() = 0;
};

}  // namespace zorbel
