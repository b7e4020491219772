/*
 * Exercises the settings repository against a real preferences file in a temporary directory:
 * typed getters and setters on one side, raw keys and stored text on the other. Values go in
 * through the repository, through the store beneath it or as hand-written file text, and are then
 * read back through the same objects or through a new store on the same path. The cases cover
 * units, bounds, defaults, malformed text, the two one-time start-up steps and a path that cannot
 * be written. The one-time steps each depend on a stored marker, so the order of calls within
 * those tests matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include <QDir>

#include "core/platform/preferences_store.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/settings/domain/setting_keys.h"
#include "temp_prefs.h"

using namespace std::chrono_literals;
using zorbel::Duration;
using zorbel::PreferencesStore;
using zorbel::ReminderMode;
using zorbel::SettingEntry;
using zorbel::SettingKey;
using zorbel::SettingType;
using zorbel::SharedPrefsSettingsRepository;

namespace {

// Each test gets its own directory and starts without a preferences file. The repository works
// over the same store object the tests can reach, so a value planted through prefs is visible
// through settings at once, while reopen() shows what reached the disk.
class SettingsStore : public ::testing::Test {
protected:
    // Declaration order is construction order: the path must exist before the store is built on
    // it, and the store before the repository. Destruction runs in reverse, so the directory is
    // removed last.
    TempPrefs temp;
    PreferencesStore prefs{temp.path()};
    SharedPrefsSettingsRepository settings{prefs};

    // What another process would read from the file now.
    PreferencesStore reopen() const { return PreferencesStore(temp.path()); }
};

// Shared by the empty, malformed, seeded and unwritable cases. The seeded flag changes three
// expectations: the reminder mode goes from off to eyeRest, and the weekly report and
// close-to-tray go from false to true. A change to a default or to the set of seeded values has to
// be made here too.
void expectEmptyStoreDefaults(const SharedPrefsSettingsRepository& settings, bool seeded) {
    EXPECT_EQ(settings.idleThreshold(), Duration(300s));
    EXPECT_EQ(settings.dailyGoal(), Duration(0));
    EXPECT_EQ(settings.reminderMode(), seeded ? ReminderMode::eyeRest : ReminderMode::off);
    EXPECT_EQ(settings.eyeRestInterval(), Duration(20min));
    EXPECT_EQ(settings.pomodoroWork(), Duration(25min));
    EXPECT_EQ(settings.pomodoroBreak(), Duration(5min));
    EXPECT_EQ(settings.weeklyReportEnabled(), seeded);
    EXPECT_FALSE(settings.globalHotkeyEnabled());
    EXPECT_EQ(settings.languageCode(), QStringLiteral("system"));
    EXPECT_EQ(settings.closeToTray(), seeded);
    EXPECT_FALSE(settings.autostartEnabled());
}

TEST_F(SettingsStore, AnEmptyStoreReadsAsTheDefaults) {
    expectEmptyStoreDefaults(settings, /*seeded=*/false);
    // Reading writes nothing.
    EXPECT_FALSE(QFile::exists(temp.path()));
}

