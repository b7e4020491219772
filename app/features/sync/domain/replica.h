#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "features/sync/domain/operation.h"

namespace zorbel {

// One project, task or session as the operations of every computer leave it, before any rule
// between entities (a task's project gone, two projects of one name) is applied: those come
// after, in resolveReplica, from this state alone.
//
// The rules, the same whatever order the operations arrive in and however often:
// - each field is the value of the write with the greatest stamp (clock reading, then computer);
// - a delete leaves a tombstone with its stamp; the entity is there only if some upsert is newer
//   than every delete of it ("a delete wins over anything not newer than it"), so an edit made on
//   another computer before it saw the delete does not bring the entity back, and putting back a
//   deleted session (a later upsert) does. Fields go on merging under a tombstone, so what comes
//   back is the newest of everything.
struct EntityState {
    std::map<QString, std::pair<FieldValue, Stamp>> fields;
    std::optional<Stamp> lastUpsert;
    std::optional<Stamp> tombstone;
    // Projects only: every upsert (false) and delete (true), and every name given, by stamp, so
    // that when two projects held one name at the same time can be told in any order.
    std::map<Stamp, bool> history;
    std::map<Stamp, QString> names;

    bool present() const { return lastUpsert && (!tombstone || *tombstone < *lastUpsert); }
    const FieldValue* field(const QString& name) const;
};

// The one rule for one entity: the state after `operation` (of this entity) was applied to it.
// A storage that keeps entities elsewhere (SQLite) applies the same function to the state it read.
EntityState applyToEntity(EntityState state, const Operation& operation);

struct ReplicaState {
    std::map<QString, EntityState> projects;
    std::map<QString, EntityState> tasks;
    std::map<QString, EntityState> sessions;
    // Operations of a later version, kept as read, once each.
    std::map<std::pair<Stamp, QString>, Operation> unknown;
};

void applyOperation(ReplicaState& state, const Operation& operation);

struct ProjectView {
    QString id;
    QString name;
    std::optional<QString> color;
    bool archived = false;
    // Projects of the same name merged into this one, whose operations land on it.
    std::vector<QString> aliases;
};

struct TaskView {
    QString id;
    QString project;
    QString name;
    bool archived = false;
};

struct SessionView {
    QString id;
    std::int64_t start = 0;
    std::optional<std::int64_t> end;
    std::int64_t active = 0;
    std::int64_t idle = 0;
    std::optional<QString> project;
    std::optional<QString> task;
    std::optional<QString> note;
};

// What the user sees, each list sorted by id. The rules between entities, as the stores apply
// them locally when a project or task is deleted:
// - two projects there under the same name (trimmed, whatever the case) at one moment, in the
//   order of the stamps, are one project from then on: made on two computers before they met, or
//   named alike on both since. The one made first (smallest first stamp, then id) survives and the
//   others are its aliases. Its fields are the newest writes of any of them, and it is there if
//   the newest upsert or delete of any of them is an upsert: a delete of any of them, if it is the
//   newest change, deletes the merged project. A project made after another of its name was
//   renamed or deleted is not merged with it, nor with an alias whose name the merged project no
//   longer shows;
// - a task is there only while its project is, and names the surviving project;
// - a session is never lost with its project or task: a session whose project is gone has no
//   project and no task; one whose task is gone, or belongs to another project, has no task. A reference to an entity
//   whose operations have not arrived yet is kept as it is.
struct ReplicaView {
    std::vector<ProjectView> projects;
    std::vector<TaskView> tasks;
    std::vector<SessionView> sessions;
};

ReplicaView resolveReplica(const ReplicaState& state);

// The view as canonical text, one line an entity, for comparing two computers.
QByteArray dumpReplica(const ReplicaView& view);

}  // namespace zorbel
