#include "database/tables.h"

namespace zorbel {
namespace {

const QString kInteger = QStringLiteral("INTEGER");
const QString kText = QStringLiteral("TEXT");

ColumnDef idColumn() {
    return {QStringLiteral("id"), kInteger, false, {}, QStringLiteral("PRIMARY KEY AUTOINCREMENT"), false};
}

ColumnDef archivedColumn() {
    return {QStringLiteral("archived"), kInteger, false, QStringLiteral("0"),
            QStringLiteral("CHECK (\"archived\" IN (0, 1))"), false};
}

ColumnDef createdAtColumn() { return {QStringLiteral("created_at"), kInteger, false, {}, {}, true}; }

}  // namespace

const Table& workSessionsTable() {
    static const Table table(QStringLiteral("work_sessions"),
                             {
                                 idColumn(),
                                 {QStringLiteral("started_at"), kInteger, false, {}, {}, true},
                                 {QStringLiteral("ended_at"), kInteger, true, {}, {}, false},
                                 {QStringLiteral("active_ms"), kInteger, false, QStringLiteral("0"), {}, false},
                                 {QStringLiteral("idle_ms"), kInteger, false, QStringLiteral("0"), {}, false},
                                 {QStringLiteral("project_id"), kInteger, true, {}, {}, false},
                                 {QStringLiteral("task_id"), kInteger, true, {}, {}, false},
                                 createdAtColumn(),
                             });
    return table;
}

const Table& projectsTable() {
    static const Table table(QStringLiteral("projects"),
                             {
                                 idColumn(),
                                 {QStringLiteral("name"), kText, false, {}, {}, true},
                                 {QStringLiteral("color"), kText, true, {}, {}, false},
                                 archivedColumn(),
                                 createdAtColumn(),
                             });
    return table;
}

const Table& tasksTable() {
    static const Table table(QStringLiteral("tasks"),
                             {
                                 idColumn(),
                                 {QStringLiteral("project_id"), kInteger, false, {}, {}, true},
                                 {QStringLiteral("name"), kText, false, {}, {}, true},
                                 archivedColumn(),
                                 createdAtColumn(),
                             });
    return table;
}

}  // namespace zorbel
