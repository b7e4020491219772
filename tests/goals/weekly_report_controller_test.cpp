/*
 * Checks when the weekly summary is sent, what it adds up and how a handled week is remembered.
 * Sessions go through the real repository into SQLite, the controller reads their totals through
 * the statistics repository, and the outcome is seen in two places: the recorded notifications and
 * the stored week key. Settings and clock are set by hand, so a test stores sessions and moves the
 * clock before it starts the program.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "core/utils/format_hms.h"
#include "database/app_database.h"
#include "features/goals/application/weekly_report_controller.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "manual_time.h"
#include "storage_test_support.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

// The year is fixed at 2026, where 2 and 9 March are Mondays, so 2 to 8 March is the last week for
// a clock set on the 11th.
DateTime at(int month, int day, int hour, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, month, day}, hour, minute, second);
}

// The real session store and aggregation over a SQLite file, the real preferences file.
class WeeklyReportTest : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse: the folder and the clock must
    // stay above the database and the repositories that use them.
    testing::TempDatabaseDir databaseDir;
    QTemporaryDir prefsDir;
    PreferencesStore preferences{prefsDir.filePath(QStringLiteral("preferences.ini"))};
    testing::ManualClock clock{at(3, 11, 10)};  // Wednesday 11 March 2026
    AppDatabase database{databaseDir.path()};
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock};
    StatsRepositoryImpl stats{sessions};
    testing::FakeSettings settings;
    testing::RecordingNotification notifications;

    void SetUp() override { settings.weeklyReport = true; }

    // The end is the start plus the active time, so a session stored late in the evening can run
    // past midnight.
    void store(DateTime start, Duration active) {
        await(sessions.saveSession(WorkSession{std::nullopt, start, start + active, active, 0s, {}, {}}));
    }

    // One start of the program: a fresh controller, as the first build of the home screen asks.
    void startProgram() {
        // The controller is new on each call while the preferences stay, so only the stored key
        // can keep a second start quiet.
        WeeklyReportController report(settings, stats, notifications, preferences, clock);
        await(report.maybeSend(QStringLiteral("Weekly summary"), [](Duration total, std::int64_t count) {
            return QStringLiteral("Last week: %1 across %2 sessions.").arg(formatHms(total)).arg(count);
        }));
    }

    std::optional<QString> lastWeek() const { return preferences.getString(QStringLiteral("weekly_report_last")); }
};

TEST_F(WeeklyReportTest, TheFirstStartOfAWeekSumsUpTheWeekBefore) {
    store(at(3, 2, 9), 5h);  // Monday of last week
    // It runs until 06:30 on Monday, yet all 7 hours count for last week: the start decides the
    // week. 5h + 7h + 5min gives the 12:05:00 below.
    store(at(3, 8, 23, 30), 7h);  // its Sunday, late
    store(at(3, 4, 14), 5min);
    store(at(3, 9, 0, 0, 0), 1h);  // this week's Monday: not counted
    store(at(3, 1, 23, 59), 1h);  // the week before: not counted
    startProgram();
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown[0].title, QStringLiteral("Weekly summary"));
    EXPECT_EQ(notifications.shown[0].text, QStringLiteral("Last week: 12:05:00 across 3 sessions."));
    EXPECT_EQ(lastWeek(), QStringLiteral("2026-3-9"));

    clock.set(at(3, 13, 9));  // Friday, another start
    startProgram();
    // Friday the 13th still has the key 2026-3-9, which the first start stored, so nothing is
    // added.
    EXPECT_EQ(notifications.shown.size(), 1u);
}

TEST_F(WeeklyReportTest, AWeekWithoutActiveTimeIsMarkedWithoutANotification) {
    // The session exists but has no active time. The week is still marked as handled.
    store(at(3, 3, 9), 0s);
    startProgram();
    EXPECT_TRUE(notifications.shown.empty());
    EXPECT_EQ(lastWeek(), QStringLiteral("2026-3-9"));
}

TEST_F(WeeklyReportTest, SwitchedOffReadsAndWritesNothing) {
    settings.weeklyReport = false;
    store(at(3, 3, 9), 1h);
    startProgram();
    EXPECT_TRUE(notifications.shown.empty());
    EXPECT_EQ(lastWeek(), std::nullopt);
}

TEST_F(WeeklyReportTest, JustAfterMondayMidnightSumsUpTheWeekThatEnded) {
    store(at(3, 15, 22), 2h);  // Sunday 15 March
    // Thirty seconds into the new week, the 15th already belongs to the week before and the stored
    // key moves on to the 16th.
    clock.set(at(3, 16, 0, 0, 30));
    startProgram();
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown[0].text, QStringLiteral("Last week: 02:00:00 across 1 sessions."));
    EXPECT_EQ(lastWeek(), QStringLiteral("2026-3-16"));
}

TEST_F(WeeklyReportTest, AStoredValueThatIsNotThisWeeksKeyMeansNotHandled) {
    store(at(3, 3, 9), 1h);
    // The second value is the right Monday with leading zeros: the key is compared as text, so it
    // does not match. The third is the key of the week before.
    for (const char* stored : {"not a date", "2026-03-09", "2026-3-2"}) {
        SCOPED_TRACE(stored);
        // Emptied on each pass, so the count of one below belongs to this stored value alone.
        notifications.shown.clear();
        ASSERT_TRUE(preferences.setString(QStringLiteral("weekly_report_last"), QString::fromLatin1(stored)));
        startProgram();
        EXPECT_EQ(notifications.shown.size(), 1u);
        EXPECT_EQ(lastWeek(), QStringLiteral("2026-3-9"));
    }
}

TEST_F(WeeklyReportTest, OnlyTheFirstRequestOfTheProcessActs) {
    store(at(3, 3, 9), 1h);
    // One controller serves both requests here, unlike startProgram(). The first request uses up
    // its only chance even though the setting is off.
    WeeklyReportController report(settings, stats, notifications, preferences, clock);
    const auto body = [](Duration, std::int64_t) { return QStringLiteral("b"); };
    settings.weeklyReport = false;
    await(report.maybeSend(QStringLiteral("t"), body));
    settings.weeklyReport = true;  // switched on during the run: takes effect at the next start
    await(report.maybeSend(QStringLiteral("t"), body));
    EXPECT_TRUE(notifications.shown.empty());
    EXPECT_EQ(lastWeek(), std::nullopt);
}

TEST(WeeklyReportKey, IsTheMondayWithoutLeadingZeros) {
    EXPECT_EQ(WeeklyReportController::weekKey({2026, 3, 11}), QStringLiteral("2026-3-9"));
    EXPECT_EQ(WeeklyReportController::weekKey({2026, 3, 9}), QStringLiteral("2026-3-9"));
    EXPECT_EQ(WeeklyReportController::weekKey({2026, 3, 15}), QStringLiteral("2026-3-9"));
    // 1 January 2027 is a Friday, so its Monday, and with it the year in the key, lies in 2026.
    EXPECT_EQ(WeeklyReportController::weekKey({2027, 1, 1}), QStringLiteral("2026-12-28"));
}

}  // namespace
}  // namespace zorbel
