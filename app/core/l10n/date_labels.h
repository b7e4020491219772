#pragma once

#include <QLocale>
#include <QString>

#include "core/utils/date_time.h"

namespace zorbel {

// Date texts of the statistics screen, built from the locale's own month and weekday names;
// only the order of day and month is taken from the locale's short date format.
namespace DateLabels {

// Skeleton "E": Mon, lun.
QString weekdayShort(const LocalDate& date, const QLocale& locale);
// Skeleton "MMMd": Dec 14, 14 déc.
QString monthDay(const LocalDate& date, const QLocale& locale);
// Pattern "EEEE d MMMM": Monday 14 December, lundi 14 décembre.
QString weekdayDayMonth(const LocalDate& date, const QLocale& locale);
// Skeleton "yMMMM": December 2026, décembre 2026.
QString monthYear(const LocalDate& date, const QLocale& locale);

}  // namespace DateLabels
}  // namespace zorbel
