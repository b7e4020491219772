#pragma once

namespace zorbel {

// The Pomodoro cycle's current phase (the order is part of the contract); `none` outside Pomodoro
// mode or while tracking is stopped.
enum class PomodoroPhase { none, work, breakTime };

}  // namespace zorbel
