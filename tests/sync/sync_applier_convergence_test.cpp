/*
 * Plays random changes and deliveries between three computers and checks that they end alike. A
 * step either changes one computer through its stores or hands it a random part of what the others
 * have in their outboxes; after the last step everything is delivered to everyone. The test then
 * compares the dumps with each other and with a merge of all outboxes, which bypasses the
 * databases. The dumps mean something only after run, since before its final rounds the computers
 * may differ.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "sync_database.h"
#include "sync_operations.h"

namespace zorbel {
namespace {

using namespace sync_test;

// Three computers, each a real database changed through the real stores, exchange what their
// outboxes hold in random orders, in random parts, with duplicates, between random changes. At the
// end every one has had every operation: the three hold the same projects, tasks and sessions, and
// that is what the merge of every operation gives.
class Simulation {
public:
    // All choices come from this one generator, so a failing seed plays the same steps again. An
    // added or moved draw changes what each seed does.
    explicit Simulation(unsigned seed) : _random(seed) {}

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            SyncedComputer& computer = *_computers[pick(_computers.size())];
            if (chance(4)) {
                deliverSome(computer);
            } else {
                change(computer);
            }
        }
        // In the second round the operations come again, in another order, and must change
        // nothing. It would also carry over anything that an apply of the first round had added to
        // an outbox.
        for (int round = 0; round < 2; ++round) {
            for (auto& computer : _computers) deliverAll(*computer);
        }
    }

    std::vector<std::string> dumps() {
        std::vector<std::string> result;
        for (auto& computer : _computers) result.push_back(computer->dump());
        return result;
    }

    std::string merged() {
        std::vector<Operation> all;
        for (auto& computer : _computers) {
            for (const Operation& operation : computer->outbox()) all.push_back(operation);
        }
        return dumpView(applied(all));
    }

    int sessionsMade() const { return _sessionsMade; }

private:
    // With n at zero the upper bound would wrap to a huge number, so callers check for an empty
    // list first.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(_random); }
    bool chance(int oneIn) { return pick(static_cast<std::size_t>(oneIn)) == 0; }

    template <typename T> std::optional<T> any(const std::vector<T>& items) {
        if (items.empty()) return std::nullopt;
        return items[pick(items.size())];
    }

    void change(SyncedComputer& computer) {
        const std::vector<QString> projects = computer.uuidsOf("projects");
        const std::vector<QString> tasks = computer.uuidsOf("tasks");
        const std::vector<QString> sessions = computer.uuidsOf("work_sessions");
        // Few names, some alike but for case and spaces, so projects of one name are made apart.
        static const QStringList names{"Writing", "writing ", "Admin", "Reading", "Admin"};
        // Two of the eight values add a session, so there are enough of them to edit and delete. A
        // change that finds nothing to work on does nothing, and the step still counts.
        switch (pick(8)) {
        case 0: computer.createProject(names[static_cast<int>(pick(names.size()))]); break;
        case 1:
            if (auto project = any(projects)) computer.createTask(*project, QStringLiteral("Task %1").arg(pick(3)));
            break;
        case 2:
        case 3: {
            std::optional<QString> project = chance(4) ? std::nullopt : any(projects);
            std::optional<QString> task;
            // The task is looked up among those of the chosen project, so a session does not start
            // out with a task from another one.
            if (project && !chance(3)) {
                const auto rows = testing::rowsOf(
                    computer.database(),
                    "SELECT t.uuid FROM tasks t JOIN projects p ON p.id = t.project_id WHERE p.uuid = ?;",
                    {toSqlValue(*project)});
                if (!rows.empty()) task = rows[pick(rows.size())].text(u"uuid");
            }
            // Starts fall on whole minutes within 1000 minutes, and active times are 0 to 99 s, so
            // zero occurs as well.
            computer.addSession(1'700'000'000'000 + static_cast<std::int64_t>(pick(1000)) * 60'000,
                                static_cast<std::int64_t>(pick(100)) * 1000, project, task);
            ++_sessionsMade;
            break;
        }
        case 4:
            if (auto session = any(sessions)) computer.setActive(*session, static_cast<std::int64_t>(pick(100)) * 1000);
            break;
        case 5:
            if (auto session = any(sessions)) computer.deleteSession(*session);
            break;
        case 6:
            // The extra draw thins out the deletes, to one change in 16 for tasks and one in 24
            // for projects below. Otherwise little would be left to compare at the end.
            if (auto task = any(tasks); task && chance(2)) computer.deleteTask(*task);
            break;
        case 7:
            if (auto project = any(projects); project && chance(3)) computer.deleteProject(*project);
            break;
        }
    }

    // Part of the others' operations, shuffled, some twice, in one or more applies.
    void deliverSome(SyncedComputer& to) {
        std::vector<Operation> ops;
        for (auto& from : _computers) {
            if (from.get() == &to) continue;
            for (const Operation& operation : from->outbox()) {
                // The two draws are independent: an operation is left out in 7 of 16 cases and
                // given twice in 1 of 16. One left out here can still come in a later delivery.
                if (chance(2)) ops.push_back(operation);
                if (chance(8)) ops.push_back(operation);
            }
        }
        std::shuffle(ops.begin(), ops.end(), _random);
        while (!ops.empty()) {
            // At least one operation is taken from the end each time, so the loop ends. Parts of
            // random size put the borders between applies in different places.
            const std::size_t part = 1 + pick(ops.size());
            to.apply(std::vector<Operation>(ops.end() - static_cast<std::ptrdiff_t>(part), ops.end()));
            ops.resize(ops.size() - part);
        }
    }

    // Hands over everything in a single apply, including what the computer has already had.
    void deliverAll(SyncedComputer& to) {
        std::vector<Operation> ops;
        for (auto& from : _computers) {
            if (from.get() == &to) continue;
            for (const Operation& operation : from->outbox()) ops.push_back(operation);
        }
        std::shuffle(ops.begin(), ops.end(), _random);
        to.apply(ops);
    }

    std::mt19937 _random;
    std::vector<std::unique_ptr<SyncedComputer>> _computers = [] {
        std::vector<std::unique_ptr<SyncedComputer>> computers;
        for (const QString& device : {kLaptop, kDesktop, kThird}) {
            computers.push_back(std::make_unique<SyncedComputer>(device));
        }
        return computers;
    }();
    int _sessionsMade = 0;
};

TEST(SyncApplierConvergence, ThreeRealDatabasesEndIdenticalAndAsTheMergeOfEveryOperation) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Adds the seed to any failure message, so that the run can be repeated.
        SCOPED_TRACE(seed);
        Simulation simulation(seed);
        simulation.run(120);
        const std::vector<std::string> dumps = simulation.dumps();
        EXPECT_EQ(dumps[0], dumps[1]);
        EXPECT_EQ(dumps[0], dumps[2]);
        // Three equal databases could still be equally wrong; the merge of all operations is the
        // independent answer.
        EXPECT_EQ(dumps[0], simulation.merged());
        // Guards against a run that made no sessions, where the comparisons would hold without
        // proving much.
        EXPECT_GT(simulation.sessionsMade(), 0);
    }
}

}  // namespace
}  // namespace zorbel
