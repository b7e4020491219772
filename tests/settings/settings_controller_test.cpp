/*
 * Checks the settings controller from setter to file: what it shows, what a newly opened
 * preferences store reads back, and which followers hear of it. The fixture builds real storage,
 * autostart and language parts and replaces just the shortcut backend and the reminder listener
 * with recorders. A test usually calls loaded() to get a controller that has read the store,
 * awaits a setter, then compares the getter, the file and the recorders. Further tests do without
 * followers, without a system autostart answer, or with a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include "await.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/autostart_entry_xdg.h"
#include "core/platform/global_hotkey_service.h"
#include "core/platform/preferences_store.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/presentation/hotkey_controller.h"
#include "features/settings/presentation/settings_controller.h"
#include "temp_prefs.h"

using namespace std::chrono_literals;
using zorbel::Duration;
using zorbel::GlobalHotKey;
using zorbel::GlobalHotkeyService;
using zorbel::GlobalShortcutBackend;
using zorbel::GlobalShortcutError;
using zorbel::HotkeyController;
using zorbel::LanguageSwitcher;
using zorbel::LaunchAtStartupAutostartService;
using zorbel::PreferencesStore;
using zorbel::ReminderMode;
using zorbel::ReminderSettingsListener;
using zorbel::SettingsController;
using zorbel::SharedPrefsSettingsRepository;
using zorbel::XdgAutostartEntry;
using zorbel::testing::await;

namespace {

// Stands in for the break reminders: counts the changes it is told about.
class ReminderListener : public ReminderSettingsListener {
public:
    int changes = 0;
    void applySettingsChange() override { ++changes; }
};

// The system's shortcut table as the shortcut service sees it; it may refuse every registration.
class RecordingShortcuts : public GlobalShortcutBackend {
public:
    // Kept outside the backend because the backend is moved into the service, where a test can no
    // longer reach it. The backend holds a reference, so a State must outlive the service that
    // uses it.
    struct State {
        bool refuse = false;
        int unregisterCalls = 0;
        std::vector<GlobalHotKey> held;
        std::function<void()> press;
    };
    explicit RecordingShortcuts(State& state) : _state(state) {}
    void unregisterAll() override {
        ++_state.unregisterCalls;
        // Clears the callback along with the list: calling press after a removal would throw
        // std::bad_function_call, so a test checks that something is held before it presses.
        _state.held.clear();
        _state.press = nullptr;
    }
    void registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) override {
        // Thrown before anything is recorded, so a refused registration adds nothing to held and
        // sets no callback.
        if (_state.refuse) throw GlobalShortcutError("held by another program");
        _state.held.push_back(hotKey);
        _state.press = std::move(onKeyDown);
    }

private:
    State& _state;
};

// The controller over a real preferences file, the real autostart service writing a real XDG
// entry in a temporary folder, and the parts that follow a change at once.
class SettingsControllerTest : public ::testing::Test {
protected:
    // The order matters: the autostart service is set up before a controller can ask it, and the
    // hotkey controller has applied the stored setting before a test body looks at the recorder.
    // The language switcher is told that the system speaks fr-FR, which lets a test tell "system"
    // from English.
    void SetUp() override {
        autostart.setup(QStringLiteral("Zorbel"), executable);
        reminderListener = std::make_unique<ReminderListener>();
        reminders = reminderListener.get();
        hotkeys = std::make_unique<GlobalHotkeyService>(std::make_unique<RecordingShortcuts>(shortcuts));
        hotkeyController = std::make_unique<HotkeyController>(settings, *hotkeys, [this] { ++toggles; });
        hotkeyController->onInit();
        drainEvents();
        languages = std::make_unique<LanguageSwitcher>([] { return QStringList{QStringLiteral("fr-FR")}; },
                                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    static void drainEvents() { zorbel::testing::drainEvents(); }

    // A controller as the settings screen gets it: built, then loaded by its init hook.
    SettingsController& loaded() {
        // A second call replaces the controller, so a reference from an earlier call must not be
        // used afterwards. Calling it again on the same files acts as opening the settings anew.
        controller = std::make_unique<SettingsController>(settings, autostart, followers());
        controller->onInit();
        drainEvents();
        return *controller;
    }

    // Gives raw pointers to parts the fixture owns, so it is of use only after SetUp has built
    // them. The first follower is left null.
    SettingsController::Followers followers() { return {nullptr, languages.get(), hotkeyController.get(), reminders}; }

    // A new store on the same path, so that a check depends on what reached the file and not on
    // what the fixture's own store holds.
    PreferencesStore reopen() const { return PreferencesStore(temp.path()); }
    QString entryPath() const { return autostartDir.filePath(QStringLiteral("zorbel.desktop")); }

    // The declaration order is a build order: the store needs the path from temp, and the
    // repository needs the store.
    TempPrefs temp;
    PreferencesStore prefs{temp.path()};
    SharedPrefsSettingsRepository settings{prefs};
    QTemporaryDir autostartDir;
    const QString executable = QStringLiteral("/opt/zorbel/zorbel");
    // The factory puts the entry in the temporary folder, so a test never touches the start-up
    // entries of the user who runs it.
    LaunchAtStartupAutostartService autostart{[this](const QString& name, const QString& path) {
        return std::make_unique<XdgAutostartEntry>(name, path, autostartDir.path());
    }};
    // Declared before the hotkey service so that it is destroyed after it; the backend inside the
    // service refers to it.
    RecordingShortcuts::State shortcuts;
    int toggles = 0;
    // Torn down newest first, as the application does.
    std::unique_ptr<ReminderListener> reminderListener;
    std::unique_ptr<GlobalHotkeyService> hotkeys;
    std::unique_ptr<HotkeyController> hotkeyController;
    std::unique_ptr<LanguageSwitcher> languages;
    // Points at the object that reminderListener owns, and is the pointer handed to the
    // controller.
    ReminderListener* reminders = nullptr;
    // Last member, so it goes first, while the followers it points to are still alive.
    std::unique_ptr<SettingsController> controller;
};

TEST_F(SettingsControllerTest, BeforeLoadingItShowsTheInitialValuesThenTheStoredOnes) {
    // Each planted value differs from the one shown before loading, for example an idle threshold
    // of 120 s against 300 s, so a check can tell the initial value from the stored one.
    temp.writeRaw("[General]\nidle_threshold_sec=120\ndaily_goal_min=90\nclose_to_tray=true\nreminder_mode=pomodoro\n"
                  "eye_rest_interval_min=15\npomodoro_work_min=50\npomodoro_break_min=10\nglobal_hotkey=true\n"
                  "weekly_report_enabled=true\nlanguage=xx\nautostart=true\n");
    PreferencesStore planted(temp.path());
    SharedPrefsSettingsRepository store(planted);
    // No answer from the system (not set up): the store's autostart value stands.
    LaunchAtStartupAutostartService unknown;
    SettingsController c(store, unknown, followers());
    EXPECT_EQ(c.idleThreshold(), Duration(300s));
    EXPECT_EQ(c.dailyGoal(), Duration(0));
    EXPECT_FALSE(c.autostartEnabled());
    EXPECT_FALSE(c.closeToTray());
    EXPECT_EQ(c.reminderMode(), ReminderMode::off);
    EXPECT_EQ(c.eyeRestInterval(), Duration(20min));
    EXPECT_EQ(c.pomodoroWork(), Duration(25min));
    EXPECT_EQ(c.pomodoroBreak(), Duration(5min));
    EXPECT_FALSE(c.globalHotkeyEnabled());
    EXPECT_FALSE(c.weeklyReportEnabled());
    EXPECT_EQ(c.languageCode(), QStringLiteral("system"));

    // Connected after construction and before onInit, so the one signal counted is the one that
    // loading sends.
    QSignalSpy goalShown(&c, &SettingsController::dailyGoalChanged);
    c.onInit();
    drainEvents();
    EXPECT_EQ(goalShown.count(), 1);
    EXPECT_EQ(c.idleThreshold(), Duration(120s));
    EXPECT_EQ(c.dailyGoal(), Duration(90min));
    EXPECT_TRUE(c.autostartEnabled());
    EXPECT_TRUE(c.closeToTray());
    EXPECT_EQ(c.reminderMode(), ReminderMode::pomodoro);
    EXPECT_EQ(c.eyeRestInterval(), Duration(15min));
    EXPECT_EQ(c.pomodoroWork(), Duration(50min));
    EXPECT_EQ(c.pomodoroBreak(), Duration(10min));
    EXPECT_TRUE(c.globalHotkeyEnabled());
    EXPECT_TRUE(c.weeklyReportEnabled());
    // Returned as stored; the screen decides what an unknown code shows.
    EXPECT_EQ(c.languageCode(), QStringLiteral("xx"));
    // Loading writes nothing back when the system has no answer.
    EXPECT_EQ(PreferencesStore(temp.path()).getBool(QStringLiteral("autostart")), true);
}

// Each setter: what it is given, what the screen then shows, what reaches the file, and
// whether the break reminders are told.
TEST_F(SettingsControllerTest, EachSetterAppliesItsLowerBoundStoresAndFollowsUp) {
    // The shown and the stored value are kept apart because they can differ in unit and precision:
    // the idle key holds seconds, the other keys hold whole minutes.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(SettingsController&)> set;
        std::function<Duration(const SettingsController&)> shown;
        Duration expectShown;
        const char* key;
        qint64 expectStored;
        bool tellsReminders;
    };
    const auto idle = [](const SettingsController& c) { return c.idleThreshold(); };
    const auto goal = [](const SettingsController& c) { return c.dailyGoal(); };
    const auto work = [](const SettingsController& c) { return c.pomodoroWork(); };
    const auto pause = [](const SettingsController& c) { return c.pomodoroBreak(); };
    const auto eyeRest = [](const SettingsController& c) { return c.eyeRestInterval(); };
    // The bound is applied to the exact duration: 9.999 s is raised to 10 s, not cut to 9 s, and a
    // break of 59 s becomes 1 min. The goal may be zero, so -30 min ends at 0, while the pomodoro
    // and eye rest times stop at 1 min.
    const Case cases[] = {
        {"idle 5 s", [](auto& c) { return c.setIdleThreshold(5s); }, idle, 10s, "idle_threshold_sec", 10, false},
        {"idle 10 s", [](auto& c) { return c.setIdleThreshold(10s); }, idle, 10s, "idle_threshold_sec", 10, false},
        {"idle 9.999 s", [](auto& c) { return c.setIdleThreshold(9999ms); }, idle, 10s, "idle_threshold_sec", 10,
         false},
        {"idle 70 s", [](auto& c) { return c.setIdleThreshold(70s); }, idle, 70s, "idle_threshold_sec", 70, false},
        {"idle -1 min", [](auto& c) { return c.setIdleThreshold(-1min); }, idle, 10s, "idle_threshold_sec", 10, false},
        {"goal -30 min", [](auto& c) { return c.setDailyGoal(-30min); }, goal, 0s, "daily_goal_min", 0, false},
        {"goal 0", [](auto& c) { return c.setDailyGoal(0min); }, goal, 0s, "daily_goal_min", 0, false},
        {"goal 90 min", [](auto& c) { return c.setDailyGoal(90min); }, goal, 90min, "daily_goal_min", 90, false},
        {"work 0 min", [](auto& c) { return c.setPomodoroWork(0min); }, work, 1min, "pomodoro_work_min", 1, true},
        {"work 60 s", [](auto& c) { return c.setPomodoroWork(60s); }, work, 1min, "pomodoro_work_min", 1, true},
        {"work 45 min", [](auto& c) { return c.setPomodoroWork(45min); }, work, 45min, "pomodoro_work_min", 45, true},
        {"break 59 s", [](auto& c) { return c.setPomodoroBreak(59s); }, pause, 1min, "pomodoro_break_min", 1, true},
        {"break unchanged 5 min", [](auto& c) { return c.setPomodoroBreak(5min); }, pause, 5min, "pomodoro_break_min",
         5, true},
        {"eye rest -5 min", [](auto& c) { return c.setEyeRestInterval(-5min); }, eyeRest, 1min, "eye_rest_interval_min",
         1, true},
        // Shown as set, stored in whole minutes.
        {"eye rest 90 s", [](auto& c) { return c.setEyeRestInterval(90s); }, eyeRest, 90s, "eye_rest_interval_min", 1,
         true},
    };
    // One controller serves all the cases, so values carry over from row to row: "idle 10 s" sets
    // what "idle 5 s" has already left in place.
    SettingsController& c = loaded();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int before = reminders->changes;
        // A write puts a new file in place of the old one, so a changed inode shows that a write
        // took place even when the contents are the same.
        const ino_t inode = temp.inode();
        await(test.set(c));
        EXPECT_EQ(test.shown(c), test.expectShown);
        EXPECT_EQ(reopen().getInt(QString::fromLatin1(test.key)), test.expectStored);
        // Written even when the value is the one already stored.
        EXPECT_NE(temp.inode(), inode);
        // The counter runs on through all the cases, so only the difference over this one setter
        // counts.
        EXPECT_EQ(reminders->changes - before, test.tellsReminders ? 1 : 0);
    }
}

TEST_F(SettingsControllerTest, ModeFlagsAndLanguageAreShownStoredAndFollowed) {
    SettingsController& c = loaded();
    // The same mode is set twice on purpose: the setter does not skip an equal value, so both
    // calls signal the screen and tell the reminders.
    QSignalSpy modeShown(&c, &SettingsController::reminderModeChanged);
    await(c.setReminderMode(ReminderMode::pomodoro));
    await(c.setReminderMode(ReminderMode::pomodoro));
    EXPECT_EQ(modeShown.count(), 2);
    EXPECT_EQ(reminders->changes, 2);
    EXPECT_EQ(reopen().getString(QStringLiteral("reminder_mode")), QStringLiteral("pomodoro"));

    await(c.setWeeklyReport(true));
    await(c.setCloseToTray(true));
    EXPECT_TRUE(c.weeklyReportEnabled());
    EXPECT_TRUE(c.closeToTray());
    EXPECT_EQ(reopen().getBool(QStringLiteral("weekly_report_enabled")), true);
    EXPECT_EQ(reopen().getBool(QStringLiteral("close_to_tray")), true);
    // Still the two calls from the mode setter: the weekly report and the tray flag do not concern
    // the reminders.
    EXPECT_EQ(reminders->changes, 2);

    LanguageSwitcher& switcher = *languages;
    QSignalSpy switched(&switcher, &LanguageSwitcher::languageChanged);
    await(c.setLanguage(QStringLiteral("fr")));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    await(c.setLanguage(QStringLiteral("en")));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("en"));
    // "system" is the system's language, French here.
    await(c.setLanguage(QStringLiteral("system")));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    // One signal for each of the three choices: fr, en, then system, which resolves to fr. The
    // controller and the file keep the word "system" rather than the language it led to, so the
    // choice can follow the system later.
    EXPECT_EQ(switched.count(), 3);
    EXPECT_EQ(c.languageCode(), QStringLiteral("system"));
    EXPECT_EQ(reopen().getString(QStringLiteral("language")), QStringLiteral("system"));
}

TEST_F(SettingsControllerTest, WithoutTheFollowersRegisteredSettersStillStore) {
    // An empty follower set: the reminder, shortcut and language setters have nobody to pass the
    // change on to, and must store it all the same.
    SettingsController c(settings, autostart, {});
    c.onInit();
    await(c.setPomodoroWork(30min));
    await(c.setGlobalHotkey(true));
    await(c.setLanguage(QStringLiteral("fr")));
    EXPECT_EQ(reopen().getInt(QStringLiteral("pomodoro_work_min")), 30);
    EXPECT_EQ(reopen().getBool(QStringLiteral("global_hotkey")), true);
    EXPECT_EQ(reopen().getString(QStringLiteral("language")), QStringLiteral("fr"));
}

TEST_F(SettingsControllerTest, TheShortcutSwitchRegistersAndRemovesAltShiftA) {
    SettingsController& c = loaded();
    // The stored setting (off) was applied at start: every old shortcut removed, none added.
    EXPECT_GE(shortcuts.unregisterCalls, 1);
    EXPECT_TRUE(shortcuts.held.empty());

    await(c.setGlobalHotkey(true));
    // The recorder only appends, so a size of one here, and again after the second switch-on,
    // means the old registration was removed before the new one was added.
    ASSERT_EQ(shortcuts.held.size(), 1u);
    const GlobalHotKey first = shortcuts.held[0];
    EXPECT_EQ(first.key, Qt::Key_A);
    EXPECT_EQ(first.modifiers, Qt::AltModifier | Qt::ShiftModifier);
    // fromString gives a null UUID for text it cannot parse, so this check comes before the one on
    // the version.
    EXPECT_FALSE(QUuid::fromString(first.identifier).isNull());
    EXPECT_EQ(QUuid::fromString(first.identifier).version(), QUuid::Random);
    // Calls the recorded callback as a key press would; it leads to the toggle lambda given to the
    // hotkey controller in SetUp.
    shortcuts.press();
    EXPECT_EQ(toggles, 1);

    // Switching on again replaces it under a new identifier.
    await(c.setGlobalHotkey(true));
    ASSERT_EQ(shortcuts.held.size(), 1u);
    EXPECT_NE(shortcuts.held[0].identifier, first.identifier);

    await(c.setGlobalHotkey(false));
    EXPECT_TRUE(shortcuts.held.empty());
    EXPECT_FALSE(c.globalHotkeyEnabled());
    EXPECT_EQ(reopen().getBool(QStringLiteral("global_hotkey")), false);
}

TEST_F(SettingsControllerTest, ARefusedShortcutLeavesTheSwitchOnAndNothingReported) {
    SettingsController& c = loaded();
    // Set after loading, so that the refusal meets the setter and not the start-up. The backend's
    // exception must end inside the service or the controller: the choice stays shown and stored
    // although no shortcut is held.
    shortcuts.refuse = true;
    EXPECT_NO_THROW(await(c.setGlobalHotkey(true)));
    EXPECT_TRUE(c.globalHotkeyEnabled());
    EXPECT_EQ(reopen().getBool(QStringLiteral("global_hotkey")), true);
    EXPECT_TRUE(shortcuts.held.empty());
}

TEST_F(SettingsControllerTest, TheStoredShortcutSettingIsAppliedWhenTheHotkeyControllerStarts) {
    // Stored before the controller below is built, since onInit is what reads it. A separate State
    // keeps this service's registrations apart from those of the fixture's own hotkey controller.
    settings.setGlobalHotkeyEnabled(true);
    RecordingShortcuts::State fresh;
    GlobalHotkeyService service(std::make_unique<RecordingShortcuts>(fresh));
    HotkeyController hotkeys(settings, service, [this] { ++toggles; });
    hotkeys.onInit();
    drainEvents();
    EXPECT_TRUE(service.isInitialised());
    ASSERT_EQ(fresh.held.size(), 1u);
    // The fixture's toggles counter is shared, but its own controller has no press here, so the
    // count of one comes from this controller.
    fresh.press();
    EXPECT_EQ(toggles, 1);
}

TEST_F(SettingsControllerTest, TheAutostartSwitchWritesTheEntryAndTheSystemsAnswerWinsAtLoad) {
    // No entry file exists yet, so the system's answer at this first load is "off", and that
    // answer is what gets written to the store.
    SettingsController& c = loaded();
    EXPECT_FALSE(c.autostartEnabled());
    // Loading asked the system and wrote its answer.
    EXPECT_EQ(reopen().getBool(QStringLiteral("autostart")), false);

    await(c.setAutostart(true));
    EXPECT_TRUE(c.autostartEnabled());
    EXPECT_EQ(reopen().getBool(QStringLiteral("autostart")), true);
    EXPECT_TRUE(QFile::exists(entryPath()));

    // The user switches the program off in the session's start-up settings.
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::Append | QIODevice::Text));
    // In a desktop entry Hidden=true means that the entry counts as deleted. The file is still
    // there and the store still says true, so the next load shows whether the system's answer
    // replaces the stored one.
    entry.write("Hidden=true\n");
    entry.close();

    // This destroys the controller behind c; from here on only again may be used.
    SettingsController& again = loaded();
    EXPECT_FALSE(again.autostartEnabled());
    EXPECT_EQ(reopen().getBool(QStringLiteral("autostart")), false);

    // The switch already reads off, yet the setter still goes through and removes the hidden
    // entry's file.
    await(again.setAutostart(false));
    EXPECT_FALSE(QFile::exists(entryPath()));
}

// A directory where the file belongs: no write can succeed (permissions do not stop root).
TEST(SettingsControllerUnwritable, TheChosenValuesStillShowAndNothingCrashes) {
    TempPrefs temp;
    ASSERT_TRUE(QDir().mkpath(temp.path()));
    PreferencesStore prefs(temp.path());
    SharedPrefsSettingsRepository settings(prefs);
    // Never set up, so the system gives no answer and the autostart switch has just the chosen
    // value to show.
    LaunchAtStartupAutostartService autostart;
    SettingsController c(settings, autostart, {});
    c.onInit();
    // await would pass on an exception from the setter's task, so a failed write has to be dealt
    // with before it gets here.
    EXPECT_NO_THROW(await(c.setIdleThreshold(60s)));
    EXPECT_NO_THROW(await(c.setReminderMode(ReminderMode::eyeRest)));
    EXPECT_NO_THROW(await(c.setAutostart(true)));
    EXPECT_EQ(c.idleThreshold(), Duration(60s));
    EXPECT_EQ(c.reminderMode(), ReminderMode::eyeRest);
    EXPECT_TRUE(c.autostartEnabled());
    // The directory is still in place, so the attempts to write did not put a file where it was.
    EXPECT_TRUE(QFileInfo(temp.path()).isDir());
}

}  // namespace
