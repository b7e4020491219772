#pragma once

#include "core/utils/qcoro_task.h"

namespace zorbel {

// The reminder chime. Nothing it does fails its caller.
class ReminderSound {
public:
    virtual ~ReminderSound() = default;
    // Completes once playback has started; a reminder that comes while the sound still plays
    // starts it over.
    virtual QCoro::Task<void> playReminder() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

}  // namespace zorbel
