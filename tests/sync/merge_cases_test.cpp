/*
 * Merges small hand-made sets of operations and checks the projects, tasks and sessions that come
 * out. The helpers build upserts with chosen clocks and devices, and most cases pass them through
 * inEveryOrder, which applies them in each possible order and again with duplicates before it
 * returns the view to check. What a case expects must therefore follow from the stamps alone,
 * never from the order of arrival. The last two tests look at operations of a later version and at
 * journal lines that a computer did not write itself.
 */
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <gtest/gtest.h>

#include "features/sync/domain/clone_check.h"
#include "features/sync/domain/journal_line.h"
#include "sync_operations.h"

namespace zorbel {
namespace {

using namespace sync_test;

const QString kName = QStringLiteral("name");
const QString kProject = QStringLiteral("project");
const QString kTask = QStringLiteral("task");
const QString kActive = QStringLiteral("active");

// Each call writes the archived flag along with the name, so a rename made this way also says "not
// archived".
Operation project(int id, std::int64_t clock, const QString& device, const QString& name) {
    return upsert(OperationType::ProjectUpsert, uuid(id), clock, device, {{kName, name}, {"archived", false}});
}
Operation task(int id, int projectId, std::int64_t clock, const QString& device, const QString& name) {
    return upsert(OperationType::TaskUpsert, uuid(id), clock, device,
                  {{kName, name}, {kProject, uuid(projectId)}, {"archived", false}});
}
// The end is the start plus the active time, so two versions of a session with different active
// times differ in their end too. A missing project or task is written as an empty value, not left
// out, so it can clear an earlier one.
Operation session(int id, std::optional<int> projectId, std::optional<int> taskId, std::int64_t clock,
                  const QString& device, std::int64_t activeMs = 60000) {
    return upsert(OperationType::SessionUpsert, uuid(id), clock, device,
                  {{"start", std::int64_t{1767225600000LL}},
                   {"end", std::int64_t{1767225600000LL + activeMs}},
                   {kActive, activeMs},
                   {"idle", std::int64_t{0}},
                   {kProject, projectId ? FieldValue(uuid(*projectId)) : FieldValue{}},
                   {kTask, taskId ? FieldValue(uuid(*taskId)) : FieldValue{}}});
}

// The view the operations give in every order they can arrive in, each also seen twice; all
// orders must give the same.
ReplicaView inEveryOrder(std::vector<Operation> operations) {
    // The order in which the case lists its operations sets the reference. It is compared as a
    // dump, so a failure shows both views as text.
    const std::string expected = dumpReplica(applied(operations)).toStdString();
    std::vector<std::size_t> order(operations.size());
    // The indexes are permuted, not the operations, which would need an ordering of their own.
    // next_permutation reaches all orders only when it starts from the sorted one, which iota
    // gives.
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The work grows with the factorial: six operations make 720 orders, each merged twice. Keep
    // the lists short.
    do {
        std::vector<Operation> arrived;
        for (const std::size_t at : order) arrived.push_back(operations[at]);
        EXPECT_EQ(dumpReplica(applied(arrived)).toStdString(), expected);
        // A copy is needed because a vector must not insert a range of its own elements. The
        // second pass runs backwards, so the operation that came first is also the last to arrive.
        const std::vector<Operation> once = arrived;
        arrived.insert(arrived.end(), once.rbegin(), once.rend());
        EXPECT_EQ(dumpReplica(applied(arrived)).toStdString(), expected);
    } while (std::next_permutation(order.begin(), order.end()));
    return applied(operations);
}

// The reference points into the view, so the view has to be a named variable that outlives it, not
// a temporary.
const SessionView& sessionOf(const ReplicaView& view, int id) {
    const auto found = std::find_if(view.sessions.begin(), view.sessions.end(),
                                    [&](const SessionView& session) { return session.id == uuid(id); });
    // The throw fails the running test, which is better than reading past the end of the sessions.
    if (found == view.sessions.end()) throw std::runtime_error("no such session");
    return *found;
}

TEST(MergeCases, AnEditAgainstADeleteGoesToTheNewerOfTheTwo) {
    const Operation created = session(5, std::nullopt, std::nullopt, 10, kLaptop);
    const Operation deleted = remove(OperationType::SessionDelete, uuid(5), 20, kLaptop);
    // Edited on the desktop before it saw the delete: older than the delete, it stays deleted.
    EXPECT_TRUE(
        inEveryOrder({created, deleted, session(5, std::nullopt, std::nullopt, 15, kDesktop, 90000)}).sessions.empty());
    // Newer than the delete (the desktop's clock is ahead, or the delete was put back): it is there,
    // with the newest values.
    const ReplicaView kept = inEveryOrder(
        {created, deleted, session(5, std::nullopt, std::nullopt, 25, kDesktop, 90000)});
    ASSERT_EQ(kept.sessions.size(), 1U);
    // The edit at 25 beats both the delete at 20 and the values of 10, so the session comes back
    // with 90000 and not with the 60000 it was made with.
    EXPECT_EQ(kept.sessions[0].active, 90000);
    // A delete and an edit of one clock reading: the computers' ids decide, the same everywhere.
    const ReplicaView tie = inEveryOrder({created, remove(OperationType::SessionDelete, uuid(5), 30, kLaptop),
                                          session(5, std::nullopt, std::nullopt, 30, kDesktop, 90000)});
    // Both stamps read 30, so the greater device id wins. The edit is the desktop's, hence the
    // session stays only if kDesktop is the greater; comparing the constants here keeps the test
    // right whatever their values are.
    EXPECT_EQ(tie.sessions.size(), kLaptop < kDesktop ? 1U : 0U);
}

TEST(MergeCases, ARenameOnBothSidesKeepsTheLaterWhicheverArrivesLast) {
    const ReplicaView view = inEveryOrder(
        {project(1, 10, kLaptop, "Writing"), project(1, 30, kLaptop, "Book"), project(1, 25, kDesktop, "Novel")});
    ASSERT_EQ(view.projects.size(), 1U);
    // "Book" carries 30 and "Novel" 25, so "Book" holds even in the orders where "Novel" comes
    // last.
    EXPECT_EQ(view.projects[0].name, "Book");

    // Per field: an archive on one side and a rename on the other both hold.
    Operation archived = project(1, 40, kDesktop, "Writing");
    // The name in the archiving operation is only carried along, so it keeps its old clock of 10.
    // Left at 40, "Writing" would beat the rename to "Book" at 30.
    archived.fields.at(kName).clock = 10;
    archived.fields.at("archived") = FieldWrite{true, 40};
    const ReplicaView both = inEveryOrder(
        {project(1, 10, kLaptop, "Writing"), project(1, 30, kLaptop, "Book"), archived});
    ASSERT_EQ(both.projects.size(), 1U);
    EXPECT_EQ(both.projects[0].name, "Book");
    EXPECT_TRUE(both.projects[0].archived);
}

TEST(MergeCases, DeletingAProjectKeepsTheSessionsTheOtherSideTrackedOnIt) {
    // The laptop deletes Writing while the desktop, not knowing, adds a task and tracks on it.
    const ReplicaView view = inEveryOrder({project(1, 10, kLaptop, "Writing"), task(2, 1, 12, kLaptop, "Draft"),
                                           remove(OperationType::ProjectDelete, uuid(1), 50, kLaptop),
                                           task(3, 1, 40, kDesktop, "Edit"), session(4, 1, 3, 45, kDesktop, 70000),
                                           session(5, 1, std::nullopt, 55, kDesktop)});
    // The delete at 50 also takes the task that the desktop added at 40, which the laptop never
    // saw when it deleted.
    EXPECT_TRUE(view.projects.empty());
    EXPECT_TRUE(view.tasks.empty());
    ASSERT_EQ(view.sessions.size(), 2U);
    for (const SessionView& kept : view.sessions) {
        // Session 5 is stamped 55, after the delete, and still ends without a project: naming a
        // deleted project does not bring it back.
        EXPECT_EQ(kept.project, std::nullopt);
        EXPECT_EQ(kept.task, std::nullopt);
    }
    EXPECT_EQ(sessionOf(view, 4).active, 70000);
}

TEST(MergeCases, ADeletedTaskLeavesItsSessionsOnTheProject) {
    const ReplicaView view = inEveryOrder({project(1, 10, kLaptop, "Writing"), task(2, 1, 11, kLaptop, "Draft"),
                                           remove(OperationType::TaskDelete, uuid(2), 30, kLaptop),
                                           session(4, 1, 2, 20, kDesktop)});
    ASSERT_EQ(view.sessions.size(), 1U);
    // The session at 20 is older than the delete of its task at 30. It loses the task and nothing
    // else.
    EXPECT_EQ(view.sessions[0].project, uuid(1));
    EXPECT_EQ(view.sessions[0].task, std::nullopt);
}

TEST(MergeCases, ProjectsOfOneNameMadeBeforeTheComputersMetBecomeOne) {
    // Both computers had "Writing" before they first synced, each with a task and a session.
    const std::vector<Operation> before{project(1, 10, kLaptop, "Writing"), task(2, 1, 11, kLaptop, "Draft"),
                                        session(3, 1, 2, 12, kLaptop),      project(4, 5, kDesktop, " writing"),
                                        task(5, 4, 6, kDesktop, "Notes"),   session(6, 4, 5, 7, kDesktop)};
    // "Writing" and " writing" count as one name, since case and outer spaces are ignored. Project
    // 4 was made at 5 and project 1 at 10, so 4 survives and 1 becomes its alias.
    const ReplicaView view = inEveryOrder(before);
    ASSERT_EQ(view.projects.size(), 1U);
    // The one made first survives, whatever order the computers learn of them in.
    EXPECT_EQ(view.projects[0].id, uuid(4));
    EXPECT_EQ(view.projects[0].aliases, std::vector<QString>{uuid(1)});
    ASSERT_EQ(view.tasks.size(), 2U);
    for (const TaskView& kept : view.tasks) EXPECT_EQ(kept.project, uuid(4));
    EXPECT_EQ(sessionOf(view, 3).project, uuid(4));
    // Tasks keep their own ids when projects merge; what changes is the project they and their
    // sessions point to.
    EXPECT_EQ(sessionOf(view, 3).task, uuid(2));
    EXPECT_EQ(sessionOf(view, 6).task, uuid(5));

    // Later operations naming the alias land on the survivor.
    std::vector<Operation> later = before;
    later.push_back(project(1, 30, kLaptop, "Writing a book"));
    later.push_back(session(7, 1, 2, 31, kLaptop));
    // One order is enough here: eight operations would make 40320 orders.
    const ReplicaView renamed = applied(later);
    ASSERT_EQ(renamed.projects.size(), 1U);
    EXPECT_EQ(renamed.projects[0].name, "Writing a book");
    EXPECT_EQ(sessionOf(renamed, 7).project, uuid(4));
    // And renaming the merged project does not part them again.
    later.push_back(project(4, 40, kDesktop, "Book"));
    // The survivor is now called "Book", a name project 1 never had. The merge rests on the names
    // they had when they met, not on those they have now.
    EXPECT_EQ(applied(later).projects.size(), 1U);
}

TEST(MergeCases, AProjectMadeAfterAnotherOfItsNameWasRenamedOrDeletedStaysApart) {
    const ReplicaView renamed = inEveryOrder({project(1, 10, kLaptop, "Writing"),
                                              project(1, 20, kLaptop, "Old writing"),
                                              project(2, 30, kDesktop, "Writing")});
    // The first project gave up the name at 20 and the second took it at 30, so they never shared
    // it. In the orders where the rename arrives last both seem to be called "Writing" for a
    // while, and that must not merge them for good.
    EXPECT_EQ(renamed.projects.size(), 2U);
    const ReplicaView deleted = inEveryOrder({project(1, 10, kLaptop, "Writing"),
                                              remove(OperationType::ProjectDelete, uuid(1), 20, kLaptop),
                                              project(2, 30, kDesktop, "Writing")});
    ASSERT_EQ(deleted.projects.size(), 1U);
    EXPECT_EQ(deleted.projects[0].id, uuid(2));

    // Two merged and renamed: the old name their alias once had is free again.
    const ReplicaView merged = inEveryOrder({project(1, 10, kLaptop, "Writing"), project(2, 12, kDesktop, "Writing"),
                                             project(1, 30, kLaptop, "Book"), project(3, 40, kDesktop, "Writing")});
    // Projects 1 and 2 share the name from 12 on and merge; the rename at 30 moves both. Project 2
    // never had a rename of its own, yet its old "Writing" must not draw in project 3, made at 40.
    ASSERT_EQ(merged.projects.size(), 2U);
    EXPECT_EQ(merged.projects[0].name, "Book");
    EXPECT_EQ(merged.projects[0].aliases, std::vector<QString>{uuid(2)});
    EXPECT_EQ(merged.projects[1].name, "Writing");
}

TEST(MergeCases, AClockSetBackOrdersByStampNotByArrival) {
    // The laptop's wall clock was set back an hour: its later edit carries an older reading than
    // the desktop's, so the desktop's holds wherever the laptop's arrives after it.
    constexpr std::int64_t hour = 3600000LL << 16;
    // Stamps hold milliseconds above the low 16 bits, which is why the hour is shifted in the same
    // way before it is subtracted.
    const std::int64_t desktopEdit = (1767229200000LL << 16);
    const ReplicaView view = inEveryOrder(
        {session(5, std::nullopt, std::nullopt, desktopEdit - 10, kLaptop),
         session(5, std::nullopt, std::nullopt, desktopEdit, kDesktop, 120000),
         session(5, std::nullopt, std::nullopt, desktopEdit - hour, kLaptop, 30000),
         remove(OperationType::SessionDelete, uuid(5), desktopEdit - hour + 1, kLaptop)});
    // The delete was the laptop's last act, but its stamp lies almost an hour below both the edits
    // at desktopEdit and at desktopEdit - 10, so it loses and the session stays.
    ASSERT_EQ(view.sessions.size(), 1U);
    EXPECT_EQ(view.sessions[0].active, 120000);
}

TEST(MergeCases, AnOperationOfALaterVersionIsKeptOnceAndChangesNothing) {
    Operation later{OperationType::Unknown, uuid(9), Stamp{5, kLaptop}, {}, "tag.upsert", "{\"v\":1}"};
    ReplicaState state;
    applyOperation(state, project(1, 1, kLaptop, "Writing"));
    // Taken before the unknown operation is applied, so that the last check compares the view with
    // and without it.
    const QByteArray before = dumpReplica(resolveReplica(state));
    applyOperation(state, later);
    applyOperation(state, later);
    // The same operation applied twice is held once, so repeated deliveries do not make the state
    // grow.
    EXPECT_EQ(state.unknown.size(), 1U);
    EXPECT_EQ(dumpReplica(resolveReplica(state)), before);
}

TEST(MergeCases, ACopiedHomeIsFoundByTheLinesItsComputerDidNotWrite) {
    const Operation mine = session(5, std::nullopt, std::nullopt, 10, kLaptop);
    // It carries the laptop's own id, as the lines of a copied home would, so the device cannot
    // tell it apart; its number or its content has to.
    const Operation theirs = session(6, std::nullopt, std::nullopt, 11, kLaptop);
    // What the laptop remembers of its own writing: the JSON under each number. The journal is
    // compared with this.
    const std::map<std::int64_t, QByteArray> written{{1, operationToJson(mine)}};
    const auto entries = [](std::vector<std::pair<std::int64_t, Operation>> lines) {
        std::vector<JournalEntry> read;
        for (auto& [seq, operation] : lines) read.push_back({seq, std::move(operation)});
        return read;
    };
    EXPECT_FALSE(firstForeignLine(entries({{1, mine}}), written, kLaptop));
    struct Case {
        const char* what;
        std::vector<JournalEntry> journal;
        std::int64_t seq;
        ForeignLine::Why why;
    };
    // In the last case the JSON differs from the written one too, because the device is part of
    // it. The expected reason is still OtherDevice, so the device is looked at before the content.
    const std::vector<Case> cases{
        {"a line past the last one written", entries({{1, mine}, {2, theirs}}), 2, ForeignLine::Why::NeverWritten},
        {"another operation under a written number", entries({{1, theirs}}), 1, ForeignLine::Why::OtherContent},
        {"another computer's operation", entries({{1, session(5, std::nullopt, std::nullopt, 10, kDesktop)}}), 1,
         ForeignLine::Why::OtherDevice},
    };
    for (const Case& c : cases) {
        const auto foreign = firstForeignLine(c.journal, written, kLaptop);
        ASSERT_TRUE(foreign) << c.what;
        EXPECT_EQ(foreign->seq, c.seq) << c.what;
        EXPECT_EQ(foreign->why, c.why) << c.what;
    }
}

}  // namespace
}  // namespace zorbel
