#pragma once

#include <functional>

#include "core/widgets/segmented_control.h"
#include "features/statistics/domain/stats_period.h"

namespace zorbel {

class AppLocalizations;

// Three equal segments, Day, Week and Month, on a glass panel; the chosen one is filled white.
class PeriodSelector : public SegmentedControl {
    Q_OBJECT
public:
    PeriodSelector(const AppLocalizations& l10n, std::function<void(StatsPeriod)> choose, QWidget* parent = nullptr);

    void setPeriod(StatsPeriod period) { setCurrentIndex(static_cast<int>(period)); }
};

}  // namespace zorbel
