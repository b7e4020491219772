#pragma once

namespace zorbel {

// The Pomodoro cycle's current phase; the order is part of the contract.
enum class PomodoroPhase { none, work, breakTime };

}  // namespace zorbel
