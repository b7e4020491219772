#pragma once

namespace zorbel {

// The kinds of period the statistics show; a period is always a whole calendar unit.
enum class StatsPeriod { day, week, month };

}  // namespace zorbel
