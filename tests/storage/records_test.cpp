/*
 * Checks both directions between domain entities and table rows: entities become companions whose
 * columns are written, and raw SQL rows are read into row records and then into entities. Time
 * needs the most care, because entities carry microseconds while rows carry whole milliseconds.
 * Creation times come from a clock set by hand, so expected rows can be spelled out exactly. Rows
 * are built in memory and no database is opened. The text, JSON, equality and hash of the records
 * are pinned as well.
 */
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "database/project_records.h"
#include "database/task_records.h"
#include "database/work_session_records.h"
#include "features/projects/data/project_mappers.h"
#include "features/projects/data/task_mappers.h"
#include "features/sessions/data/work_session_mappers.h"
#include "manual_time.h"

namespace zorbel {
namespace {

using std::chrono::microseconds;
using testing::ManualClock;

// The lists run in parallel: the value at a position belongs to the name at the same position, so
// both need the same order and length.
SqlRow rowOf(std::vector<QString> names, std::vector<SqlValue> values) {
    return SqlRow(std::make_shared<const std::vector<QString>>(std::move(names)), std::move(values));
}

// Widens an int literal to 64 bits before it goes into the SqlValue, so expected columns hold
// std::int64_t values.
SqlValue i(std::int64_t v) { return SqlValue{v}; }

// Inputs are in microseconds and results in milliseconds. Instants and durations have separate
// expectations because the two roundings part below zero: -1 gives instant -1 but duration 0.
struct RoundingCase {
    std::int64_t instantUs;
    std::int64_t durationUs;
    std::int64_t expectedInstantMs;
    std::int64_t expectedDurationMs;
};

TEST(WorkSessionMapperTest, InstantsFloorAndDurationsTruncate) {
    // Positive values agree under both roundings: 1'999 gives 1 and 1. In the row with -1'001 and
    // -1'999, the instant floors to -2 while the duration is cut toward zero to -1. Exact
    // multiples such as -1'000 must not move at all.
    const RoundingCase cases[] = {
        {0, 0, 0, 0},
        {999, 999, 0, 0},
        {1'999, 1'999, 1, 1},
        {-1, -1, -1, 0},
        {-999, -999, -1, 0},
        {-1'000, -1'000, -1, -1},
        {-1'001, -1'999, -2, -1},
        {1'700'000'000'123'999, 86'400'000'999, 1'700'000'000'123, 86'400'000},
    };
    // The clock also carries a rest below one millisecond: 5'000'999 microseconds must be written
    // as 5'000, never rounded up to 5'001.
    ManualClock clock(DateTime::fromMicrosSinceEpoch(5'000'999));
    for (const RoundingCase& c : cases) {
        WorkSession session;
        session.startedAt = DateTime::fromMicrosSinceEpoch(c.instantUs);
        session.endedAt = DateTime::fromMicrosSinceEpoch(c.instantUs);
        session.activeDuration = microseconds(c.durationUs);
        session.idleDuration = microseconds(c.durationUs);
        const auto companion = WorkSessionCompanionMapper::toCompanion(session, clock);
        // Adds the instant to the message of a failing check, since the checks share their lines
        // across all cases.
        SCOPED_TRACE(c.instantUs);
        EXPECT_EQ(companion.startedAt.value(), c.expectedInstantMs);
        EXPECT_EQ(companion.endedAt.value(), c.expectedInstantMs);
        EXPECT_EQ(companion.activeMs.value(), c.expectedDurationMs);
        EXPECT_EQ(companion.idleMs.value(), c.expectedDurationMs);
        EXPECT_EQ(companion.createdAt.value(), 5'000);
    }
}

TEST(WorkSessionMapperTest, LocalMorningCutsToItsMillisecond) {
    const LocalDate day{2026, 3, 14};
    WorkSession session;
    // The trailing 999 is less than a millisecond, so flooring must leave exactly 09:00. Both
    // sides go through the same local conversion, so the result does not depend on the time zone.
    session.startedAt = DateTime::fromLocal(day, 9, 0, 0, 999);
    ManualClock clock(DateTime{});
    EXPECT_EQ(WorkSessionCompanionMapper::toCompanion(session, clock).startedAt.value(),
              DateTime::fromLocal(day, 9).millisSinceEpochFloor());
}

// Separates two kinds of "no value": an absent field is left out of the columns, while a present
// null is written as NULL.
TEST(WorkSessionMapperTest, CompanionWritesEveryColumnButAnAbsentId) {
    WorkSession session;
    session.startedAt = DateTime::fromMillisSinceEpoch(1000);
    session.activeDuration = std::chrono::milliseconds(3);
    ManualClock clock(DateTime::fromMillisSinceEpoch(9000));

    const auto first = WorkSessionCompanionMapper::toCompanion(session, clock);
    // The comparison covers order as well as content. There is no "id" entry, but the unset end,
    // project and task each appear with an explicit NULL.
    const SqlColumns expected{{"started_at", i(1000)}, {"ended_at", sqlNull()},   {"active_ms", i(3)},
                              {"idle_ms", i(0)},       {"project_id", sqlNull()}, {"task_id", sqlNull()},
                              {"created_at", i(9000)}};
    EXPECT_EQ(first.toColumns(), expected);
    EXPECT_FALSE(first.id.present());
    // Present although the session has no project: the companion holds a null to write, not a
    // missing field.
    EXPECT_TRUE(first.projectId.present());

    // One second moves created_at from 9000 to 10000. Copying the first time back into the second
    // companion then proves that nothing else differed between the two mappings.
    clock.advance(std::chrono::seconds(1));
    const auto second = WorkSessionCompanionMapper::toCompanion(session, clock);
    EXPECT_NE(first, second);
    auto secondAtFirstTime = second;
    secondAtFirstTime.createdAt = first.createdAt;
    EXPECT_EQ(secondAtFirstTime, first);

    // Once the session has an id, that column appears, and it comes first.
    session.id = 12;
    session.projectId = 4;
    const auto withId = WorkSessionCompanionMapper::toCompanion(session, clock);
    EXPECT_EQ(withId.toColumns().front(), (std::pair<QString, SqlValue>{"id", i(12)}));
    EXPECT_EQ(withId.projectId.value(), 4);
}

TEST(ProjectMapperTest, IdPresentOnlyWhenTheProjectHasOne) {
    // One microsecond before the epoch floors to millisecond -1. Cutting toward zero would give 0,
    // so this value tells the two roundings apart for created_at.
    ManualClock clock(DateTime::fromMicrosSinceEpoch(-1));
    const auto fresh = ProjectCompanionMapper::toCompanion(Project{std::nullopt, "Zorbel", std::nullopt, false}, clock);
    // A missing color is written as NULL and the archived flag as the integer 0, while the missing
    // id yields no column.
    const SqlColumns expected{
        {"name", SqlValue{QString("Zorbel")}}, {"color", sqlNull()}, {"archived", i(0)}, {"created_at", i(-1)}};
    EXPECT_EQ(fresh.toColumns(), expected);

    const auto stored = ProjectCompanionMapper::toCompanion(Project{3, "Zorbel", "red", true}, clock);
    EXPECT_EQ(stored.toColumns().front(), (std::pair<QString, SqlValue>{"id", i(3)}));
    EXPECT_EQ(stored.color.value(), "red");
    EXPECT_EQ(stored.archived.value(), true);

    // A new task follows the same rule: without an id, its columns start at project_id.
    const auto task = TaskCompanionMapper::toCompanion(Task{std::nullopt, 3, "Write", false}, clock);
    const SqlColumns expectedTask{
        {"project_id", i(3)}, {"name", SqlValue{QString("Write")}}, {"archived", i(0)}, {"created_at", i(-1)}};
    EXPECT_EQ(task.toColumns(), expectedTask);
}

TEST(RowReadTest, ReadsByNameOrPrefixAndMapsToEntities) {
    const auto row = rowOf(
        {"s.id", "s.started_at", "s.ended_at", "s.active_ms", "s.idle_ms", "s.project_id", "s.task_id", "s.created_at"},
        {i(1), i(-1), sqlNull(), i(1500), i(2), i(7), sqlNull(), i(99)});
    // The prefix selects the columns named "s.…", so "id" is looked up as "s.id". The unprefixed
    // reads further down use the bare names.
    const WorkSessionRow sessionRow = WorkSessionRow::read(row, u"s");
    EXPECT_EQ(sessionRow, (WorkSessionRow{1, -1, std::nullopt, 1500, 2, 7, std::nullopt, 99}));

    // Going from milliseconds to microseconds loses nothing: -1 becomes -1000 and 1500 becomes
    // 1'500'000. NULL columns arrive as empty optionals, not as zeros.
    const WorkSession session = WorkSessionRowMapper::toEntity(sessionRow);
    EXPECT_EQ(session.id, 1);
    EXPECT_EQ(session.startedAt.microsSinceEpoch(), -1000);
    EXPECT_FALSE(session.endedAt.has_value());
    EXPECT_EQ(session.activeDuration, microseconds(1'500'000));
    EXPECT_EQ(session.projectId, 7);
    EXPECT_FALSE(session.taskId.has_value());

    const auto projectRow = ProjectRow::read(rowOf({"id", "name", "color", "archived", "created_at"},
                                                   {i(2), SqlValue{QString("P")}, sqlNull(), i(1), i(5)}));
    const Project project = ProjectRowMapper::toEntity(projectRow);
    EXPECT_EQ(project.id, 2);
    EXPECT_TRUE(project.archived);
    EXPECT_FALSE(project.color.has_value());
    // Any integer but 0 reads as true.
    EXPECT_TRUE(TaskRow::read(rowOf({"id", "project_id", "name", "archived", "created_at"},
                                    {i(1), i(2), SqlValue{QString("T")}, i(5), i(0)}))
                    .archived);
}

TEST(RowReadTest, NullOrWrongTypeInRequiredColumnThrows) {
    const std::vector<QString> names{"id",      "started_at", "ended_at", "active_ms",
                                     "idle_ms", "project_id", "task_id",  "created_at"};
    // Only started_at breaks the rule here. The NULLs in ended_at, project_id and task_id are
    // allowed, as the successful read in the previous test shows for ended_at and task_id.
    EXPECT_THROW(
        WorkSessionRow::read(rowOf(names, {i(1), sqlNull(), sqlNull(), i(0), i(0), sqlNull(), sqlNull(), i(0)})),
        std::runtime_error);
    // Text in a number column must throw instead of being converted to some number.
    EXPECT_THROW(WorkSessionRow::read(
                     rowOf(names, {i(1), SqlValue{QString("x")}, sqlNull(), i(0), i(0), sqlNull(), sqlNull(), i(0)})),
                 std::runtime_error);
    // The NULL name causes this failure; a NULL color alone reads as an empty optional.
    EXPECT_THROW(ProjectRow::read(rowOf({"id", "name", "color", "archived", "created_at"},
                                        {i(1), sqlNull(), sqlNull(), i(0), i(0)})),
                 std::runtime_error);
    // A missing column is as fatal as a NULL one.
    EXPECT_THROW(TaskRow::read(rowOf({"id", "name"}, {i(1), SqlValue{QString("T")}})), std::runtime_error);
}

TEST(RecordMembersTest, DiagnosticTextJsonEqualityAndHash) {
    const ProjectRow project{1, "Zorbel", std::nullopt, false, 42};
    EXPECT_EQ(project.toString(), "ProjectRow(id: 1, name: Zorbel, color: null, archived: false, createdAt: 42)");
    // QJsonObject keeps its keys sorted, so the expected text is alphabetical and not in field
    // order.
    EXPECT_EQ(QJsonDocument(project.toJson()).toJson(QJsonDocument::Compact),
              R"({"archived":false,"color":null,"createdAt":42,"id":1,"name":"Zorbel"})");

    const TaskRow task{2, 1, "Write", true, 7};
    EXPECT_EQ(task.toString(), "TaskRow(id: 2, projectId: 1, name: Write, archived: true, createdAt: 7)");

    const WorkSessionRow session{3, 1000, std::nullopt, 10, 0, 4, std::nullopt, 1001};
    EXPECT_EQ(session.toString(),
              "WorkSessionRow(id: 3, startedAt: 1000, endedAt: null, activeMs: 10, idleMs: 0, projectId: 4, "
              "taskId: null, createdAt: 1001)");
    EXPECT_EQ(
        QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact),
        R"({"activeMs":10,"createdAt":1001,"endedAt":null,"id":3,"idleMs":0,"projectId":4,"startedAt":1000,"taskId":null})");

    // The id prints as Value.absent() and the color as Value(null), so diagnostic text keeps the
    // difference between a column left out and one set to NULL.
    const ProjectsCompanion companion{Value<std::int64_t>::absent(), Value<QString>("Zorbel"),
                                      Value<std::optional<QString>>(std::nullopt), Value<bool>(false),
                                      Value<std::int64_t>(42)};
    EXPECT_EQ(companion.toString(),
              "ProjectsCompanion(id: Value.absent(), name: Value(Zorbel), color: Value(null), archived: "
              "Value(false), createdAt: Value(42))");

    // Every field takes part in equality and hash; an absent optional differs from a present one.
    const WorkSessionRow variants[] = {
        {4, 1000, std::nullopt, 10, 0, 4, std::nullopt, 1001},
        {3, 1001, std::nullopt, 10, 0, 4, std::nullopt, 1001},
        {3, 1000, 0, 10, 0, 4, std::nullopt, 1001},
        {3, 1000, std::nullopt, 11, 0, 4, std::nullopt, 1001},
        {3, 1000, std::nullopt, 10, 1, 4, std::nullopt, 1001},
        {3, 1000, std::nullopt, 10, 0, std::nullopt, std::nullopt, 1001},
        {3, 1000, std::nullopt, 10, 0, 4, 0, 1001},
        {3, 1000, std::nullopt, 10, 0, 4, std::nullopt, 1002},
    };
    const WorkSessionRow same = session;
    EXPECT_EQ(same, session);
    EXPECT_EQ(qHash(same), qHash(session));
    // Unequal values may share a hash in general, so these inequalities hold for the chosen values
    // only. Each variant changes a single field of the session, so a hash or comparison that
    // skipped that field would fail on its variant.
    for (const WorkSessionRow& other : variants) {
        EXPECT_NE(other, session) << other.toString().toStdString();
        EXPECT_NE(qHash(other), qHash(session)) << other.toString().toStdString();
    }
    EXPECT_NE(qHash(ProjectRow{1, "Zorbel", "", false, 42}), qHash(project));
}

}  // namespace
}  // namespace zorbel