// The key names and units are spelled out as literals because they are the file format: renaming a
// key or changing its unit would make existing files read differently.
TEST_F(SettingsStore, EveryValueIsStoredUnderItsKeyInItsUnit) {
    EXPECT_TRUE(settings.setIdleThreshold(10900ms));
    EXPECT_TRUE(settings.setDailyGoal(89s));
    EXPECT_TRUE(settings.setEyeRestInterval(90min + 59s));
    EXPECT_TRUE(settings.setPomodoroWork(50min));
    // A negative duration is accepted and stored as it is. -90 s is -1.5 minutes, which becomes
    // -1; rounding down would give -2.
    EXPECT_TRUE(settings.setPomodoroBreak(-90s));
    EXPECT_TRUE(settings.setReminderMode(ReminderMode::pomodoro));
    EXPECT_TRUE(settings.setWeeklyReportEnabled(true));
    EXPECT_TRUE(settings.setGlobalHotkeyEnabled(true));
    EXPECT_TRUE(settings.setCloseToTray(true));
    EXPECT_TRUE(settings.setAutostartEnabled(true));
    EXPECT_TRUE(settings.setLanguageCode(QStringLiteral("fr")));

    // Opened after all the setters have run, so these checks see the file rather than values held
    // in memory by the fixture's store.
    const PreferencesStore file = reopen();
    // Whole seconds or whole minutes, truncated toward zero.
    EXPECT_EQ(file.getInt(QStringLiteral("idle_threshold_sec")), 10);
    EXPECT_EQ(file.getInt(QStringLiteral("daily_goal_min")), 1);
    EXPECT_EQ(file.getInt(QStringLiteral("eye_rest_interval_min")), 90);
    EXPECT_EQ(file.getInt(QStringLiteral("pomodoro_work_min")), 50);
    EXPECT_EQ(file.getInt(QStringLiteral("pomodoro_break_min")), -1);
    EXPECT_EQ(file.getString(QStringLiteral("reminder_mode")), QStringLiteral("pomodoro"));
    EXPECT_EQ(file.getBool(QStringLiteral("weekly_report_enabled")), true);
    EXPECT_EQ(file.getBool(QStringLiteral("global_hotkey")), true);
    EXPECT_EQ(file.getBool(QStringLiteral("close_to_tray")), true);
    EXPECT_EQ(file.getBool(QStringLiteral("autostart")), true);
    EXPECT_EQ(file.getString(QStringLiteral("language")), QStringLiteral("fr"));

    // And a fresh store over the file reads them back as durations.
    PreferencesStore again = reopen();
    const SharedPrefsSettingsRepository reread(again);
    // The 900 ms dropped on writing are gone for good. Ten seconds is also the lowest idle
    // threshold a read returns, so this value sits exactly on the bound.
    EXPECT_EQ(reread.idleThreshold(), Duration(10s));
    EXPECT_EQ(reread.dailyGoal(), Duration(1min));
    EXPECT_EQ(reread.eyeRestInterval(), Duration(90min));
    // Bounds are applied by the getter and not by the setter: the file keeps -1, and reading
    // raises it to the one-minute minimum.
    EXPECT_EQ(reread.pomodoroBreak(), Duration(1min)) << "stored as written, read within bounds";
    EXPECT_EQ(reread.reminderMode(), ReminderMode::pomodoro);
    EXPECT_TRUE(reread.autostartEnabled());
}

TEST_F(SettingsStore, ReminderModeNamesMatchOnlyExactly) {
    // Anything but the three exact names reads as off, including a different case, a leading
    // space, a number and an empty string.
    const struct {
        const char* stored;
        ReminderMode expected;
    } cases[] = {
        {"off", ReminderMode::off},       {"eyeRest", ReminderMode::eyeRest}, {"pomodoro", ReminderMode::pomodoro},
        {"EyeRest", ReminderMode::off},   {"POMODORO", ReminderMode::off},    {"eyerest", ReminderMode::off},
        {" pomodoro", ReminderMode::off}, {"1", ReminderMode::off},           {"", ReminderMode::off},
    };
    for (const auto& c : cases) {
        // Written through the store because setReminderMode takes the enum and could not produce
        // these spellings. A failed write stops the test, since the next read would otherwise see
        // the previous row's name.
        ASSERT_TRUE(prefs.setString(QStringLiteral("reminder_mode"), QString::fromLatin1(c.stored)));
        EXPECT_EQ(settings.reminderMode(), c.expected) << c.stored;
    }
    // The names the setter writes must be ones the getter accepts, so each mode has to survive the
    // round trip.
    for (const ReminderMode mode : {ReminderMode::off, ReminderMode::eyeRest, ReminderMode::pomodoro}) {
        ASSERT_TRUE(settings.setReminderMode(mode));
        EXPECT_EQ(settings.reminderMode(), mode);
    }
}

