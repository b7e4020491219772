#pragma once

#include <QByteArray>
#include <QString>

#include "features/statistics/domain/period_breakdown.h"

namespace zorbel {

class AppLocalizations;

// The words and numbers of the time-per-project split, shared by the panel, the clipboard text
// and the exported file so that all three say the same.
namespace breakdown_summary {

// "No project" / "No task" for the rows without one.
QString projectName(const ProjectShare& share, const AppLocalizations& l10n);
QString taskName(const TaskShare& share, const AppLocalizations& l10n);
// `part` as a whole percentage of `total`, rounded to the nearest; 0 when total is.
int sharePercent(Duration part, Duration total);
// "02:15:00 (45 %)"
QString timeAndShare(Duration part, Duration total);
// The heading, then one "name — 02:15:00 (45 %)" line a row, tasks indented under their project.
QString text(const PeriodBreakdown& breakdown, const QString& heading, const AppLocalizations& l10n);
// UTF-8 CSV with a header, one line per project and one per task, dates in ISO form and hours
// with two decimals and a dot whatever the language. `period_end` is the period's last day.
QByteArray csv(const PeriodBreakdown& breakdown, const AppLocalizations& l10n);

}  // namespace breakdown_summary
}  // namespace zorbel
