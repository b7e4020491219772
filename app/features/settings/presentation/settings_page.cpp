/*
 * Builds the settings screen once, in the constructor, and wires it to the controller in both
 * directions. A press calls a controller setter as a detached coroutine; the controller's change
 * signal then makes the control read the value again, so a control ends up showing what the
 * controller accepted. Helper functions make the switch and stepper tiles from pointers to a
 * getter, a signal and a setter. The break reminder details are the exception to building once:
 * they are torn down and rebuilt when the mode is set. Lambdas hold the controller and the
 * translations by reference, so both must outlive the page.
 */
#include "features/settings/presentation/settings_page.h"

#include "core/platform/tray_service.h"
#include "core/widgets/page_header.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/material_icon.h"
#include "features/settings/presentation/language_selector.h"
#include "features/settings/presentation/reminder_mode_selector.h"
#include "features/settings/presentation/setting_tile.h"
#include "features/settings/presentation/settings_controller.h"
#include "features/settings/presentation/stepper.h"
#include "features/settings/presentation/toggle_switch.h"

namespace zorbel {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// Upper limit for the column that holds the page header and the scrolling list.
constexpr int kMaxWidth = 520;

// HexArgb keeps the alpha channel, which the default name() drops: a translucent colour would turn
// opaque in the style sheet.
QString colorName(QRgb rgba) { return QColor::fromRgba(rgba).name(QColor::HexArgb); }

// Returned without a parent: the caller has to add it to a layout, which gives it an owner.
QLabel* heading(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setFont(AppTheme::font(TextRole::titleMedium));
    label->setStyleSheet(QStringLiteral("color: %1; padding-top: 12px").arg(colorName(AppTheme::Color::onSurface)));
    return label;
}

// One line of dimmed explanation under the break reminder modes.
QLabel* reminderHint(const QString& text) {
    auto* hint = new QLabel(text);
    hint->setObjectName(QStringLiteral("reminderHint"));
    hint->setWordWrap(true);
    hint->setFont(AppTheme::font(TextRole::bodyMedium));
    hint->setStyleSheet(QStringLiteral("color: %1; padding: 0 4px").arg(colorName(AppTheme::Color::caption)));
    return hint;
}

// A switch tile that shows `value` and hands each new position to `set`.
SettingTile* switchTile(const QString& label, const char* name, SettingsController& settings,
                        bool (SettingsController::*value)() const, void (SettingsController::*changed)(),
                        QCoro::Task<void> (SettingsController::*set)(bool)) {
    auto* toggle = new ToggleSwitch;
    toggle->setObjectName(QLatin1String(name));
    toggle->setAccessibleName(label);
    toggle->setToolTip(label);
    const auto show = [toggle, &settings, value] {
        // Showing the value is not setting it.
        const QSignalBlocker quiet(toggle);
        // With its signals unblocked, a changed state would send toggled and so call the setter
        // again for a value the controller already has.
        toggle->setChecked((settings.*value)());
    };
    // Shows the current value now; the connection to the change signal covers later ones, such as
    // those read from the store after the page is built.
    show();
    // Toggled by a click, the keyboard or an assistive technology's toggle action alike.
    QObject::connect(toggle, &ToggleSwitch::toggled, toggle,
                     [&settings, set](bool on) { startDetached((settings.*set)(on), "changing a setting"); });
    // The toggle is the context object, so the connection ends with it and `show` never runs on a
    // deleted switch.
    QObject::connect(&settings, changed, toggle, show);
    return new SettingTile(label, toggle);
}

// A stepper tile on a duration: `text` writes the value, minus and plus move it by `step`.
SettingTile* stepperTile(const QString& label, const char* name, const AppLocalizations& l10n,
                         SettingsController& settings, Duration (SettingsController::*value)() const,
                         void (SettingsController::*changed)(), QCoro::Task<void> (SettingsController::*set)(Duration),
                         Duration step, QString (*text)(Duration, const AppLocalizations&)) {
    // Each press starts from the value shown at that moment; the controller applies the bounds.
    const auto move = [&settings, value, set](Duration by) {
        // The new value is not written to the stepper here; it comes back through the change
        // signal. With a goal of 90 minutes and a step of 30, plus asks for 120, and the stepper
        // reads "2h" once the controller has set it.
        startDetached((settings.*set)((settings.*value)() + by), "changing a setting");
    };
    auto* stepper = new Stepper(
        label, l10n, [move, step] { move(-step); }, [move, step] { move(step); });
    stepper->setObjectName(QLatin1String(name));
    // The stepper receives finished text and knows no duration, so the unit and rounding are up to
    // `text`.
    const auto show = [stepper, &settings, &l10n, value, text] {
        stepper->setValueText(text((settings.*value)(), l10n));
    };
    show();
    // Bound to the stepper's lifetime: buildModeDetails deletes steppers while the controller
    // lives on, and their connections must go with them.
    QObject::connect(&settings, changed, stepper, show);
    return new SettingTile(label, stepper);
}

// The hint and steppers of the chosen break reminder mode, built afresh when the mode is set.
void buildModeDetails(QVBoxLayout* layout, const AppLocalizations& l10n, SettingsController& settings) {
    // takeAt only detaches the item, and deleting an item leaves its widget alive, so both are
    // deleted, the widget first while the item can still name it. Deletion is immediate: do not
    // call this from a signal of a widget inside this layout.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With the mode off nothing is added, and the container stays empty.
    switch (settings.reminderMode()) {
    case ReminderMode::off: break;
    case ReminderMode::eyeRest:
        layout->addWidget(reminderHint(l10n.eyeRestHint()));
        layout->addWidget(stepperTile(l10n.reminderInterval(), "eyeRestStepper", l10n, settings,
                                      &SettingsController::eyeRestInterval, &SettingsController::eyeRestIntervalChanged,
                                      &SettingsController::setEyeRestInterval, minutes(1),
                                      &SettingsPage::_minutesText));
        break;
    case ReminderMode::pomodoro:
        layout->addWidget(reminderHint(l10n.pomodoroHint()));
        layout->addWidget(stepperTile(l10n.pomodoroWork(), "pomodoroWorkStepper", l10n, settings,
                                      &SettingsController::pomodoroWork, &SettingsController::pomodoroWorkChanged,
                                      &SettingsController::setPomodoroWork, minutes(5), &SettingsPage::_minutesText));
        layout->addWidget(stepperTile(l10n.pomodoroBreak(), "pomodoroBreakStepper", l10n, settings,
                                      &SettingsController::pomodoroBreak, &SettingsController::pomodoroBreakChanged,
                                      &SettingsController::setPomodoroBreak, minutes(1), &SettingsPage::_minutesText));
        break;
    }
}

}  // namespace

