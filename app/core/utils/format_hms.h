#pragma once

#include <QString>

#include "core/utils/date_time.h"

namespace zorbel {

// The one duration format of the interface: "HH:MM:SS", hours not wrapped at 24 (100 hours read
// 100:00:00), fractions of a second dropped. A negative duration keeps its sign in front
// ("-00:00:05") instead of printing negative fields.
QString formatHms(Duration duration);

}  // namespace zorbel
