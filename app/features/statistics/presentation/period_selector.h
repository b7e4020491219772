#pragma once

#include <functional>

#include <QWidget>

#include "features/statistics/domain/stats_period.h"

class QPushButton;

namespace zorbel {

class AppLocalizations;

// Three equal segments, Day, Week and Month, on a glass panel; the chosen one is filled white.
class PeriodSelector : public QWidget {
    Q_OBJECT
public:
    PeriodSelector(const AppLocalizations& l10n, std::function<void(StatsPeriod)> choose, QWidget* parent = nullptr);

    void setPeriod(StatsPeriod period);

private:
    QPushButton* _segments[3];
    StatsPeriod _period = StatsPeriod::day;
    bool _syncing = false;
};

}  // namespace zorbel
