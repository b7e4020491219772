/*
 * Checks how a running session is kept in the preferences file and what happens to entries that
 * cannot be used. The store writes a checkpoint under session_ckpt_ keys, holds finished but
 * unstored sessions under session_unsaved/, and moves refused entries to session_set_aside/. The
 * tests go both ways: they save through the store and look at the file, or write the file and read
 * it through the store. Other settings share the file, so an unrelated key is there to show that
 * it stays untouched. The last test needs no file and covers the limits on counted time.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "features/time_tracking/data/session_checkpoint_store.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

class SessionCheckpointStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Path, preferences and store each use the member before them, so their order must stay.
    QString path = dir.filePath(QStringLiteral("preferences.ini"));
    PreferencesStore preferences{path};
    SharedPrefsSessionCheckpointStore store{preferences};

    // What another process opening the file would see.
    QMap<QString, QString> onDisk() const {
        QSettings file(path, QSettings::IniFormat);
        QMap<QString, QString> result;
        // Values are turned into text, so a number and its written form compare equal in the
        // expected maps.
        for (const QString& key : file.allKeys()) result.insert(key, file.value(key).toString());
        return result;
    }
};

TEST_F(SessionCheckpointStoreTest, SavesSixKeysAndReadsThemBackAtMillisecondPrecision) {
    // A setting that isn't the store's own; it must outlive both the save and the clear.
    preferences.setInt(QStringLiteral("idle_threshold_sec"), 300);
    // The values are in microseconds and deliberately not whole milliseconds. Instants round down:
    // -1 µs becomes -1 ms rather than 0, and 20,000,999 µs becomes 20,000 ms. The durations lose
    // their rest too, so 10,000,999 µs is kept as 10,000 ms and 999 µs as 0.
    const SessionCheckpoint checkpoint{DateTime::fromMicrosSinceEpoch(-1),
                                       DateTime::fromMicrosSinceEpoch(20'000'999),
                                       Duration(10'000'999),
                                       Duration(999),
                                       3,
                                       4};
    await(store.save(checkpoint));
    const QMap<QString, QString> expected{{QStringLiteral("idle_threshold_sec"), QStringLiteral("300")},
                                          {QStringLiteral("session_ckpt_started_at_ms"), QStringLiteral("-1")},
                                          {QStringLiteral("session_ckpt_updated_at_ms"), QStringLiteral("20000")},
                                          {QStringLiteral("session_ckpt_active_ms"), QStringLiteral("10000")},
                                          {QStringLiteral("session_ckpt_idle_ms"), QStringLiteral("0")},
                                          {QStringLiteral("session_ckpt_project_id"), QStringLiteral("3")},
                                          {QStringLiteral("session_ckpt_task_id"), QStringLiteral("4")}};
    EXPECT_EQ(onDisk(), expected);
    const auto read = await(store.read());
    ASSERT_TRUE(read);
    // What comes back is the rounded checkpoint, so a saved one equals its copy only if it held
    // whole milliseconds.
    EXPECT_EQ(*read, (SessionCheckpoint{DateTime::fromMillisSinceEpoch(-1), DateTime::fromMillisSinceEpoch(20'000),
                                        10'000ms, 0ms, 3, 4}));

    // No task: the key goes away rather than holding a stale id.
    await(store.save(SessionCheckpoint{DateTime::fromMillisSinceEpoch(5), DateTime::fromMillisSinceEpoch(6), 0ms, 0ms,
                                       std::nullopt, std::nullopt}));
    EXPECT_FALSE(onDisk().contains(QStringLiteral("session_ckpt_task_id")));
    EXPECT_FALSE(onDisk().contains(QStringLiteral("session_ckpt_project_id")));
    const auto withoutTarget = await(store.read());
    ASSERT_TRUE(withoutTarget);
    EXPECT_EQ(withoutTarget->taskId, std::nullopt);
    EXPECT_EQ(withoutTarget->projectId, std::nullopt);

    await(store.clear());
    // Clearing removes the checkpoint keys alone, after which reading finds nothing and does not
    // fail.
    EXPECT_EQ(onDisk().keys(), QStringList{QStringLiteral("idle_threshold_sec")});
    EXPECT_EQ(await(store.read()), std::nullopt);
}

TEST_F(SessionCheckpointStoreTest, ReadingRules) {
    struct Case {
        const char* name;
        QMap<QString, QVariant> keys;
        // When set, reading must throw and the expected value below is not looked at.
        bool unreadable;
        std::optional<SessionCheckpoint> expected;
    };
    const auto key = [](const char* k) { return QString::fromLatin1(k); };
    // Three outcomes are told apart. If either instant is missing there is no checkpoint, and that
    // is no error; a missing duration counts as zero; a value that is present but makes no sense
    // throws. The instant in the last case, 9 * 10^18 ms, still fits a 64-bit integer, so it
    // parses as a number and has to be refused for its range: in microseconds it would overflow.
    const std::vector<Case> cases{
        {"nothing stored", {}, false, std::nullopt},
        {"no updated_at", {{key("session_ckpt_started_at_ms"), 1000}}, false, std::nullopt},
        {"no started_at", {{key("session_ckpt_updated_at_ms"), 1000}}, false, std::nullopt},
        {"durations missing read as zero",
         {{key("session_ckpt_started_at_ms"), 1000}, {key("session_ckpt_updated_at_ms"), 2000}},
         false,
         SessionCheckpoint{
             DateTime::fromMillisSinceEpoch(1000), DateTime::fromMillisSinceEpoch(2000), 0ms, 0ms, {}, {}}},
        {"text instead of a number",
         {{key("session_ckpt_started_at_ms"), QStringLiteral("yesterday")}, {key("session_ckpt_updated_at_ms"), 2000}},
         true,
         std::nullopt},
        {"negative duration",
         {{key("session_ckpt_started_at_ms"), 1000},
          {key("session_ckpt_updated_at_ms"), 2000},
          {key("session_ckpt_idle_ms"), -5}},
         true,
         std::nullopt},
        {"instant beyond the calendar",
         {{key("session_ckpt_started_at_ms"), 1000},
          {key("session_ckpt_updated_at_ms"), QVariant::fromValue<qint64>(9'000'000'000'000'000'000LL)}},
         true,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file of the one before, since a leftover key could supply
        // just the value whose absence is being tested.
        QFile::remove(path);
        {
            // The inner scope matters: QSettings writes its changes when destroyed, so the file is
            // complete before the store below opens it.
            QSettings file(path, QSettings::IniFormat);
            file.clear();
            for (auto it = c.keys.begin(); it != c.keys.end(); ++it) file.setValue(it.key(), it.value());
        }
        // Opened after the file was written, in place of the fixture's preferences, which have
        // been open since before.
        PreferencesStore fresh(path);
        SharedPrefsSessionCheckpointStore reader(fresh);
        if (c.unreadable) {
            EXPECT_THROW(await(reader.read()), UnreadableCheckpointError);
        } else {
            EXPECT_EQ(await(reader.read()), c.expected);
        }
    }
}

// What cannot be trusted is moved out of the way whole, in one write, under numbered keys of its
// own; everything else in the file stays as it was.
TEST_F(SessionCheckpointStoreTest, SettingAsideMovesTheValuesAsFoundAndLeavesTheRest) {
    // A waiting session has its start in the key and five parts separated by semicolons in the
    // value, empty where there is no id. Two of the four can't be read: 3000 has a negative
    // duration, and "later" is no start time although its value has the usual shape.
    ASSERT_TRUE(preferences.write({{QStringLiteral("idle_threshold_sec"), 300},
                                   {QStringLiteral("session_ckpt_started_at_ms"), QStringLiteral("soon")},
                                   {QStringLiteral("session_ckpt_updated_at_ms"), 2000},
                                   {QStringLiteral("session_ckpt_task_id"), 7},
                                   {QStringLiteral("session_unsaved/1000"), QStringLiteral("2000;1000;0;;")},
                                   {QStringLiteral("session_unsaved/3000"), QStringLiteral("4000;-1;0;;")},
                                   {QStringLiteral("session_unsaved/later"), QStringLiteral("1;2;3;;")},
                                   {QStringLiteral("session_unsaved/5000"), QStringLiteral("6000;9;9;2;")}}));

    // The result lists the keys that were present as key=value, joined by "; ". The text "soon" is
    // kept as found, and keys that were absent are left out.
    EXPECT_EQ(
        await(store.setAsideCheckpoint()),
        QStringLiteral("session_ckpt_started_at_ms=soon; session_ckpt_updated_at_ms=2000; session_ckpt_task_id=7"));
    EXPECT_EQ(await(store.setAsideUnreadableUnsaved()), (QStringList{QStringLiteral("session_unsaved/3000=4000;-1;0;;"),
                                                                     QStringLiteral("session_unsaved/later=1;2;3;;")}));
    // With the unreadable entries gone, 1000 and 5000 remain, in order of start, so index 1 is the
    // session of 5000. That one can be read; it is the caller who decides to set it aside.
    const auto waiting = await(store.unsaved());
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(await(store.setAsideUnsaved(waiting[1])), QStringLiteral("session_unsaved/5000=6000;9;9;2;"));
    EXPECT_TRUE(await(store.setAsideUnreadableUnsaved()).isEmpty()) << "nothing left to move";

    // The numbers run on across the three methods: the whole checkpoint takes 1, the two
    // unreadable sessions 2 and 3, the chosen one 4. A count restarted by each method would
    // overwrite earlier entries. The session of 1000 still waits under its own key.
    const QMap<QString, QString> expected{
        {QStringLiteral("idle_threshold_sec"), QStringLiteral("300")},
        {QStringLiteral("session_unsaved/1000"), QStringLiteral("2000;1000;0;;")},
        {QStringLiteral("session_set_aside/1"),
         QStringLiteral("session_ckpt_started_at_ms=soon; session_ckpt_updated_at_ms=2000; session_ckpt_task_id=7")},
        {QStringLiteral("session_set_aside/2"), QStringLiteral("session_unsaved/3000=4000;-1;0;;")},
        {QStringLiteral("session_set_aside/3"), QStringLiteral("session_unsaved/later=1;2;3;;")},
        {QStringLiteral("session_set_aside/4"), QStringLiteral("session_unsaved/5000=6000;9;9;2;")}};
    EXPECT_EQ(onDisk(), expected);
    // Before the move this would have thrown on "soon"; now there is simply no checkpoint.
    EXPECT_EQ(await(store.read()), std::nullopt);
}

// A start later than now is a clock set back since, not a reason to doubt the session.
TEST(SessionCheckpointPlausibility, CountedTimeMustFitItsSpan) {
    const DateTime start = DateTime::fromMillisSinceEpoch(1'000'000);
    const DateTime now = start + 1h;
    struct Case {
        const char* name;
        SessionCheckpoint session;
        bool trusted;
    };
    // Active and idle time together may exceed the span from start to last update by at most one
    // interval, here 10 s. For a span of 20 s the limit is 30 s: 25 s + 5 s just passes, and 25 s
    // + 5.001 s does not. Each part must also be zero or more, whatever the sum.
    const std::vector<Case> cases{
        {"counted time equals the span", {start, start + 20s, 15s, 5s, {}, {}}, true},
        {"up to one interval more", {start, start + 20s, 25s, 5s, {}, {}}, true},
        {"more than that", {start, start + 20s, 25s, 5001ms, {}, {}}, false},
        {"starts now", {now, now, 0s, 0s, {}, {}}, true},
        {"starts an hour after now", {now + 1h, now + 1h + 20s, 20s, 0s, {}, {}}, true},
        {"negative active time", {start, start + 20s, -1ms, 0s, {}, {}}, false},
        {"negative idle time", {start, start + 20s, 0s, -1ms, {}, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null result means that nothing speaks against the session; otherwise the result is the
        // objection.
        EXPECT_EQ(implausibilityOf(c.session, 10s) == nullptr, c.trusted);
    }
}

}  // namespace
}  // namespace zorbel
