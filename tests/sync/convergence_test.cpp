#include <algorithm>
#include <ostream>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include "features/sync/domain/journal_line.h"
#include "sync_operations.h"

namespace zorbel {
namespace {

using namespace sync_test;

// A computer of the simulation: a wall clock (which may be set back), the hybrid clock over it,
// the journal it appends to, what it read of the others' journals, and what it knows.
class Computer {
public:
    explicit Computer(QString device, std::int64_t wallMs) : _device(std::move(device)), _wallMs(wallMs) {}

    const QString& device() const { return _device; }
    const QByteArray& journal() const { return _journal; }
    const ReplicaState& state() const { return _state; }
    ReplicaView view() const { return resolveReplica(_state); }

    void advance(std::int64_t ms) { _wallMs += ms; }

    std::int64_t nextStamp() {
        _clock = std::max(_wallMs << 16, _clock + 1);
        return _clock;
    }

    // A local change: recorded in its own state and appended to its journal.
    void write(Operation operation) {
        applyOperation(_state, operation);
        _journal += encodeJournalLine(++_seq, operation);
    }

    // Bytes of another computer's journal as the sync engine has delivered them so far.
    void read(const Computer& from, QByteArrayView bytes, bool moveCursor) {
        const JournalChunk chunk = readJournalChunk(bytes);
        ASSERT_TRUE(chunk.corrupt.empty());
        for (const JournalEntry& entry : chunk.entries) {
            _clock = std::max(_clock, entry.operation.stamp.clock);
            applyOperation(_state, entry.operation);
        }
        if (moveCursor) _cursor[from.device()] += chunk.consumed;
    }
    qsizetype cursor(const Computer& from) const { return _cursor.value(from.device()); }
    void rewind(const Computer& from) { _cursor[from.device()] = 0; }