QString SettingsPage::_goalText(Duration goal, const AppLocalizations& l10n) {
    // Compared before truncating: a goal of 45 seconds is not "none" and reads as 0 minutes.
    if (goal == Duration::zero()) return l10n.goalNone();
    const auto total = std::chrono::duration_cast<minutes>(goal).count();
    const auto hours = total / 60;
    // In C++ the remainder takes the sign of the dividend; adding 60 and taking it again brings it
    // into 0 to 59. So 90 gives 30, and -20 gives 40.
    const auto rest = (total % 60 + 60) % 60;
    // Traced: 30 minutes has hours 0 and returns here with the minutes unit. 90 gives hours 1 and
    // rest 30, so "1h 30"; 120 gives rest 0, so "2h" alone.
    if (hours == 0) return QStringLiteral("%1 %2").arg(rest).arg(l10n.unitMinutes());
    const QString whole = QString::number(hours) + l10n.unitHours();
    return rest == 0 ? whole : QStringLiteral("%1 %2").arg(whole).arg(rest);
}

QString SettingsPage::_minutesText(Duration value, const AppLocalizations& l10n) {
    return QStringLiteral("%1 %2").arg(std::chrono::duration_cast<minutes>(value).count()).arg(l10n.unitMinutes());
}

// Widgets are created without a parent and get one as they are nested: tiles into the list, the
// list into the scroll area, that into the column, the column into the page. Whatever is created
// here must therefore reach a layout or the scroll area, or nothing will own it.
SettingsPage::SettingsPage(const AppLocalizations& l10n, SettingsController& settings, std::function<void()> back,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsPage"));

    auto* language = new LanguageSelector(l10n, [&settings](const QString& code) {
        startDetached(settings.setLanguage(code), "switching the language");
    });
    // Needs no signal blocker, unlike the switches: the selector reports user activation, not
    // index changes made from code.
    language->setLanguageCode(settings.languageCode());
    connect(&settings, &SettingsController::languageCodeChanged, language,
            [language, &settings] { language->setLanguageCode(settings.languageCode()); });

    auto* modeSelector = new ReminderModeSelector(l10n, [&settings](ReminderMode mode) {
        startDetached(settings.setReminderMode(mode), "changing the break reminder");
    });
    modeSelector->setMode(settings.reminderMode());
    connect(&settings, &SettingsController::reminderModeChanged, modeSelector,
            [modeSelector, &settings] { modeSelector->setMode(settings.reminderMode()); });

    auto* modeDetails = new QWidget;
    modeDetails->setObjectName(QStringLiteral("reminderDetails"));
    auto* detailsLayout = new QVBoxLayout(modeDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(8);
    // Built once for the mode known now; the connection below rebuilds it later.
    buildModeDetails(detailsLayout, l10n, settings);
    // The signal is sent even if the same mode is set again, so choosing the filled segment also
    // rebuilds the details. The context is the container that owns the layout, so the captured
    // layout pointer is not used after the container is gone.
    connect(&settings, &SettingsController::reminderModeChanged, modeDetails,
            [detailsLayout, &l10n, &settings] { buildModeDetails(detailsLayout, l10n, settings); });

    // Nothing is added to it here; its layout is ready for whoever fills it through dataSection().
    _dataSection = new QWidget;
    _dataSection->setObjectName(QStringLiteral("dataSection"));
    auto* dataLayout = new QVBoxLayout(_dataSection);
    dataLayout->setContentsMargins(0, 0, 0, 0);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("settingsList"));
    auto* tiles = new QVBoxLayout(list);
    // The 8 on the right keeps the tiles clear of the scroll bar. Together with the page's right
    // margin of 16 it matches the 24 on the left.
    tiles->setContentsMargins(0, 0, 8, 16);
    tiles->setSpacing(8);
    tiles->addWidget(new SettingTile(l10n.language(), language));
    // The text truncates, but the step works on the full value: 90 seconds reads as 1 minute, and
    // plus makes it 150 seconds, read as 2 minutes.
    tiles->addWidget(stepperTile(l10n.idlePauseAfter(), "idleStepper", l10n, settings,
                                 &SettingsController::idleThreshold, &SettingsController::idleThresholdChanged,
                                 &SettingsController::setIdleThreshold, seconds(60), &SettingsPage::_minutesText));
    // Where nothing reports the idle time (a compositor without idle protocols and no desktop
    // service), the threshold never triggers: said where it is set.
    auto* noIdle = reminderHint(l10n.noIdleTime());
    noIdle->setObjectName(QStringLiteral("noIdleTimeHint"));
    noIdle->setAccessibleName(l10n.noIdleTime());
    noIdle->setVisible(!settings.idlePauseAvailable());
    // The controller starts out assuming idle time is available and checks in a coroutine, so the
    // hint may have to appear after the page is built.
    connect(&settings, &SettingsController::idlePauseAvailableChanged, noIdle,
            [noIdle, &settings] { noIdle->setVisible(!settings.idlePauseAvailable()); });
    tiles->addWidget(noIdle);
    tiles->addWidget(stepperTile(l10n.dailyGoal(), "goalStepper", l10n, settings, &SettingsController::dailyGoal,
                                 &SettingsController::dailyGoalChanged, &SettingsController::setDailyGoal, minutes(30),
                                 &SettingsPage::_goalText));
    tiles->addWidget(switchTile(l10n.launchAtLogin(), "autostartSwitch", settings,
                                &SettingsController::autostartEnabled, &SettingsController::autostartEnabledChanged,
                                &SettingsController::setAutostart));
    tiles->addWidget(switchTile(l10n.closeToMenuBar(), "closeToTraySwitch", settings, &SettingsController::closeToTray,
                                &SettingsController::closeToTrayChanged, &SettingsController::setCloseToTray));
    // Without a tray (GNOME without its extension) closing minimises instead: said where it is set.
    if (!TrayService::isAvailable()) {
        // Decided once, while the page is built; unlike the idle hint, it does not follow a later
        // change.
        auto* noTray = reminderHint(l10n.noSystemTray());
        noTray->setObjectName(QStringLiteral("noTrayHint"));
        noTray->setAccessibleName(l10n.noSystemTray());
        tiles->addWidget(noTray);
    }
    tiles->addWidget(switchTile(l10n.globalShortcut(), "shortcutSwitch", settings,
                                &SettingsController::globalHotkeyEnabled,
                                &SettingsController::globalHotkeyEnabledChanged, &SettingsController::setGlobalHotkey));
    tiles->addWidget(switchTile(l10n.weeklySummaryNotification(), "weeklyReportSwitch", settings,
                                &SettingsController::weeklyReportEnabled,
                                &SettingsController::weeklyReportEnabledChanged, &SettingsController::setWeeklyReport));
    tiles->addWidget(switchTile(l10n.askAboutTimeAway(), "timeAwaySwitch", settings,
                                &SettingsController::askAboutTimeAway, &SettingsController::askAboutTimeAwayChanged,
                                &SettingsController::setAskAboutTimeAway));
    tiles->addWidget(heading(l10n.breakReminder(), "breakReminderHeading"));
    tiles->addWidget(modeSelector);
    tiles->addWidget(modeDetails);
    tiles->addWidget(heading(l10n.dataSection(), "dataHeading"));
    tiles->addWidget(_dataSection);
    // Takes the spare height, so a short list stays at the top instead of spreading its tiles.
    tiles->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    // The list already has its layout at this point, as QScrollArea requires of the widget it is
    // given.
    scroll->setWidget(list);
    // The list follows the viewport's width. With the horizontal bar switched off, labels have to
    // wrap within that width, as anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rule names settingsList, so the tiles inside it keep their own fill.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget#settingsList { background: transparent; }") +
        AppTheme::scrollBarSheet(Qt::Vertical));
    scroll->viewport()->setAutoFillBackground(false);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("settingsColumn"));
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(pageHeader(l10n.back(), l10n.settings(), std::move(back)));
    layout->addWidget(scroll, 1);

    // The column grows up to its maximum and the two stretches share what is left, which centres
    // it. At a page width of 1000, 960 lies within the margins: 520 goes to the column and 440 to
    // the sides.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 16, 0);
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);
}

}  // namespace zorbel
