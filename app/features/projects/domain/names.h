#pragma once

#include <QString>

namespace zorbel {

// Project and task names hold at most this many characters (UTF-16 units, as a text field counts
// them). Every name the program shows, sends to a terminal or on the bus is one of these, so a
// status with two names stays a few kilobytes whatever a database holds.
inline constexpr qsizetype kMaxNameLength = 200;

// `name` cut to the longest name allowed, never between the two halves of a character outside
// the Basic Multilingual Plane.
inline QString cappedName(QString name) {
    if (name.size() <= kMaxNameLength) return name;
    qsizetype end = kMaxNameLength;
    if (name.at(end - 1).isHighSurrogate()) --end;
    name.truncate(end);
    return name;
}

}  // namespace zorbel
