#pragma once

#include <algorithm>
#include <vector>

#include <QCollator>
#include <QLocale>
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

// Projects or tasks as a person sorts names: "Task 2" before "Task 10", in the user's language,
// ties in their present order. Every list the user picks a name from is in this order.
template <typename T> void sortByName(std::vector<T>& items) {
    // The "C" locale of a bare environment compares code units; English sorts as its speakers do.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&collator](const T& a, const T& b) { return collator.compare(a.name, b.name) < 0; });
}

}  // namespace zorbel
