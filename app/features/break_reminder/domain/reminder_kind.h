#pragma once

namespace zorbel {

// Which reminder falls due: the look away of the eye-rest cycle, or the start of a Pomodoro
// break or focus phase.
enum class ReminderKind { eyeRest, breakStart, focusStart };

}  // namespace zorbel
