/*
 * Defines the tables of the schema as column lists, with shared columns made by helper functions
 * so that they stay the same in each table that has them. Each accessor builds its table on the
 * first call and returns that same object afterwards. Column names must match those the row
 * readers ask for.
 */
#include "database/tables.h"

namespace zorbel {
namespace {

const QString kInteger = QStringLiteral("INTEGER");
const QString kText = QStringLiteral("TEXT");

ColumnDef idColumn() {
    // The insert may leave the id out, as SQLite then assigns one; AUTOINCREMENT keeps it from
    // reusing the id of a deleted row.
    return {.name = QStringLiteral("id"), .type = kInteger, .constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT")};
}

ColumnDef archivedColumn() {
    // The default lets an insert omit this column. NOT NULL is needed beside the CHECK, because
    // SQLite lets a NULL pass a CHECK.
    return {.name = QStringLiteral("archived"),
            .type = kInteger,
            .defaultValue = QStringLiteral("0"),
            .constraint = QStringLiteral("CHECK (\"archived\" IN (0, 1))")};
}

ColumnDef createdAtColumn() {
    // There is no default, so insertStatement names this column when it is missing, before SQLite
    // could refuse the row.
    return {.name = QStringLiteral("created_at"), .type = kInteger, .requiredOnInsert = true};
}

}  // namespace

const Table& workSessionsTable() {
    // An insert needs just started_at and created_at: the durations default to 0, and the nullable
    // columns are the optional fields of WorkSessionRow.
    static const Table table(
        QStringLiteral("work_sessions"),
        {
            idColumn(),
            {.name = QStringLiteral("started_at"), .type = kInteger, .requiredOnInsert = true},
            {.name = QStringLiteral("ended_at"), .type = kInteger, .nullable = true},
            {.name = QStringLiteral("active_ms"), .type = kInteger, .defaultValue = QStringLiteral("0")},
            {.name = QStringLiteral("idle_ms"), .type = kInteger, .defaultValue = QStringLiteral("0")},
            {.name = QStringLiteral("project_id"), .type = kInteger, .nullable = true},
            {.name = QStringLiteral("task_id"), .type = kInteger, .nullable = true},
            createdAtColumn(),
        });
    return table;
}

const Table& projectsTable() {
    static const Table table(QStringLiteral("projects"),
                             {
                                 idColumn(),
                                 {.name = QStringLiteral("name"), .type = kText, .requiredOnInsert = true},
                                 {.name = QStringLiteral("color"), .type = kText, .nullable = true},
                                 archivedColumn(),
                                 createdAtColumn(),
                             });
    return table;
}

const Table& tasksTable() {
    // Here project_id is required, while a work session may leave it NULL.
    static const Table table(QStringLiteral("tasks"),
                             {
                                 idColumn(),
                                 {.name = QStringLiteral("project_id"), .type = kInteger, .requiredOnInsert = true},
                                 {.name = QStringLiteral("name"), .type = kText, .requiredOnInsert = true},
                                 archivedColumn(),
                                 createdAtColumn(),
                             });
    return table;
}

}  // namespace zorbel