// Hand-edited values outside what the settings screen allows read as the nearest allowed value,
// and never so large that a timer built from them overflows.
TEST_F(SettingsStore, OutOfRangeValuesReadAsTheNearestBound) {
    struct Case {
        const char* key;
        qint64 stored;
        // A pointer to the getter lets one loop cover settings with different units; the stored
        // number is in the key's own unit, the expected result a duration.
        Duration (SharedPrefsSettingsRepository::*read)() const;
        Duration expected;
    };
    // Idle values of -60, 0 and 1 all rise to 10 s, and 999'999'999 drops to 24 h. The daily goal
    // differs from the intervals in that its minimum is 0, so a stored 0 stays 0 there but becomes
    // 1 min for a break. The rows with 10 and 7 check that values within the bounds are left
    // alone.
    const std::vector<Case> cases{
        {"idle_threshold_sec", -60, &SharedPrefsSettingsRepository::idleThreshold, 10s},
        {"idle_threshold_sec", 0, &SharedPrefsSettingsRepository::idleThreshold, 10s},
        {"idle_threshold_sec", 1, &SharedPrefsSettingsRepository::idleThreshold, 10s},
        {"idle_threshold_sec", 10, &SharedPrefsSettingsRepository::idleThreshold, 10s},
        {"idle_threshold_sec", 999'999'999, &SharedPrefsSettingsRepository::idleThreshold, 24h},
        {"daily_goal_min", 0, &SharedPrefsSettingsRepository::dailyGoal, 0s},
        {"daily_goal_min", -30, &SharedPrefsSettingsRepository::dailyGoal, 0s},
        {"daily_goal_min", 99'999'999, &SharedPrefsSettingsRepository::dailyGoal, 24h},
        {"eye_rest_interval_min", 0, &SharedPrefsSettingsRepository::eyeRestInterval, 1min},
        {"pomodoro_work_min", -5, &SharedPrefsSettingsRepository::pomodoroWork, 1min},
        {"pomodoro_work_min", 100'000, &SharedPrefsSettingsRepository::pomodoroWork, 24h},
        {"pomodoro_break_min", 0, &SharedPrefsSettingsRepository::pomodoroBreak, 1min},
        {"pomodoro_break_min", 7, &SharedPrefsSettingsRepository::pomodoroBreak, 7min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        ASSERT_TRUE(prefs.setInt(QString::fromLatin1(c.key), c.stored));
        // The inner parentheses are required: a call binds tighter than .*, so without them the
        // expression does not compile.
        EXPECT_EQ((settings.*c.read)(), c.expected);
    }
}

// Each entry of the table of keys as the store reads it: its default when the key is absent, and
// for a duration, its bounds for a value just outside them.
TEST(SettingKeys, TheStoreReadsEachEntryByItsDefaultAndBounds) {
    using Store = SharedPrefsSettingsRepository;
    // Readers are looked up by the entry's id. A new duration in the table of keys needs a line
    // here, or the test fails for that entry instead of skipping it.
    const std::map<SettingKey, Duration (Store::*)() const> durations{
        {SettingKey::idleThreshold, &Store::idleThreshold},     {SettingKey::dailyGoal, &Store::dailyGoal},
        {SettingKey::eyeRestInterval, &Store::eyeRestInterval}, {SettingKey::pomodoroWork, &Store::pomodoroWork},
        {SettingKey::pomodoroBreak, &Store::pomodoroBreak},
    };
    // The one-time markers are read by their steps, which run while the marker is not set.
    const std::map<SettingKey, std::function<bool(Store&)>> flags{
        {SettingKey::weeklyReport, &Store::weeklyReportEnabled},
        {SettingKey::askAboutTimeAway, &Store::askAboutTimeAway},
        {SettingKey::globalHotkey, &Store::globalHotkeyEnabled},
        {SettingKey::closeToTray, &Store::closeToTray},
        {SettingKey::autostart, &Store::autostartEnabled},
        {SettingKey::firstRunDone, [](Store& s) { return !s.seedFirstRunDefaultsIfNeeded(); }},
        {SettingKey::autostartRevoked, [](Store& s) { return !s.revokeUnconsentedAutostartIfNeeded(); }},
    };
    // The reminder mode is turned back into its stored name, because the table describes it as
    // text and its default is compared as text.
    const std::map<SettingKey, std::function<QString(const Store&)>> texts{
        {SettingKey::reminderMode, [](const Store& s) { return zorbel::reminderModeName(s.reminderMode()); }},
        {SettingKey::language, &Store::languageCode},
        {SettingKey::syncFolder, &Store::syncFolder},
        {SettingKey::syncDeviceName, &Store::syncDeviceName},
    };

    // Every entry gets a new directory and store. That keeps its key absent for the default check,
    // and keeps what the one-time steps write away from the entries that follow.
    for (const SettingEntry& entry : zorbel::kSettingKeys) {
        SCOPED_TRACE(entry.key);
        TempPrefs temp;
        PreferencesStore prefs(temp.path());
        Store settings(prefs);
        switch (entry.type) {
        case SettingType::duration: {
            // Checked before at(), which would throw for a missing id; the assertion ends the test
            // with a message instead.
            ASSERT_TRUE(durations.contains(entry.id)) << "no reader for this entry";
            const auto read = durations.at(entry.id);
            const Duration low = zorbel::settingMinimum(entry.id);
            const Duration high = zorbel::settingMaximum(entry.id);
            EXPECT_LT(low, high);
            EXPECT_GE(zorbel::settingDefault(entry.id), low);
            EXPECT_LE(zorbel::settingDefault(entry.id), high);
            // Must come before the loop below, which stores a value under this key; the default
            // applies only while it is absent.
            EXPECT_EQ((settings.*read)(), zorbel::settingDefault(entry.id));
            const QString key = QString::fromLatin1(entry.key);
            // Takes the bound itself and the value one step outside it, at both ends. With a
            // minimum of 10 seconds, stored 9 and stored 10 must both read as 10 s. The min and
            // max fields are in the stored unit, low and high are durations.
            for (const auto& [stored, expected] : {std::pair{entry.min - 1, low}, std::pair{entry.min, low},
                                                   std::pair{entry.max, high}, std::pair{entry.max + 1, high}}) {
                ASSERT_TRUE(prefs.setInt(key, stored));
                EXPECT_EQ((settings.*read)(), expected) << "stored " << stored;
            }
            break;
        }
        case SettingType::boolean:
            ASSERT_TRUE(flags.contains(entry.id)) << "no reader for this entry";
            // For the two markers the reader runs the step itself and negates its answer: on an
            // empty store the step runs and returns true, so the flag reads as false.
            EXPECT_EQ(flags.at(entry.id)(settings), zorbel::settingDefaultFlag(entry.id));
            break;
        case SettingType::text:
            ASSERT_TRUE(texts.contains(entry.id)) << "no reader for this entry";
            EXPECT_EQ(texts.at(entry.id)(settings), zorbel::settingDefaultText(entry.id));
            break;
        }
    }
}

// A name made only of spaces counts as no name, and spaces around a real one are trimmed.
TEST(SettingKeys, AComputerWithoutANameOfItsOwnGoesByItsHostName) {
    EXPECT_EQ(zorbel::syncDeviceNameOrHost(QString()), QSysInfo::machineHostName());
    EXPECT_EQ(zorbel::syncDeviceNameOrHost(QStringLiteral("  ")), QSysInfo::machineHostName());
    EXPECT_EQ(zorbel::syncDeviceNameOrHost(QStringLiteral(" Laptop ")), QStringLiteral("Laptop"));
}

TEST_F(SettingsStore, HandEditedValuesOfTheWrongTypeReadAsTheDefaults) {
    temp.writeRaw("[General]\n"
                  "idle_threshold_sec=five minutes\n"
                  "daily_goal_min=true\n"
                  "reminder_mode=eyeRest, pomodoro\n"
                  "eye_rest_interval_min=\n"
                  "pomodoro_work_min=25.5\n"
                  // Would overflow a duration in microseconds.
                  "pomodoro_break_min=9223372036854775807\n"
                  "weekly_report_enabled=1\n"
                  "global_hotkey=yes\n"
                  "close_to_tray=@Invalid()\n"
                  "autostart=42\n"
                  "first_run_done=maybe\n");
    // Built after the text is planted, so both objects start from the edited file.
    PreferencesStore edited(temp.path());
    SharedPrefsSettingsRepository read(edited);
    // A number too large to handle falls back to the default of 5 min, unlike 100'000 minutes,
    // which reads as the 24 h bound. For the switches, 1, yes and 42 do not count as true.
    expectEmptyStoreDefaults(read, /*seeded=*/false);
    // A marker that is not "true" counts as not done.
    EXPECT_TRUE(read.seedFirstRunDefaultsIfNeeded());
}

// The repository does not validate codes, so callers must cope with unknown ones. "System" is not
// folded to the default "system", and a stored empty code stays empty instead of reading as the
// default.
TEST_F(SettingsStore, AnUnknownLanguageIsReturnedUnchanged) {
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr-CA"), QStringLiteral("System"), QString()}) {
        ASSERT_TRUE(settings.setLanguageCode(code));
        EXPECT_EQ(settings.languageCode(), code);
        EXPECT_EQ(reopen().getString(QStringLiteral("language")), code);
    }
}

TEST_F(SettingsStore, FirstRunSeedingWritesThreeValuesAndItsMarkerOnce) {
    // An installation that already has settings but no marker gets the seed values anyway.
    ASSERT_TRUE(settings.setCloseToTray(false));
    // Together with close-to-tray above, this is a choice that seeding overwrites; the idle
    // threshold on the next line is not among the seeded values and must keep its 120 s.
    ASSERT_TRUE(settings.setReminderMode(ReminderMode::pomodoro));
    ASSERT_TRUE(settings.setIdleThreshold(120s));

    EXPECT_TRUE(settings.seedFirstRunDefaultsIfNeeded());
    EXPECT_TRUE(settings.closeToTray());
    EXPECT_TRUE(settings.weeklyReportEnabled());
    EXPECT_EQ(settings.reminderMode(), ReminderMode::eyeRest);
    EXPECT_EQ(settings.idleThreshold(), Duration(120s));
    EXPECT_EQ(reopen().getBool(QStringLiteral("first_run_done")), true);

    const QByteArray before = temp.readRaw();
    // Equal bytes alone would not rule out a rewrite with the same content; since a save replaces
    // the file, an unchanged inode does.
    const ino_t inode = temp.inode();
    EXPECT_FALSE(settings.seedFirstRunDefaultsIfNeeded());
    // Nor does a later process seed again; the file was not touched.
    PreferencesStore nextRun(temp.path());
    EXPECT_FALSE(SharedPrefsSettingsRepository(nextRun).seedFirstRunDefaultsIfNeeded());
    EXPECT_EQ(temp.readRaw(), before);
    EXPECT_EQ(temp.inode(), inode);
}

TEST_F(SettingsStore, SeedingAnEmptyStoreLeavesEverythingElseAtItsDefault) {
    ASSERT_TRUE(settings.seedFirstRunDefaultsIfNeeded());
    expectEmptyStoreDefaults(settings, /*seeded=*/true);
}

// The marker's value decides, not its presence: a stored false still lets the step run, and that
// run sets it to true.
TEST_F(SettingsStore, SeedingRunsAgainWhileTheMarkerIsStoredFalse) {
    ASSERT_TRUE(prefs.setBool(QStringLiteral("first_run_done"), false));
    EXPECT_TRUE(settings.seedFirstRunDefaultsIfNeeded());
    EXPECT_FALSE(settings.seedFirstRunDefaultsIfNeeded());
}

TEST_F(SettingsStore, TheAutostartRevocationHappensExactlyOnceAndLeavesAutostartOff) {
    // Autostart is switched on first so that the revocation has something visible to undo.
    ASSERT_TRUE(settings.setAutostartEnabled(true));

    EXPECT_TRUE(settings.revokeUnconsentedAutostartIfNeeded());
    EXPECT_FALSE(settings.autostartEnabled());
    EXPECT_EQ(reopen().getBool(QStringLiteral("autostart_unconsented_revoked")), true);
    EXPECT_EQ(reopen().getBool(QStringLiteral("autostart")), false);

    // The user switches it on afterwards: no later start withdraws it again.
    ASSERT_TRUE(settings.setAutostartEnabled(true));
    EXPECT_FALSE(settings.revokeUnconsentedAutostartIfNeeded());
    PreferencesStore nextRun(temp.path());
    SharedPrefsSettingsRepository nextSettings(nextRun);
    // A new store on the same file stands for the next start: the marker is found there, and the
    // user's later choice is kept.
    EXPECT_FALSE(nextSettings.revokeUnconsentedAutostartIfNeeded());
    EXPECT_TRUE(nextSettings.autostartEnabled());
}

// Each step has its own marker, so running the first does not suppress the second. The revocation
// also reports true and sets its marker when autostart was never switched on.
TEST_F(SettingsStore, BothOneTimeStepsRunOnTheVeryFirstStartIndependently) {
    EXPECT_TRUE(settings.seedFirstRunDefaultsIfNeeded());
    EXPECT_TRUE(settings.revokeUnconsentedAutostartIfNeeded());
    const PreferencesStore file = reopen();
    for (const char* key :
         {"close_to_tray", "weekly_report_enabled", "first_run_done", "autostart_unconsented_revoked"})
        EXPECT_EQ(file.getBool(QString::fromLatin1(key)), true) << key;
    EXPECT_EQ(file.getString(QStringLiteral("reminder_mode")), QStringLiteral("eyeRest"));
    EXPECT_EQ(file.getBool(QStringLiteral("autostart")), false);
}

// A directory where the file belongs stands for a file that cannot be written (CI runs as
// root, where permissions do not stop a write).
TEST(SettingsStoreUnwritable, SettersReportFailureAndNothingCrashes) {
    TempPrefs temp;
    // Creates a directory at the very path where the preferences file would go.
    ASSERT_TRUE(QDir().mkpath(temp.path()));
    PreferencesStore prefs(temp.path());
    SharedPrefsSettingsRepository settings(prefs);

    expectEmptyStoreDefaults(settings, /*seeded=*/false);
    // Wrapped as callables returning bool so that one loop can check them all; the index in the
    // failure message is the position in this list, counted from 0.
    const std::function<bool()> setters[] = {
        [&] { return settings.setIdleThreshold(60s); },
        [&] { return settings.setDailyGoal(30min); },
        [&] { return settings.setReminderMode(ReminderMode::pomodoro); },
        [&] { return settings.setEyeRestInterval(1min); },
        [&] { return settings.setPomodoroWork(1min); },
        [&] { return settings.setPomodoroBreak(1min); },
        [&] { return settings.setWeeklyReportEnabled(true); },
        [&] { return settings.setGlobalHotkeyEnabled(true); },
        [&] { return settings.setCloseToTray(true); },
        [&] { return settings.setAutostartEnabled(true); },
        [&] { return settings.setLanguageCode(QStringLiteral("fr")); },
    };
    for (std::size_t i = 0; i < std::size(setters); ++i) EXPECT_FALSE(setters[i]()) << "setter " << i;

    // Start-up goes on: the one-time steps still answer.
    EXPECT_TRUE(settings.seedFirstRunDefaultsIfNeeded());
    // True means the marker was not set, not that anything was saved: on this same store every
    // setter above returned false.
    EXPECT_TRUE(settings.revokeUnconsentedAutostartIfNeeded());
    // The failed saves must leave the obstacle in place rather than replace the directory with a
    // file.
    EXPECT_TRUE(QFileInfo(temp.path()).isDir());
}

}  // namespace
