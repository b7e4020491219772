/*
 * Sets up a segmented control with one segment per period and reports the picked segment to a
 * callback as a StatsPeriod.
 */
#include "features/statistics/presentation/period_selector.h"

#include "core/l10n/app_localizations.h"

namespace zorbel {

// In the order of StatsPeriod, so a segment's index is its period.
PeriodSelector::PeriodSelector(const AppLocalizations& l10n, std::function<void(StatsPeriod)> choose, QWidget* parent)
    : SegmentedControl({{l10n.periodDay(), QStringLiteral("daySegment")},
                        {l10n.periodWeek(), QStringLiteral("weekSegment")},
                        {l10n.periodMonth(), QStringLiteral("monthSegment")}},
                       Frame::glass, parent) {
    setObjectName(QStringLiteral("periodSelector"));
    // The index is cast without a range check, so a new segment needs an enumerator at the same
    // position. The callback must not be empty.
    connect(this, &SegmentedControl::picked, this,
            [choose = std::move(choose)](int index) { choose(static_cast<StatsPeriod>(index)); });
}

}  // namespace zorbel
