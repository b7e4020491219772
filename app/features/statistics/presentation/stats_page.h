#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QLocale>
#include <QWidget>

#include "features/sessions/domain/session_repository.h"
#include "features/statistics/domain/period_stats.h"

namespace zorbel {

class AppLocalizations;
class FileDialogService;
class ProjectsController;
class StatsController;
class UnfinishedWrites;

// The statistics screen: period kind, navigation between periods, project filter, the chart and
// cards of the period, its time per project or task, and the heatmap of the last 53 weeks. It holds no state; every
// region follows the controller value it shows.
class StatsPage : public QWidget {
    Q_OBJECT
public:
    StatsPage(const AppLocalizations& l10n, StatsController& stats, ProjectsController& projects,
              FileDialogService& dialogs, std::function<void()> back, UnfinishedWrites* unfinished = nullptr,
              QWidget* parent = nullptr);

Q_SIGNALS:
    // The sessions behind the figures shown: the period's span and the project filter.
    void historyRequested(DateTime from, DateTime to, std::optional<std::int64_t> projectFilter,
                          ComputerFilter computer);
};

}  // namespace zorbel
