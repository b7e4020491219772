#pragma once

#include <cstdint>
#include <optional>

#include "core/utils/date_time.h"

namespace zorbel {

class Navigator;

// Every way from one screen to another. Screens only say what the user asked for; which screen
// answers, and with which controllers, is decided here. Each screen's controllers are looked up
// as it is built and disposed when it closes.
void openProjectBoard(Navigator& navigator);
void openStatistics(Navigator& navigator);
void openSettings(Navigator& navigator);
// The sessions of [from, to) with that project filter.
void openHistory(Navigator& navigator, DateTime from, DateTime to, std::optional<std::int64_t> projectFilter);

}  // namespace zorbel
