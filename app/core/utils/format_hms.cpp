#include "core/utils/format_hms.h"

#include <cstdint>
#include <iterator>

namespace zorbel {

QString formatHms(Duration duration) {
    const std::int64_t micros = duration.count();
    // The magnitude in unsigned arithmetic, so even the most negative duration has one.
    const std::uint64_t magnitude = micros < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(micros)
                                               : static_cast<std::uint64_t>(micros);
    const std::uint64_t totalSeconds = magnitude / 1'000'000;
    const std::uint64_t hours = totalSeconds / 3600;
    const std::uint64_t minutes = totalSeconds / 60 % 60;
    const std::uint64_t seconds = totalSeconds % 60;

    // Written right to left into a buffer: this runs for every ticking label each second, and
    // three QString::arg calls showed in the tick's profile.
    char16_t buffer[32];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* p = end;
    const auto twoDigits = [&p](std::uint64_t value) {
        *--p = static_cast<char16_t>(u'0' + value % 10);
        *--p = static_cast<char16_t>(u'0' + value / 10);
    };
    twoDigits(seconds);
    *--p = u':';
    twoDigits(minutes);
    *--p = u':';
    std::uint64_t rest = hours;
    do {
        *--p = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (hours < 10) *--p = u'0';
    if (micros < 0 && totalSeconds > 0) *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

}  // namespace zorbel
