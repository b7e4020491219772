#include "features/settings/presentation/reminder_mode_selector.h"

#include "core/l10n/app_localizations.h"

namespace zorbel {
namespace {

// In the order of ReminderMode, so a segment's index is its mode. Each says which setting it is
// part of: a lone "Off" would not.
QList<SegmentedControl::Segment> modeSegments(const AppLocalizations& l10n) {
    QList<SegmentedControl::Segment> segments;
    for (const auto& [label, name] :
         {std::pair{l10n.reminderOff(), "offSegment"}, std::pair{l10n.reminderEyeRest(), "eyeRestSegment"},
          std::pair{l10n.reminderPomodoro(), "pomodoroSegment"}}) {
        segments.append({label, QLatin1String(name), l10n.settingPart(l10n.breakReminder(), label)});
    }
    return segments;
}

}  // namespace

ReminderModeSelector::ReminderModeSelector(const AppLocalizations& l10n, std::function<void(ReminderMode)> choose,
                                           QWidget* parent)
    : SegmentedControl(modeSegments(l10n), Frame::field, parent) {
    setObjectName(QStringLiteral("reminderModeSelector"));
    connect(this, &SegmentedControl::picked, this,
            [choose = std::move(choose)](int index) { choose(static_cast<ReminderMode>(index)); });
}

}  // namespace zorbel
