/*
 * Runs the sync applier on real databases and compares the resulting tables with what applied()
 * computes from the same operations. The first test plays scripted conflicts between two
 * computers. After each script the outboxes and the handwritten operations are merged into one
 * expected text, and both computers must dump exactly that text. The other two tests cover
 * applying a list twice and filling an emptied outbox again. Timing matters in the scripts:
 * changes that must be ordered in time across computers are separated by a short real wait, and a
 * delivery happens only where a script asks for it.
 */
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "core/utils/hybrid_clock.h"
#include "sync_database.h"
#include "sync_operations.h"

namespace zorbel {
namespace {

using namespace sync_test;
using namespace std::chrono_literals;

constexpr std::int64_t kNine = 1'700'000'000'000;  // a session's start

// Later on every computer's clock: the computers of a test share one wall clock, and two changes in
// one millisecond on two computers are ordered by their ids, not by who made them first.
void later() { std::this_thread::sleep_for(3ms); }

// Applying another computer's operations adds nothing to the receiver's outbox, so the handwritten
// ones have to be remembered separately or the expected merge would miss them.
struct Pair {
    SyncedComputer a{kLaptop};
    SyncedComputer b{kDesktop};
    std::vector<Operation> crafted;  // written by hand, as from a third computer

    // Sends the whole outbox each time, not just what is new. An exchange after an earlier
    // delivery therefore applies some operations a second time and relies on that changing
    // nothing.
    void deliver(SyncedComputer& from, SyncedComputer& to) { to.apply(from.outbox()); }
    void exchange() {
        deliver(a, b);
        deliver(b, a);
    }
    // Reaches one computer only, while expected() counts the operation for both. A script must
    // also get it to the other one, or the dumps will differ from the merge. Crafting one
    // operation for both puts it in the list twice, which the merge has to tolerate.
    void craft(SyncedComputer& to, const Operation& operation) {
        crafted.push_back(operation);
        to.apply({operation});
    }
    // Reads the outboxes at the moment of the call, so it belongs after the last step of a script.
    std::string expected() {
        std::vector<Operation> all = a.outbox();
        for (const Operation& operation : b.outbox()) all.push_back(operation);
        all.insert(all.end(), crafted.begin(), crafted.end());
        return dumpView(applied(all));
    }
};

// Counts the rows returned, which is why the queries select 1 per match. A COUNT(*) query would
// return one row whatever the number, and this would answer 1.
std::int64_t count(SyncedComputer& computer, const char* sql, SqlParams params = {}) {
    return testing::rowsOf(computer.database(), QString::fromLatin1(sql), std::move(params)).size();
}

struct HardCase {
    const char* name;
    std::function<void(Pair&)> steps;
    // What the case is about, on one computer (each computer is checked).
    std::function<void(Pair&, SyncedComputer&)> check;
};

// The cases where two computers' changes meet, each on two real databases exchanging their
// outboxes: both end with what the merge of every operation gives, and with the case's outcome.
TEST(SyncApplier, HardCasesEndAsTheMergeOfEveryOperationOnBothComputers) {
    const std::vector<HardCase> cases{
        {"an edit then a later delete: the delete wins",
         [](Pair& p) {
             const QString s = p.a.addSession(kNine, 60'000, std::nullopt, std::nullopt);
             p.deliver(p.a, p.b);
             later();
             p.b.setActive(s, 30'000);
             later();
             // The laptop has not received the edit to 30'000 when it deletes. The delete has to
             // win by its later stamp, not because its maker knew of the edit.
             p.a.deleteSession(s);
             p.exchange();
         },
         [](Pair&, SyncedComputer& c) { EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions;"), 0); }},
        {"a delete then a later edit made without seeing it: the session comes back with the edit",
         [](Pair& p) {
             const QString s = p.a.addSession(kNine, 60'000, std::nullopt, std::nullopt);
             p.deliver(p.a, p.b);
             later();
             p.a.deleteSession(s);
             later();
             // The desktop must edit before the exchange: once the delete is applied there is no
             // row left, and setActive would throw on the missing local id.
             p.b.setActive(s, 30'000);
             p.exchange();
         },
         [](Pair&, SyncedComputer& c) {
             EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions WHERE active_ms = 30000;"), 1);
         }},
        {"renamed on two computers at one clock reading: the greater computer id wins everywhere",
         [](Pair& p) {
             const QString project = uuid(0x71);
             const std::int64_t clock = HybridClock::pack(kNine, 0);
             const Operation made = upsert(OperationType::ProjectUpsert, project, clock, kThird,
                                           {{"name", QStringLiteral("Draft")}, {"color", {}}, {"archived", false}});
             // Both renames carry clock + 5, later than the creation at clock but equal to each
             // other, so only the computer id in the stamp can decide between them.
             const Operation byLaptop =
                 upsert(OperationType::ProjectUpsert, project, clock + 5, kLaptop,
                        {{"name", QStringLiteral("By laptop")}, {"color", {}}, {"archived", false}});
             const Operation byDesktop =
                 upsert(OperationType::ProjectUpsert, project, clock + 5, kDesktop,
                        {{"name", QStringLiteral("By desktop")}, {"color", {}}, {"archived", false}});
             p.craft(p.a, made);
             p.craft(p.a, byLaptop);
             p.craft(p.a, byDesktop);
             // The desktop gets the same three operations in another order: a rename of a project
             // it does not have yet, then the losing rename together with the creation. It uses
             // apply() because craft() has already recorded them.
             p.b.apply({byDesktop});
             p.b.apply({byLaptop, made});
         },
         [](Pair&, SyncedComputer& c) {
             EXPECT_EQ(count(c, "SELECT 1 FROM projects WHERE name = 'By desktop';"), 1);
         }},
        {"a project deleted on one while the other tracks on it: the sessions stay, with no project",
         [](Pair& p) {
             const QString project = p.a.createProject(QStringLiteral("Writing"));
             p.a.createTask(project, QStringLiteral("Chapter 3"));
             p.deliver(p.a, p.b);
             const QString task = p.b.uuidsOf("tasks").front();
             p.b.addSession(kNine, 60'000, project, task);
             p.b.addSession(kNine + 3'600'000, 90'000, project, std::nullopt);
             later();
             p.a.deleteProject(project);
             p.exchange();
         },
         [](Pair&, SyncedComputer& c) {
             EXPECT_EQ(count(c, "SELECT 1 FROM projects;"), 0);
             EXPECT_EQ(count(c, "SELECT 1 FROM tasks;"), 0);
             // The pending column must be empty too. A session still waiting for the deleted
             // project would also have a null project_id, but would go under the project if it
             // ever arrived. The two matches are the sessions of 60'000 and 90'000 ms.
             EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions WHERE project_id IS NULL AND task_id IS NULL AND "
                                "pending_project IS NULL AND active_ms IN (60000, 90000);"),
                       2);
         }},
        {"one name made on both before they met: one project, the first made, with everything of both",
         [](Pair& p) {
             const QString first = p.a.createProject(QStringLiteral("Writing"));
             p.a.addSession(kNine, 60'000, first, std::nullopt);
             later();
             // Differs from the first name in case and in the spaces around it, and still has to
             // count as the same name.
             const QString second = p.b.createProject(QStringLiteral(" writing "));
             p.b.createTask(second, QStringLiteral("Chapter 3"));
             p.b.addSession(kNine + 3'600'000, 90'000, second, p.b.uuidsOf("tasks").front());
             const std::int64_t sessionId = *p.b.localId("work_sessions", p.b.uuidsOf("work_sessions").front());
             p.exchange();
             // uuidsOf sorts by local id, so front() is still the desktop's own session after the
             // laptop's has come in. Deleting and inserting the row again during the merge could
             // give it another id.
             EXPECT_EQ(p.b.localId("work_sessions", p.b.uuidsOf("work_sessions").front()), sessionId)
                 << "a row that stays keeps its local id";
         },
         [](Pair& p, SyncedComputer& c) {
             const auto projects = c.uuidsOf("projects");
             ASSERT_EQ(projects.size(), 1u);
             // The first operation in the laptop's outbox is the creation of its project, so its
             // id is the identity that must survive on both computers.
             EXPECT_EQ(projects.front(), p.a.outbox().front().id) << "the one made first survives";
             // The inner joins count only rows whose local project id points at an existing
             // project: the desktop's task moved to the survivor, and one session from each
             // computer.
             EXPECT_EQ(count(c, "SELECT 1 FROM tasks t JOIN projects p ON p.id = t.project_id;"), 1);
             EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions s JOIN projects p ON p.id = s.project_id;"), 2);
         }},
        {"a session whose project and task arrive after it: kept by identity, then filed under them",
         [](Pair& p) {
             const QString project = p.b.createProject(QStringLiteral("Writing"));
             const QString task = p.b.createTask(project, QStringLiteral("Chapter 3"));
             p.b.addSession(kNine, 60'000, project, task);
             const std::vector<Operation> ops = p.b.outbox();
             // The outbox keeps the order of making: ops[0] is the project, ops[1] the task and
             // ops[2] the session. Sending the last one first leaves the laptop with a session
             // whose project and task it cannot look up, so their identities wait in the pending
             // columns.
             p.a.apply({ops[2]});
             EXPECT_EQ(count(p.a, "SELECT 1 FROM work_sessions WHERE project_id IS NULL AND pending_project = ? AND "
                                  "pending_task = ?;",
                             {toSqlValue(project), toSqlValue(task)}),
                       1);
             p.a.apply({ops[0]});
             p.a.apply({ops[1]});
             p.deliver(p.a, p.b);
         },
         [](Pair&, SyncedComputer& c) {
             EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions s JOIN projects p ON p.id = s.project_id JOIN tasks t ON "
                                "t.id = s.task_id WHERE s.pending_project IS NULL AND s.pending_task IS NULL;"),
                       1);
         }},
        {"a session's change from a clock far ahead: a later edit here still wins",
         [](Pair& p) {
             const QString s = p.a.addSession(kNine, 60'000, std::nullopt, std::nullopt);
             p.deliver(p.a, p.b);
             Operation ahead = p.a.outbox().back();
             ahead.stamp = Stamp{ahead.stamp.clock + HybridClock::pack(3'600'000, 0), kThird};
             // Each field has a clock of its own. Raising the stamp by an hour but not these would
             // leave the values as old as the original write.
             for (auto& [name, write] : ahead.fields) write.clock = ahead.stamp.clock;
             ahead.fields.at(QStringLiteral("active")).value = std::int64_t{10'000};
             p.craft(p.a, ahead);
             p.craft(p.b, ahead);
             // The laptop's wall clock is an hour behind the operation it has just applied. The
             // edit to 20'000 can beat the 10'000 only if its stamp is placed after the greatest
             // clock seen, not taken from the wall clock alone.
             p.a.setActive(s, 20'000);
             p.exchange();
         },
         [](Pair&, SyncedComputer& c) {
             EXPECT_EQ(count(c, "SELECT 1 FROM work_sessions WHERE active_ms = 20000;"), 1);
         }},
    };
    for (const HardCase& hard : cases) {
        SCOPED_TRACE(hard.name);
        // Two fresh databases for each case, so no rows or clocks carry over from the one before.
        Pair pair;
        hard.steps(pair);
        const std::string expected = pair.expected();
        for (SyncedComputer* computer : {&pair.a, &pair.b}) {
            SCOPED_TRACE(computer == &pair.a ? "laptop" : "desktop");
            EXPECT_EQ(computer->dump(), expected);
            hard.check(pair, *computer);
        }
    }
}

// Applying what was applied already changes nothing and says so; every operation of another
// computer leaves nothing in the outbox; an unknown type is kept, once.
TEST(SyncApplier, TheSameOperationsTwiceChangeNothingAndNothingIsToldAgain) {
    SyncedComputer laptop{kLaptop};
    SyncedComputer desktop{kDesktop};
    const QString project = desktop.createProject(QStringLiteral("Writing"));
    desktop.addSession(kNine, 60'000, project, std::nullopt);
    // A type this program does not know, with its original JSON attached. The text is what has to
    // be stored.
    Operation unknown{OperationType::Unknown, uuid(0x99), Stamp{HybridClock::pack(kNine, 0), kDesktop}, {}, {}, {}};
    unknown.typeName = QStringLiteral("tag.upsert");
    unknown.json = R"({"v":2,"type":"tag.upsert"})";
    std::vector<Operation> ops = desktop.outbox();
    ops.push_back(unknown);

    const SyncApplyReport first = laptop.apply(ops);
    EXPECT_EQ(first.projects, 1);
    EXPECT_EQ(first.sessions, 1);
    const std::string once = laptop.dump();
    const SyncApplyReport again = laptop.apply(ops);
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(laptop.dump(), once);
    EXPECT_TRUE(laptop.outbox().empty()) << "a computer never re-writes what it read";
    // dump() covers projects, tasks and sessions only, so the kept operation needs its own query.
    // One row after two applies shows that the second added none.
    const auto kept = testing::rowsOf(laptop.database(), "SELECT op FROM sync_unknown;");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().text(u"op"), QString::fromUtf8(unknown.json));
    EXPECT_EQ(count(laptop, "SELECT 1 FROM work_sessions WHERE device = ?;", {toSqlValue(kDesktop)}), 1)
        << "the session names the computer that recorded it";
}

// Switching sync on over a history from before the outbox: every row is told once, and only those
// no operation describes; what came from another computer is not told again.
TEST(SyncApplier, SeedingTheOutboxTellsEveryRowNotYetToldOnce) {
    SyncedComputer laptop{kLaptop};
    SyncedComputer desktop{kDesktop};
    const QString project = laptop.createProject(QStringLiteral("Writing"));
    laptop.createTask(project, QStringLiteral("Chapter 3"));
    laptop.addSession(kNine, 60'000, project, std::nullopt);
    laptop.addSession(kNine + 1000, 60'000, std::nullopt, std::nullopt);
    desktop.addSession(kNine + 2000, 30'000, std::nullopt, std::nullopt);
    laptop.apply(desktop.outbox());
    // Rows from before the outbox: the outbox as an upgraded file has it, empty.
    const std::string before = laptop.dump();
    // Empties the outbox but leaves the rows themselves, so the laptop's four entities are no
    // longer described by any operation. RETURNING makes the delete yield rows for rowsOf.
    testing::rowsOf(laptop.database(), "DELETE FROM sync_outbox RETURNING seq;");

    EXPECT_EQ(laptop.seed(), 4) << "a project, a task and two sessions; not the desktop's session";
    EXPECT_EQ(laptop.seed(), 0);
    // What the seed tells is the laptop's history as it is.
    std::vector<Operation> all = laptop.outbox();
    // The laptop does not tell the desktop's session, so the desktop's own outbox must supply it
    // before the merge can equal the earlier dump of three sessions.
    for (const Operation& operation : desktop.outbox()) all.push_back(operation);
    EXPECT_EQ(dumpView(applied(all)), before);
    // An empty computer rebuilt from the operations alone shows that the seeded ones carry enough
    // to recreate each row.
    SyncedComputer third{kThird};
    third.apply(all);
    EXPECT_EQ(third.dump(), before);
}

}  // namespace
}  // namespace zorbel
