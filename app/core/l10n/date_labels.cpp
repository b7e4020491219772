/*
 * Puts together date texts from a locale's names and plain digits. Word order is fixed in each
 * function except monthDay(), which asks dayBeforeMonth().
 */
#include "core/l10n/date_labels.h"

namespace zorbel::DateLabels {
namespace {

// Compares where the first d and the first M stand. "dd/MM/yyyy" gives 0 and 3, so the day leads;
// "M/d/yy" gives 2 and 0, so the month does. A missing letter gives -1 and puts the month first.
bool dayBeforeMonth(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month;
}

}  // namespace

QString weekdayShort(const LocalDate& date, const QLocale& locale) {
    return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

QString monthDay(const LocalDate& date, const QLocale& locale) {
    const QString month = locale.monthName(date.month, QLocale::ShortFormat);
    const QString day = QString::number(date.day);
    return dayBeforeMonth(locale) ? day + QLatin1Char(' ') + month : month + QLatin1Char(' ') + day;
}

QString weekdayDayMonth(const LocalDate& date, const QLocale& locale) {
    return QStringLiteral("%1 %2 %3")
        .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat), QString::number(date.day),
             locale.monthName(date.month, QLocale::LongFormat));
}

QString monthYear(const LocalDate& date, const QLocale& locale) {
    // The standalone form matters in languages where a month name changes when a day precedes it.
    return locale.standaloneMonthName(date.month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(date.year);
}

}  // namespace zorbel::DateLabels
