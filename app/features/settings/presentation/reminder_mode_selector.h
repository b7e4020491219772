#pragma once

#include <functional>

#include "core/widgets/segmented_control.h"
#include "features/settings/domain/reminder_mode.h"

namespace zorbel {

class AppLocalizations;

// Three equal segments, Off, 20-20-20 and Pomodoro; the current mode's is filled. Choosing a
// segment, the filled one included, hands its mode to `choose`; the segments then show whatever
// mode they are told next.
class ReminderModeSelector : public SegmentedControl {
    Q_OBJECT
public:
    ReminderModeSelector(const AppLocalizations& l10n, std::function<void(ReminderMode)> choose,
                         QWidget* parent = nullptr);

    void setMode(ReminderMode mode) { setCurrentIndex(static_cast<int>(mode)); }
};

}  // namespace zorbel