    // Every field of an entity as this computer would write it: the changed ones with `stamp`,
    // the others with the reading they were last set with.
    Operation upsertOf(OperationType type, const QString& id, const EntityState* known, const Fields& changed) {
        const std::int64_t stamp = nextStamp();
        Operation operation{type, id, Stamp{stamp, _device}, {}, {}, {}};
        if (known != nullptr) {
            for (const auto& [name, write] : known->fields) {
                operation.fields.emplace(name, FieldWrite{write.first, write.second.clock});
            }
        }
        for (const auto& [name, value] : changed) operation.fields[name] = FieldWrite{value, stamp};
        return operation;
    }

private:
    QString _device;
    std::int64_t _wallMs = 0;
    std::int64_t _clock = 0;
    std::int64_t _seq = 0;
    QByteArray _journal;
    ReplicaState _state;
    QHash<QString, qsizetype> _cursor;
};

const QStringList kNames{"Writing", "Admin", "Reading", "writing ", "Email"};

QString sameName(const QString& name) { return name.trimmed().toCaseFolded(); }

// One random change a user could make on `computer`, from what it shows: the board's operations
// (a name that the computer already shows is refused, as the board does), the history's, and a
// project's or task's deletion as the stores write it (its tasks deleted, its sessions detached).
void randomChange(Computer& computer, std::mt19937& random, int& made) {
    const ReplicaView view = computer.view();
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto fresh = [&] { return uuid(0x100000 + made++); };
    const ReplicaState& state = computer.state();
    const auto shown = [&](const QString& name) {
        return std::any_of(view.projects.begin(), view.projects.end(),
                           [&](const ProjectView& p) { return sameName(p.name) == sameName(name); });
    };
    switch (pick(12)) {
    case 0:
    case 1: {
        const QString name = kNames[static_cast<qsizetype>(pick(kNames.size()))];
        if (shown(name)) return;
        computer.write(
            computer.upsertOf(OperationType::ProjectUpsert, fresh(), nullptr, {{"name", name}, {"archived", false}}));
        return;
    }
    case 2: {
        if (view.projects.empty()) return;
        const ProjectView& project = view.projects[pick(view.projects.size())];
        const QString name = pick(2) == 0 ? kNames[static_cast<qsizetype>(pick(kNames.size()))]
                                          : QStringLiteral("Project %1").arg(made++);
        if (shown(name)) return;
        computer.write(computer.upsertOf(OperationType::ProjectUpsert, project.id, &state.projects.at(project.id),
                                         {{"name", name}}));
        return;
    }
    case 3: {
        if (view.projects.empty()) return;
        const ProjectView& project = view.projects[pick(view.projects.size())];
        computer.write(computer.upsertOf(OperationType::ProjectUpsert, project.id, &state.projects.at(project.id),
                                         {{"archived", !project.archived}}));
        return;
    }
    case 4: {
        // Rarer than the rest, so that many sessions keep their project to the end.
        if (view.projects.empty() || pick(3) != 0) return;
        const ProjectView project = view.projects[pick(view.projects.size())];
        computer.write(Operation{
            OperationType::ProjectDelete, project.id, Stamp{computer.nextStamp(), computer.device()}, {}, {}, {}});
        for (const TaskView& task : view.tasks) {
            if (task.project != project.id) continue;
            computer.write(Operation{
                OperationType::TaskDelete, task.id, Stamp{computer.nextStamp(), computer.device()}, {}, {}, {}});
        }
        for (const SessionView& session : view.sessions) {
            if (session.project != project.id) continue;
            computer.write(computer.upsertOf(OperationType::SessionUpsert, session.id, &state.sessions.at(session.id),
                                             {{"project", FieldValue{}}, {"task", FieldValue{}}}));
        }
        return;
    }
    case 5: {
        if (view.projects.empty()) return;
        const ProjectView& project = view.projects[pick(view.projects.size())];
        computer.write(computer.upsertOf(
            OperationType::TaskUpsert, fresh(), nullptr,
            {{"name", QStringLiteral("Task %1").arg(made++)}, {"project", project.id}, {"archived", false}}));
        return;
    }
    case 6: {
        if (view.tasks.empty()) return;
        const TaskView task = view.tasks[pick(view.tasks.size())];
        if (pick(2) == 0) {
            computer.write(
                computer.upsertOf(OperationType::TaskUpsert, task.id, &state.tasks.at(task.id),
                                  {{"name", QStringLiteral("Task %1").arg(made++)}, {"archived", !task.archived}}));
            return;
        }
        computer.write(
            Operation{OperationType::TaskDelete, task.id, Stamp{computer.nextStamp(), computer.device()}, {}, {}, {}});
        for (const SessionView& session : view.sessions) {
            if (session.task != task.id) continue;
            computer.write(computer.upsertOf(OperationType::SessionUpsert, session.id, &state.sessions.at(session.id),
                                             {{"task", FieldValue{}}}));
        }
        return;
    }
    case 7:
    case 8: {
        // A session tracked here, on a project, one of its tasks, or nothing.
        FieldValue project;
        FieldValue task;
        if (!view.projects.empty() && pick(4) != 0) {
            const QString id = view.projects[pick(view.projects.size())].id;
            project = id;
            std::vector<QString> tasks;
            for (const TaskView& t : view.tasks) {
                if (t.project == id) tasks.push_back(t.id);
            }
            if (!tasks.empty() && pick(2) == 0) task = tasks[pick(tasks.size())];
        }
        const auto active = static_cast<std::int64_t>(pick(7200000));
        const std::int64_t start = 1767225600000LL + static_cast<std::int64_t>(pick(90)) * 86400000LL;
        computer.write(computer.upsertOf(OperationType::SessionUpsert, fresh(), nullptr,
                                         {{"start", start},
                                          {"end", start + active + 1000},
                                          {"active", active},
                                          {"idle", std::int64_t{1000}},
                                          {"project", project},
                                          {"task", task}}));
        return;
    }
    case 9: {
        if (view.sessions.empty()) return;
        const SessionView& session = view.sessions[pick(view.sessions.size())];
        Fields changed{{"active", static_cast<std::int64_t>(pick(3600000))}};
        if (pick(2) == 0) changed.emplace("note", QStringLiteral("note %1").arg(made++));
        if (pick(3) == 0) changed.emplace("project", FieldValue{});
        computer.write(
            computer.upsertOf(OperationType::SessionUpsert, session.id, &state.sessions.at(session.id), changed));
        return;
    }
    case 10: {
        if (view.sessions.empty()) return;
        const SessionView& session = view.sessions[pick(view.sessions.size())];
        computer.write(Operation{
            OperationType::SessionDelete, session.id, Stamp{computer.nextStamp(), computer.device()}, {}, {}, {}});
        return;
    }
    default: {
        // The history's undo: a deleted session this computer knows of, put back as it was.
        std::vector<QString> deleted;
        for (const auto& [id, session] : state.sessions) {
            if (!session.present() && session.lastUpsert) deleted.push_back(id);
        }
        if (deleted.empty()) return;
        const QString id = deleted[pick(deleted.size())];
        computer.write(computer.upsertOf(OperationType::SessionUpsert, id, &state.sessions.at(id), {}));
        return;
    }
    }
}

// What the sync engine delivers of `from`'s journal to `to`: from where `to` stopped, a random
// part of what is there, often cut inside a line (sometimes with a newline after the cut, as a
// block of a file written out of order leaves it); now and then the whole journal again from
// the start, or its lines one by one in a random order.
void deliver(Computer& to, const Computer& from, std::mt19937& random) {
    const QByteArray& journal = from.journal();
    const int how = std::uniform_int_distribution<int>(0, 9)(random);
    if (how == 0) {
        to.rewind(from);
    } else if (how == 1) {
        std::vector<QByteArray> lines;
        for (const QByteArray& line : journal.split('\n')) {
            if (!line.isEmpty()) lines.push_back(line + '\n');
        }
        std::shuffle(lines.begin(), lines.end(), random);
        for (const QByteArray& line : lines) to.read(from, line, false);
        return;
    }
    const qsizetype at = to.cursor(from);
    const qsizetype available = journal.size() - at;
    if (available <= 0) return;
    const qsizetype cut = std::uniform_int_distribution<qsizetype>(0, available)(random);
    QByteArray bytes = journal.mid(at, cut);
    if (how == 2 && !bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
    to.read(from, bytes, true);
}

struct Seed {
    unsigned value;
    int steps;
    friend void PrintTo(const Seed& seed, std::ostream* out) {
        *out << "seed " << seed.value << ", " << seed.steps << " steps";
    }
};

class Convergence : public ::testing::TestWithParam<Seed> {};

TEST_P(Convergence, ThreeComputersAgreeAndNoSessionIsLostOrDoubled) {
    std::mt19937 random(GetParam().value);
    const std::int64_t noon = 1767268800000LL;
    std::vector<Computer> computers{Computer(kLaptop, noon), Computer(kDesktop, noon + 40),
                                    Computer(kThird, noon - 25)};
    int made = 0;
    const auto any = [&] { return std::uniform_int_distribution<std::size_t>(0, computers.size() - 1)(random); };
    for (int step = 0; step < GetParam().steps; ++step) {
        for (Computer& computer : computers) computer.advance(std::uniform_int_distribution<int>(0, 3000)(random));
        // The desktop's clock is set back an hour, once.
        if (step == GetParam().steps / 3) computers[1].advance(-3600000);
        if (std::uniform_int_distribution<int>(0, 2)(random) != 0) {
            randomChange(computers[any()], random, made);
        } else {
            const std::size_t to = any();
            const std::size_t from = (to + 1 + std::uniform_int_distribution<std::size_t>(0, 1)(random)) % 3;
            deliver(computers[to], computers[from], random);
        }
    }
    // The sync engine finally delivers everything, torn lines completed.
    for (Computer& to : computers) {
        for (const Computer& from : computers) {
            if (&to != &from) to.read(from, QByteArrayView(from.journal()).sliced(to.cursor(from)), true);
        }
    }

    const std::string expected = dumpReplica(computers[0].view()).toStdString();
    for (const Computer& computer : computers) EXPECT_EQ(dumpReplica(computer.view()).toStdString(), expected);

    // Every session ever made is there unless the newest operation on it is a delete, whatever
    // became of its project or task.
    std::map<QString, std::pair<Stamp, bool>> newest;
    for (const Computer& computer : computers) {
        for (const JournalEntry& entry : readJournalChunk(computer.journal()).entries) {
            const Operation& operation = entry.operation;
            if (operation.entity() != EntityKind::Session) continue;
            auto [kept, added] = newest.try_emplace(operation.id, operation.stamp, operation.isDelete());
            if (!added && kept->second.first < operation.stamp) kept->second = {operation.stamp, operation.isDelete()};
        }
    }
    std::set<QString> expectedSessions;
    for (const auto& [id, last] : newest) {
        if (!last.second) expectedSessions.insert(id);
    }
    std::set<QString> sessions;
    const ReplicaView view = computers[0].view();
    for (const SessionView& session : view.sessions) EXPECT_TRUE(sessions.insert(session.id).second);
    EXPECT_EQ(sessions, expectedSessions);
    EXPECT_GT(sessions.size(), 3U);

    // No two projects are left with one name: those that held it at once are one.
    std::set<QString> names;
    for (const ProjectView& project : view.projects)
        EXPECT_TRUE(names.insert(sameName(project.name)).second) << project.name.toStdString();
    // Every session's project and task are ones that are there.
    for (const SessionView& session : view.sessions) {
        if (session.project) {
            EXPECT_TRUE(std::any_of(view.projects.begin(), view.projects.end(),
                                    [&](const ProjectView& p) { return p.id == *session.project; }));
        }
        if (session.task) {
            EXPECT_TRUE(std::any_of(view.tasks.begin(), view.tasks.end(), [&](const TaskView& t) {
                return t.id == *session.task && t.project == session.project;
            }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Convergence,
                         ::testing::Values(Seed{1, 300}, Seed{2, 300}, Seed{7, 600}, Seed{42, 600}, Seed{1234, 1000},
                                           Seed{20270104, 1500}));

}  // namespace
}  // namespace zorbel
