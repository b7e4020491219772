/*
 * Drives the settings screen as a user would, inside the whole application shell with real
 * preferences. A test stores its starting values, opens the screen from the home screen, clicks or
 * types on widgets found by object name, then reads the widgets, the preferences file and a count
 * of reminder updates. Starting values go in before openSettings() because the screen loads them
 * when it opens. Widgets are looked up anew after changes that rebuild the screen, since old
 * pointers may then be gone. A first test checks the label texts alone, without a shell.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include "app_shell.h"
#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/tray_service.h"
#include "core/utils/async.h"
#include "engine/method_channel.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/presentation/settings_controller.h"
#include "features/settings/presentation/settings_page.h"
#include "features/settings/presentation/toggle_switch.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::drainEvents;
using testing::waitUntil;

// Both label functions cut to whole minutes. 61 min 59 s is 61 minutes, one hour and one left
// over, so "1h 1" with no zero before the minute; 120 min leaves nothing over, so the minutes are
// dropped. Only an exact zero gives "None": 30 s gives "0 min".
TEST(SettingsPageText, GoalAndMinuteLabels) {
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations& fr = lookupAppLocalizations(QStringLiteral("fr"));
    const struct {
        Duration goal;
        const char* english;
        const char* french;
    } goals[] = {
        {0s, "None", "Aucun"},
        {30min, "30 min", "30 min"},
        {60min, "1h", "1h"},
        {90min, "1h 30", "1h 30"},
        {120min, "2h", "2h"},
        {89s, "1 min", "1 min"},
        {61min + 59s, "1h 1", "1h 1"},
        {25h, "25h", "25h"},
        // Not zero, yet under a minute: truncated, not rounded.
        {30s, "0 min", "0 min"},
    };
    for (const auto& c : goals) {
        EXPECT_EQ(SettingsPage::_goalText(c.goal, en), QString::fromUtf8(c.english)) << c.english;
        EXPECT_EQ(SettingsPage::_goalText(c.goal, fr), QString::fromUtf8(c.french)) << c.french;
    }
    // 10 s is the lowest idle threshold the controller accepts, so "0 min" is a text the idle
    // stepper can really show.
    EXPECT_EQ(SettingsPage::_minutesText(10s, en), QStringLiteral("0 min"));
    EXPECT_EQ(SettingsPage::_minutesText(70s, en), QStringLiteral("1 min"));
    EXPECT_EQ(SettingsPage::_minutesText(300s, fr), QStringLiteral("5 min"));
}

// Counts what the break reminders are told.
struct ReminderListener {
    int changes = 0;
};

// The whole application shell over a real preferences file and database: the home screen's
// settings button opens the screen, and every control goes through the controller to the file.
class SettingsScreenTest : public ::testing::Test, protected testing::AppShell {
protected:
    // The count hangs on the real break reminder controller's signal, so it rises only when a
    // change has passed from the screen through the settings controller to the reminders.
    void SetUp() override {
        app.resize(440, 720);
        app.show();
        QObject::connect(&modules().reminders.controller, &BreakReminderController::settingsApplied,
                         [this] { ++reminders->changes; });
    }

    // The ASSERT lines end this helper and not the calling test, which then goes on without the
    // screen. The events are drained at the end so that the loaded values are on the widgets
    // before a test reads them.
    void openSettings() {
        auto* button = onTop<QToolButton>("settingsButton");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(app.navigator().topKind(), QStringLiteral("settings"));
        drainEvents();
    }

    // A missing stepper gives a text no label has, so the comparison fails with a readable message
    // instead of a null pointer being followed.
    QString value(const char* stepper) {
        QWidget* s = onTop<QWidget>(stepper);
        return s ? s->findChild<QLabel*>(QStringLiteral("value"))->text() : QStringLiteral("(no stepper)");
    }
    // The buttons have the same object names in each stepper, so the search has to start from the
    // stepper and not from the page.
    void press(const char* stepper, const char* button) {
        QWidget* s = onTop<QWidget>(stepper);
        ASSERT_NE(s, nullptr) << stepper;
        QTest::mouseClick(s->findChild<QToolButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Opens the file afresh at each call, so a check made straight after a click also shows that
    // the click's write has already been done.
    PreferencesStore file() const { return PreferencesStore(dir.filePath("preferences.ini")); }

    ReminderListener counts;
    ReminderListener* reminders = &counts;
};

TEST_F(SettingsScreenTest, TheGoalAndIdleSteppersMoveByTheirStepAndStopAtTheBounds) {
    settings.setIdleThreshold(60s);
    openSettings();
    EXPECT_EQ(value("goalStepper"), QStringLiteral("None"));
    // The goal moves by 30 minutes: 0, 30, 60, 90, shown as None, 30 min, 1h and 1h 30.
    const char* goals[] = {"30 min", "1h", "1h 30"};
    for (const char* expected : goals) {
        press("goalStepper", "plus");
        EXPECT_EQ(value("goalStepper"), QLatin1String(expected));
    }
    EXPECT_EQ(file().getInt(QStringLiteral("daily_goal_min")), 90);
    // Three presses lead from 90 back to 0; the fourth would give -30 and is held at 0.
    for (int i = 0; i < 4; ++i) press("goalStepper", "minus");
    EXPECT_EQ(value("goalStepper"), QStringLiteral("None"));
    EXPECT_EQ(file().getInt(QStringLiteral("daily_goal_min")), 0);

    EXPECT_EQ(value("idleStepper"), QStringLiteral("1 min"));
    // The idle step is one minute: 60 s less 60 s is 0, which the controller raises to 10 s, shown
    // as "0 min". The next plus starts from those 10 s and gives 70 s, not the 60 s the test began
    // with.
    press("idleStepper", "minus");
    EXPECT_EQ(value("idleStepper"), QStringLiteral("0 min"));
    EXPECT_EQ(file().getInt(QStringLiteral("idle_threshold_sec")), 10);
    press("idleStepper", "plus");
    EXPECT_EQ(value("idleStepper"), QStringLiteral("1 min"));
    EXPECT_EQ(file().getInt(QStringLiteral("idle_threshold_sec")), 70);
}

TEST_F(SettingsScreenTest, AHundredQuickPressesEndOnTheRightStoredValue) {
    openSettings();
    // No events are drained between presses, so each press must start from the value the one
    // before it left: 100 times 30 min is 3000 min, or 50h. A press that worked from an old value
    // would end lower.
    for (int i = 0; i < 100; ++i) press("goalStepper", "plus");
    EXPECT_EQ(value("goalStepper"), QStringLiteral("50h"));
    EXPECT_EQ(file().getInt(QStringLiteral("daily_goal_min")), 3000);
    for (int i = 0; i < 100; ++i) press("idleStepper", "minus");
    EXPECT_EQ(file().getInt(QStringLiteral("idle_threshold_sec")), 10);
}

TEST_F(SettingsScreenTest, TheModeSelectorShowsEachModesDetails) {
    // Stored before the screen opens, so the eye rest segment and its stepper are there from the
    // start, already at the lower bound.
    settings.setReminderMode(ReminderMode::eyeRest);
    settings.setEyeRestInterval(1min);
    openSettings();
    EXPECT_TRUE(onTop<QPushButton>("eyeRestSegment")->isChecked());
    EXPECT_EQ(onTop<QLabel>("reminderHint")->text(), lookupAppLocalizations(QStringLiteral("en")).eyeRestHint());
    EXPECT_EQ(value("eyeRestStepper"), QStringLiteral("1 min"));
    // Minus on one minute keeps one minute, and still goes through to the reminders.
    press("eyeRestStepper", "minus");
    EXPECT_EQ(value("eyeRestStepper"), QStringLiteral("1 min"));
    EXPECT_EQ(reminders->changes, 1);

    QTest::mouseClick(onTop<QPushButton>("pomodoroSegment"), Qt::LeftButton);
    EXPECT_TRUE(onTop<QPushButton>("pomodoroSegment")->isChecked());
    EXPECT_FALSE(onTop<QPushButton>("eyeRestSegment")->isChecked());
    EXPECT_EQ(onTop<QLabel>("reminderHint")->text(), lookupAppLocalizations(QStringLiteral("en")).pomodoroHint());
    EXPECT_EQ(value("pomodoroWorkStepper"), QStringLiteral("25 min"));
    EXPECT_EQ(value("pomodoroBreakStepper"), QStringLiteral("5 min"));
    // Only the chosen mode's controls can be found, so the eye rest stepper is gone once pomodoro
    // is picked.
    EXPECT_EQ(onTop<QWidget>("eyeRestStepper"), nullptr);
    press("pomodoroWorkStepper", "plus");
    press("pomodoroBreakStepper", "plus");
    // The two steppers have different steps: work goes from 25 to 30 by five minutes, the break
    // from 5 to 6 by one.
    EXPECT_EQ(value("pomodoroWorkStepper"), QStringLiteral("30 min"));
    EXPECT_EQ(value("pomodoroBreakStepper"), QStringLiteral("6 min"));
    EXPECT_EQ(file().getString(QStringLiteral("reminder_mode")), QStringLiteral("pomodoro"));
    // One from the eye rest press above, one from choosing pomodoro and one from each of the two
    // steppers make four.
    EXPECT_EQ(reminders->changes, 4);

    // The highlighted segment, pressed again, stays highlighted and still reaches the controller.
    QTest::mouseClick(onTop<QPushButton>("pomodoroSegment"), Qt::LeftButton);
    EXPECT_TRUE(onTop<QPushButton>("pomodoroSegment")->isChecked());
    EXPECT_EQ(reminders->changes, 5);

    QTest::mouseClick(onTop<QPushButton>("offSegment"), Qt::LeftButton);
    // Choosing "off" takes the details away, so events are drained before the test looks for what
    // should no longer be there.
    drainEvents();
    EXPECT_EQ(onTop<QLabel>("reminderHint"), nullptr);
    EXPECT_EQ(onTop<QWidget>("pomodoroWorkStepper"), nullptr);
    EXPECT_EQ(file().getString(QStringLiteral("reminder_mode")), QStringLiteral("off"));
}

TEST_F(SettingsScreenTest, SwitchesFollowAndSetTheirSettings) {
    // Set against its initial value, so the first row shows that a switch reads the store; the
    // other rows show what the switches are when nothing has been stored for them.
    settings.setCloseToTray(true);
    openSettings();
    const struct {
        const char* name;
        const char* key;
        bool initially;
    } switches[] = {{"closeToTraySwitch", "close_to_tray", true},
                    {"shortcutSwitch", "global_hotkey", false},
                    {"weeklyReportSwitch", "weekly_report_enabled", false},
                    {"timeAwaySwitch", "ask_about_time_away", true}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        auto* toggle = onTop<ToggleSwitch>(s.name);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isChecked(), s.initially);
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Compared with the opposite of the start value, so rows that begin on and rows that begin
        // off test both directions of the switch.
        EXPECT_EQ(toggle->isChecked(), !s.initially);
        EXPECT_EQ(file().getBool(QString::fromLatin1(s.key)), !s.initially);
    }
    // The controller's value is what the switch shows, whoever sets it.
    startDetached(app.findChild<SettingsController*>()->setWeeklyReport(false), "test");
    // The loop has just turned this switch on, so it can be off only because the controller's
    // change reached it. No events are drained first: the switch follows at once.
    EXPECT_FALSE(onTop<ToggleSwitch>("weeklyReportSwitch")->isChecked());
}

// The offscreen platform has no tray: closing would minimise, and the close-to-tray tile says so.
TEST_F(SettingsScreenTest, WithoutATrayTheCloseTileSaysTheWindowWillBeMinimised) {
    // The text below depends on there being no tray, so on a platform that has one the test stops
    // here.
    ASSERT_FALSE(TrayService::isAvailable());
    openSettings();
    auto* hint = onTop<QLabel>("noTrayHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("No system tray found: the window will be minimised"));
}

// The idle tile says automatic pause is unavailable only when the host replies that it has
// nothing to ask for the idle time; a time, or no answer at all, says nothing of the kind.
TEST_F(SettingsScreenTest, TheIdleTileSaysWhenAutomaticPauseIsUnavailable) {
    // The host's end of the idle channel: the handler set on it answers the application's question
    // about idle time.
    engine::MethodChannel host(*messengers.first, "dev.zorbel/idle");
    const struct {
        const char* reply;
        bool hint;
    } cases[] = {{"null", true}, {"3.5", false}, {"none", false}};
    // Each case opens the screen anew and leaves it at the end, so the question is asked again
    // with that case's handler in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const std::string reply = c.reply;
        int asked = 0;
        // This also removes the handler left by the case before, which would otherwise answer 3.5.
        if (reply == "none")
            host.setMethodCallHandler(nullptr);
        else
            host.setMethodCallHandler([&](const engine::MethodCall&, engine::MethodResult result) {
                ++asked;
                // success() without a value is the null reply, meaning there is nothing to ask;
                // 3.5 stands for an ordinary idle time.
                if (reply == "null")
                    result.success();
                else
                    result.success(3.5);
            });
        openSettings();
        auto* hint = onTop<QLabel>("noIdleTimeHint");
        ASSERT_NE(hint, nullptr);
        // Without this wait the visibility could be read before the question had been asked. With
        // no handler there is nothing to count, so that case relies on draining alone.
        if (reply != "none") EXPECT_TRUE(testing::waitUntil([&] { return asked > 0; }));
        testing::drainEvents();
        // The label is there with its text in all three cases, and the reply decides only whether
        // it is visible. That is why the lookup above must succeed even when no hint is shown.
        EXPECT_EQ(hint->isVisible(), c.hint);
        EXPECT_EQ(hint->text(), QStringLiteral("Automatic pause unavailable: this desktop does not report idle time"));
        EXPECT_EQ(hint->accessibleName(), hint->text());
        // Back to the home screen, whose settings button the next openSettings() needs.
        app.navigator().back();
        testing::drainEvents();
    }
}

TEST_F(SettingsScreenTest, EveryControlIsNamedAfterItsSetting) {
    openSettings();
    QWidget* page = app.navigator().currentWidget();
    EXPECT_EQ(onTop<QToolButton>("backButton")->accessibleName(), QStringLiteral("Back"));
    EXPECT_EQ(onTop<QComboBox>("languageSelector")->accessibleName(), QStringLiteral("Language"));
    EXPECT_EQ(onTop<ToggleSwitch>("shortcutSwitch")->accessibleName(),
              QStringLiteral("Global start/stop shortcut (Alt+Shift+A)"));
    // The plus and minus buttons look alike in all the steppers, so their names carry the setting
    // as well as the action. The value label is named after the setting and has the current value
    // as its description.
    EXPECT_EQ(onTop<QWidget>("goalStepper")->findChild<QToolButton*>(QStringLiteral("plus"))->accessibleName(),
              QStringLiteral("Daily goal: Increase"));
    auto* goal = onTop<QWidget>("goalStepper")->findChild<QLabel*>(QStringLiteral("value"));
    EXPECT_EQ(goal->accessibleName(), QStringLiteral("Daily goal"));
    EXPECT_EQ(goal->accessibleDescription(), QStringLiteral("None"));
    EXPECT_EQ(onTop<QPushButton>("offSegment")->accessibleName(), QStringLiteral("Break reminder: Off"));
    // Nothing a user can operate is left without a name.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // What is hidden or cannot take the focus is not operated by a user here, so it needs no
        // name.
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
        // A scroll area can take the focus, but it only holds the other controls.
        if (qobject_cast<QScrollArea*>(w)) continue;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(SettingsScreenTest, TheColumnIsAtMost520PixelsWideAndScrolls) {
    // Much wider than the column's limit, so the width check means something, and low enough that
    // the contents do not fit and there is something to scroll.
    app.resize(1200, 400);
    openSettings();
    drainEvents();
    EXPECT_LE(onTop<QWidget>("settingsColumn")->width(), 520);
    auto* scroll = onTop<QScrollArea>("settingsScroll");
    // The range of the bar is known only after the layout has run, so the test waits for it
    // instead of reading it once.
    ASSERT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
    EXPECT_NE(onTop<QWidget>("dataSection"), nullptr);
}

// Scrolling the page with the pointer passing over the language box scrolls the page; the box
// takes the wheel only once it has the focus.
TEST_F(SettingsScreenTest, AWheelStepOverTheUnfocusedLanguageBoxScrollsThePageInstead) {
    // Low enough for the page to overflow; without a scroll range the wheel step would have
    // nothing to move.
    app.resize(440, 400);
    openSettings();
    auto* selector = onTop<QComboBox>("languageSelector");
    auto* bar = onTop<QScrollArea>("settingsScroll")->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    // The box may use the wheel when it has the focus, so the case means nothing unless it starts
    // without it.
    ASSERT_FALSE(selector->hasFocus());
    const QString shown = selector->currentText();
    const QString language = app.languages().languageCode();
    // May hold no value when no language has been stored; comparing the optionals later also
    // catches a write that merely stored the same choice.
    const std::optional<QString> stored = file().getString(QStringLiteral("language"));
    const QPointF centre = QRectF(selector->rect()).center();
    // An angle delta of -120 is one notch towards the user. A combo box that took it would move on
    // to its next entry and so change the language.
    QWheelEvent wheel(centre, selector->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the window system (sendEvent would make it synthetic): only such a wheel event
    // goes on to the parents when ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(selector, &wheel);
    drainEvents();
    EXPECT_EQ(app.languages().languageCode(), language);
    EXPECT_EQ(file().getString(QStringLiteral("language")), stored);
    // Looked up again because a language change would have rebuilt the screen, leaving the earlier
    // pointer to a deleted box.
    EXPECT_EQ(onTop<QComboBox>("languageSelector")->currentText(), shown);
    EXPECT_GT(onTop<QScrollArea>("settingsScroll")->verticalScrollBar()->value(), 0) << "the page scrolled";
}

TEST_F(SettingsScreenTest, AnUnknownLanguageShowsSystemAndChoosingFrenchRebuildsEveryScreen) {
    // A code that is not in the list: the box falls back to its "System" entry, from which one
    // step down leads to French.
    settings.setLanguageCode(QStringLiteral("xx"));
    openSettings();
    auto* selector = onTop<QComboBox>("languageSelector");
    EXPECT_EQ(selector->currentText(), QStringLiteral("System"));
    // A QPointer turns null when its object is deleted, so it can show both that the controller
    // survives the rebuild and that it goes with the screen.
    QPointer<SettingsController> controller = app.findChild<SettingsController*>();

    // The next entry, chosen with the keyboard as a user does.
    QTest::keyClick(selector, Qt::Key_Down);
    // Lets the rebuild finish. The old selector may be deleted by now, so the checks below find
    // their widgets afresh.
    drainEvents();
    EXPECT_EQ(app.languages().languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(file().getString(QStringLiteral("language")), QStringLiteral("fr"));
    EXPECT_EQ(onTop<QLabel>("title")->text(), QStringLiteral("Réglages"));
    EXPECT_EQ(onTop<QComboBox>("languageSelector")->currentText(), QStringLiteral("Français"));
    EXPECT_EQ(value("goalStepper"), QStringLiteral("Aucun"));
    EXPECT_EQ(onTop<QPushButton>("offSegment")->text(), QStringLiteral("Désactivé"));
    // Same controller: a language change is no new visit.
    EXPECT_EQ(app.findChild<SettingsController*>(), controller.data());

    // The screen under it is French too, and the controller goes when the screen closes.
    QTest::mouseClick(onTop<QToolButton>("backButton"), Qt::LeftButton);
    // The screen does not have to leave the stack within the click, so the test waits until just
    // the home screen is left.
    ASSERT_TRUE(waitUntil([&] { return app.navigator().depth() == 1; }));
    EXPECT_EQ(onTop<QPushButton>("trackButton")->text(), QStringLiteral("Démarrer le suivi"));
    EXPECT_TRUE(controller.isNull());
    EXPECT_EQ(app.findChild<SettingsController*>(), nullptr);
}

}  // namespace
}  // namespace zorbel
