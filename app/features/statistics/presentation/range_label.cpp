#include "features/statistics/presentation/range_label.h"

#include "core/l10n/date_labels.h"

namespace zorbel {

QString rangeLabel(const PeriodStats& stats, const QLocale& locale) {
    const LocalDate start = stats.start.localDate();
    switch (stats.period) {
    case StatsPeriod::day: return DateLabels::weekdayDayMonth(start, locale);
    case StatsPeriod::week: {
        // The last day of the week is the calendar day before the next week's Monday.
        const LocalDate last = stats.end.localDate().addDays(-1);
        return DateLabels::monthDay(start, locale) + QStringLiteral(" – ") + DateLabels::monthDay(last, locale);
    }
    case StatsPeriod::month: return DateLabels::monthYear(start, locale);
    }
    return {};
}

}  // namespace zorbel
