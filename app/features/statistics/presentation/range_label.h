#pragma once

#include <QLocale>
#include <QString>

#include "features/statistics/domain/period_stats.h"

namespace zorbel {

// The period the figures cover, as the page's navigation and the breakdown's heading both show it:
// "Monday 14 December", "Dec 14 – Dec 20" or "December 2026", in the locale's language.
QString rangeLabel(const PeriodStats& stats, const QLocale& locale);

}  // namespace zorbel
