#include "features/sync/domain/replica.h"

#include <algorithm>
#include <numeric>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zorbel {

namespace {

// Orders two values written with one stamp, which only two computers sharing an id can do: any
// fixed order keeps every computer's choice the same.
bool valueBefore(const FieldValue& a, const FieldValue& b) {
    if (a.index() != b.index()) return a.index() < b.index();
    if (const auto* text = std::get_if<QString>(&a)) return *text < std::get<QString>(b);
    if (const auto* number = std::get_if<std::int64_t>(&a)) return *number < std::get<std::int64_t>(b);
    if (const auto* flag = std::get_if<bool>(&a)) return !*flag && std::get<bool>(b);
    return false;
}

// Last writer wins: `write` replaces the field's value if its stamp is newer.
void keepNewerWrite(std::map<QString, std::pair<FieldValue, Stamp>>& fields, const QString& name,
                    const std::pair<FieldValue, Stamp>& write) {
    auto [kept, added] = fields.try_emplace(name, write);
    if (!added && (kept->second.second < write.second ||
                   (kept->second.second == write.second && valueBefore(kept->second.first, write.first)))) {
        kept->second = write;
    }
}

void keepNewer(std::optional<Stamp>& kept, const Stamp& stamp) {
    if (!kept || *kept < stamp) kept = stamp;
}

std::map<QString, EntityState>& entitiesOf(ReplicaState& state, EntityKind kind) {
    switch (kind) {
    case EntityKind::Project: return state.projects;
    case EntityKind::Task: return state.tasks;
    case EntityKind::Session: break;
    }
    return state.sessions;
}

template <typename T> std::optional<T> valueOf(const EntityState& entity, const QString& name) {
    if (const FieldValue* value = entity.field(name)) {
        if (const auto* typed = std::get_if<T>(value)) return *typed;
    }
    return std::nullopt;
}

QString sameNameKey(const QString& name) { return name.trimmed().toCaseFolded(); }

// The groups of projects that are one: each project's id to the id of its group's survivor.
//
// The projects' changes are gone through in the order of their stamps, each group with its state
// so far (there or not by the newest upsert or delete of any member, its name by the newest name
// given to any member); whenever a change leaves two groups there under one name, they become one.
// Going by stamps rather than by arrival makes the groups a function of the operations alone; going
// by groups rather than by projects means a name a merged project no longer shows (its alias's,
// once the merged one is renamed) is free for a new project again.
std::map<QString, QString> survivors(const std::map<QString, EntityState>& projects) {
    std::vector<QString> ids;
    std::map<QString, std::size_t> index;
    for (const auto& [id, project] : projects) {
        index.emplace(id, ids.size());
        ids.push_back(id);
    }
    std::vector<std::size_t> parent(ids.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto find = [&](std::size_t at) {
        while (parent[at] != at) at = parent[at] = parent[parent[at]];
        return at;
    };

    struct Change {
        Stamp stamp;
        std::size_t project;
        std::optional<bool> deleted;  // an upsert or delete; else a name given
        QString name;
    };
    std::vector<Change> changes;
    for (const auto& [id, project] : projects) {
        for (const auto& [stamp, deleted] : project.history) changes.push_back({stamp, index.at(id), deleted, {}});
        for (const auto& [stamp, name] : project.names) {
            changes.push_back({stamp, index.at(id), std::nullopt, sameNameKey(name)});
        }
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        if (a.stamp != b.stamp) return a.stamp < b.stamp;
        if (a.project != b.project) return a.project < b.project;
        return a.deleted.has_value() > b.deleted.has_value();
    });

    struct Group {
        bool there = false;
        std::optional<QString> name;
        std::optional<QString> shown() const { return there ? name : std::nullopt; }
    };
    std::vector<Group> groups(ids.size());
    std::map<QString, std::size_t> byName;  // the group there under each name
    for (const Change& change : changes) {
        const std::size_t root = find(change.project);
        Group& group = groups[root];
        const std::optional<QString> before = group.shown();
        if (change.deleted) {
            group.there = !*change.deleted;
        } else {
            group.name = change.name;
        }
        const std::optional<QString> after = group.shown();
        if (before == after) continue;
        if (before) byName.erase(*before);
        if (!after) continue;
        auto [holder, added] = byName.emplace(*after, root);
        if (!added && holder->second != root) parent[root] = holder->second;
    }

    // The first made survives: the smallest first stamp, then the smallest id.
    const auto before = [&](const QString& a, const QString& b) {
        const auto& historyA = projects.at(a).history;
        const auto& historyB = projects.at(b).history;
        const std::optional<Stamp> firstA = historyA.empty() ? std::nullopt
                                                             : std::optional<Stamp>(historyA.begin()->first);
        const std::optional<Stamp> firstB = historyB.empty() ? std::nullopt
                                                             : std::optional<Stamp>(historyB.begin()->first);
        if (firstA != firstB) return firstA && (!firstB || *firstA < *firstB);
        return a < b;
    };
    std::map<std::size_t, QString> chosen;
    for (std::size_t at = 0; at < ids.size(); ++at) {
        auto [kept, added] = chosen.emplace(find(at), ids[at]);
        if (!added && before(ids[at], kept->second)) kept->second = ids[at];
    }
    std::map<QString, QString> result;
    for (std::size_t at = 0; at < ids.size(); ++at) result.emplace(ids[at], chosen.at(find(at)));
    return result;
}

QJsonValue jsonOf(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue::Null; }
QJsonValue jsonOf(const std::optional<std::int64_t>& number) {
    return number ? QJsonValue(static_cast<qint64>(*number)) : QJsonValue::Null;
}

}  // namespace

