#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QtGlobal>

#include "core/utils/date_time.h"

namespace zorbel {

// Whole minutes away as the user counts them; a stretch is never shown as zero minutes.
inline qint64 minutesAway(Duration idle) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(idle).count();
    return std::max<qint64>(1, std::llround(minutes));
}

}  // namespace zorbel
