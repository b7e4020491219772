#pragma once

#include <functional>

#include <QLocale>
#include <QWidget>

#include "features/statistics/domain/period_stats.h"

namespace zorbel {

class AppLocalizations;
class ProjectsController;
class StatsController;

// The statistics screen: period kind, navigation between periods, project filter, the chart and
// cards of the period, and the heatmap of the last 53 weeks. It holds no state; every region
// follows the controller value it shows.
class StatsPage : public QWidget {
    Q_OBJECT
public:
    StatsPage(const AppLocalizations& l10n, StatsController& stats, ProjectsController& projects,
              std::function<void()> back, QWidget* parent = nullptr);

    // "Monday 14 December", "Dec 14 – Dec 20" or "December 2026", in the locale's language.
    static QString _rangeLabel(const PeriodStats& stats, const QLocale& locale);
};

// Pushes the statistics screen onto the navigator that shows `from`; its controllers are built
// now and disposed when it closes.
void openStatsPage(QWidget& from);

}  // namespace zorbel
