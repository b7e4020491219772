/*
 * Formats the magnitude of a duration in whole seconds and adds the sign last, so the single
 * fields are never negative.
 */
#include "core/utils/format_hms.h"

#include <cstdint>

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

    const QChar zero(u'0');
    QString text =
        QStringLiteral("%1:%2:%3").arg(hours, 2, 10, zero).arg(minutes, 2, 10, zero).arg(seconds, 2, 10, zero);
    // Less than a second below zero prints as 00:00:00 without a sign: -500000 microseconds has
    // totalSeconds 0, while -5000000 gives -00:00:05.
    if (micros < 0 && totalSeconds > 0) text.prepend(u'-');
    return text;
}

}  // namespace zorbel