const FieldValue* EntityState::field(const QString& name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second.first;
}

EntityState applyToEntity(EntityState state, const Operation& operation) {
    const bool project = operation.entity() == EntityKind::Project;
    if (operation.isDelete()) {
        keepNewer(state.tombstone, operation.stamp);
        if (project) state.history.emplace(operation.stamp, true);
        return state;
    }
    keepNewer(state.lastUpsert, operation.stamp);
    if (project) state.history.emplace(operation.stamp, false);
    for (const auto& [name, write] : operation.fields) {
        const Stamp stamp = operation.fieldStamp(write);
        keepNewerWrite(state.fields, name, {write.value, stamp});
        if (project && name == QLatin1String("name")) {
            if (const auto* text = std::get_if<QString>(&write.value)) state.names.emplace(stamp, *text);
        }
    }
    return state;
}

void applyOperation(ReplicaState& state, const Operation& operation) {
    const auto kind = operation.entity();
    if (!kind) {
        state.unknown.try_emplace({operation.stamp, operation.id}, operation);
        return;
    }
    auto& entities = entitiesOf(state, *kind);
    auto found = entities.find(operation.id);
    if (found == entities.end()) found = entities.emplace(operation.id, EntityState{}).first;
    found->second = applyToEntity(std::move(found->second), operation);
}

ReplicaView resolveReplica(const ReplicaState& state) {
    ReplicaView view;
    const std::map<QString, QString> survivorOf = survivors(state.projects);

    // Each merged project as one: the newest write of each field among its members, and the
    // newest upsert against the newest delete.
    std::map<QString, EntityState> merged;
    for (const auto& [id, project] : state.projects) {
        EntityState& into = merged[survivorOf.at(id)];
        for (const auto& [name, write] : project.fields) keepNewerWrite(into.fields, name, write);
        if (project.lastUpsert) keepNewer(into.lastUpsert, *project.lastUpsert);
        if (project.tombstone) keepNewer(into.tombstone, *project.tombstone);
    }
    // A project id that names a project still there: its survivor; nothing when it is gone; the id
    // itself when nothing of it has arrived.
    const auto projectNamed = [&](const QString& id) -> std::optional<QString> {
        const auto survivor = survivorOf.find(id);
        if (survivor == survivorOf.end()) return id;
        if (!merged.at(survivor->second).present()) return std::nullopt;
        return survivor->second;
    };

    for (const auto& [id, project] : merged) {
        if (!project.present()) continue;
        ProjectView shown{id,
                          valueOf<QString>(project, QStringLiteral("name")).value_or(QString()),
                          valueOf<QString>(project, QStringLiteral("color")),
                          valueOf<bool>(project, QStringLiteral("archived")).value_or(false),
                          {}};
        for (const auto& [member, survivor] : survivorOf) {
            if (survivor == id && member != id) shown.aliases.push_back(member);
        }
        view.projects.push_back(std::move(shown));
    }

    std::map<QString, QString> taskProject;  // tasks still there, to the project they show under
    for (const auto& [id, task] : state.tasks) {
        if (!task.present()) continue;
        const auto project = projectNamed(valueOf<QString>(task, QStringLiteral("project")).value_or(QString()));
        if (!project) continue;
        taskProject.emplace(id, *project);
        view.tasks.push_back({id, *project, valueOf<QString>(task, QStringLiteral("name")).value_or(QString()),
                              valueOf<bool>(task, QStringLiteral("archived")).value_or(false)});
    }

    for (const auto& [id, session] : state.sessions) {
        if (!session.present()) continue;
        SessionView shown{id,
                          valueOf<std::int64_t>(session, QStringLiteral("start")).value_or(0),
                          valueOf<std::int64_t>(session, QStringLiteral("end")),
                          valueOf<std::int64_t>(session, QStringLiteral("active")).value_or(0),
                          valueOf<std::int64_t>(session, QStringLiteral("idle")).value_or(0),
                          std::nullopt,
                          std::nullopt,
                          valueOf<QString>(session, QStringLiteral("note"))};
        if (const auto project = valueOf<QString>(session, QStringLiteral("project"))) {
            shown.project = projectNamed(*project);
        }
        if (const auto task = valueOf<QString>(session, QStringLiteral("task")); task && shown.project) {
            const auto known = taskProject.find(*task);
            if (known != taskProject.end()) {
                if (known->second == *shown.project) shown.task = *task;
            } else if (!state.tasks.contains(*task)) {
                shown.task = *task;
            }
        }
        view.sessions.push_back(std::move(shown));
    }
    return view;
}

QByteArray dumpReplica(const ReplicaView& view) {
    QByteArray text;
    const auto line = [&](const char* kind, const QJsonArray& values) {
        text += kind;
        text += ' ';
        text += QJsonDocument(values).toJson(QJsonDocument::Compact);
        text += '\n';
    };
    for (const ProjectView& project : view.projects) {
        QJsonArray aliases;
        for (const QString& alias : project.aliases) aliases.append(alias);
        line("project", {project.id, project.name, jsonOf(project.color), project.archived, aliases});
    }
    for (const TaskView& task : view.tasks) line("task", {task.id, task.project, task.name, task.archived});
    for (const SessionView& session : view.sessions) {
        line("session",
             {session.id, static_cast<qint64>(session.start), jsonOf(session.end), static_cast<qint64>(session.active),
              static_cast<qint64>(session.idle), jsonOf(session.project), jsonOf(session.task), jsonOf(session.note)});
    }
    return text;
}

}  // namespace zorbel
