#include "features/settings/presentation/reminder_mode_selector.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"

namespace zorbel {

ReminderModeSelector::ReminderModeSelector(const AppLocalizations& l10n, std::function<void(ReminderMode)> choose,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reminderModeSelector"));
    setStyleSheet(QStringLiteral("#reminderModeSelector { background: #14FFFFFF; border: 1px solid #1FFFFFFF; "
                                 "border-radius: 14px; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    const struct {
        ReminderMode mode;
        QString label;
        const char* name;
    } segments[] = {{ReminderMode::off, l10n.reminderOff(), "offSegment"},
                    {ReminderMode::eyeRest, l10n.reminderEyeRest(), "eyeRestSegment"},
                    {ReminderMode::pomodoro, l10n.reminderPomodoro(), "pomodoroSegment"}};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        auto* button = new QPushButton(segments[i].label, this);
        button->setObjectName(QLatin1String(segments[i].name));
        button->setAccessibleName(l10n.settingPart(l10n.breakReminder(), segments[i].label));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppTheme::font(TextRole::labelLarge));
        button->setMinimumHeight(36);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: #8CFFFFFF; border: none; border-radius: 10px; }"
            "QPushButton:checked { background: #FFFFFF; color: #0B0B0D; }"
            "QPushButton:focus { border: 1px solid #99FFFFFF; }"));
        const ReminderMode mode = segments[i].mode;
        // Toggled by a click or by an assistive technology's toggle action alike, on any segment:
        // the filled one too, which must not go blank, so the current mode is shown again first.
        connect(button, &QPushButton::toggled, this, [this, choose, mode] {
            setMode(_mode);
            choose(mode);
        });
        row->addWidget(button, 1);
        _segments[i] = button;
    }
}

void ReminderModeSelector::setMode(ReminderMode mode) {
    _mode = mode;
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        // Showing a mode is not choosing one.
        const QSignalBlocker quiet(_segments[i]);
        _segments[i]->setChecked(i == static_cast<std::size_t>(mode));
    }
}

}  // namespace zorbel
