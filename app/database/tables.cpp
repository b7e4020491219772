#include "database/tables.h"

namespace zorbel {
namespace {

const QString kInteger = QStringLiteral("INTEGER");
const QString kText = QStringLiteral("TEXT");

ColumnDef idColumn() {
    return {.name = QStringLiteral("id"), .type = kInteger, .constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT")};
}

ColumnDef archivedColumn() {
    return {.name = QStringLiteral("archived"),
            .type = kInteger,
            .defaultValue = QStringLiteral("0"),
            .constraint = QStringLiteral("CHECK (\"archived\" IN (0, 1))")};
}

ColumnDef createdAtColumn() {
    return {.name = QStringLiteral("created_at"), .type = kInteger, .requiredOnInsert = true};
}

// Version 4: what lets the same rows be kept on several computers. `uuid` names the row on every
// computer (NULL only until the upgrade has given every row one); `stamp` is the last change's
// hybrid-clock stamp and `stamps` the stamp of each field's last change, as a JSON object, NULL
// while every field carries `stamp` (most rows: kept out of them, since every listing scans the
// sessions).
void addSyncColumns(std::vector<ColumnDef>& columns) {
    columns.push_back({.name = QStringLiteral("uuid"), .type = kText, .nullable = true, .sinceVersion = 4});
    columns.push_back(
        {.name = QStringLiteral("stamp"), .type = kInteger, .defaultValue = QStringLiteral("0"), .sinceVersion = 4});
    columns.push_back({.name = QStringLiteral("stamps"), .type = kText, .nullable = true, .sinceVersion = 4});
}

Table withSyncColumns(QString name, std::vector<ColumnDef> columns) {
    addSyncColumns(columns);
    return Table(std::move(name), std::move(columns));
}

}  // namespace

const Table& workSessionsTable() {
    static const Table table = withSyncColumns(
        QStringLiteral("work_sessions"),
        {
            idColumn(),
            {.name = QStringLiteral("started_at"), .type = kInteger, .requiredOnInsert = true},
            {.name = QStringLiteral("ended_at"), .type = kInteger, .nullable = true},
            {.name = QStringLiteral("active_ms"), .type = kInteger, .defaultValue = QStringLiteral("0")},
            {.name = QStringLiteral("idle_ms"), .type = kInteger, .defaultValue = QStringLiteral("0")},
            {.name = QStringLiteral("project_id"), .type = kInteger, .nullable = true},
            {.name = QStringLiteral("task_id"), .type = kInteger, .nullable = true, .sinceVersion = 3},
            createdAtColumn(),
        });
    return table;
}

QString sessionsByStartIndexStatement() {
    // Every list of a period (the history's pages, today's total, the statistics, the exports)
    // reads a span of starts in their order; without it each one scans every session. The row id
    // is in every index entry, so the order by start then id needs no sort either.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS \"work_sessions_started_at\" ON \"work_sessions\" "
                          "(\"started_at\");");
}

const Table& projectsTable() {
    static const Table table = withSyncColumns(
        QStringLiteral("projects"), {
                                        idColumn(),
                                        {.name = QStringLiteral("name"), .type = kText, .requiredOnInsert = true},
                                        {.name = QStringLiteral("color"), .type = kText, .nullable = true},
                                        archivedColumn(),
                                        createdAtColumn(),
                                    });
    return table;
}

const Table& tasksTable() {
    static const Table table = withSyncColumns(
        QStringLiteral("tasks"), {
                                     idColumn(),
                                     {.name = QStringLiteral("project_id"), .type = kInteger, .requiredOnInsert = true},
                                     {.name = QStringLiteral("name"), .type = kText, .requiredOnInsert = true},
                                     archivedColumn(),
                                     createdAtColumn(),
                                 });
    return table;
}

const Table& outboxTable() {
    static const Table table(
        QStringLiteral("sync_outbox"),
        {
            {.name = QStringLiteral("seq"),
             .type = kInteger,
             .constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT"),
             .sinceVersion = 4},
            {.name = QStringLiteral("op"), .type = kText, .requiredOnInsert = true, .sinceVersion = 4},
            {.name = QStringLiteral("created"), .type = kInteger, .requiredOnInsert = true, .sinceVersion = 4},
        });
    return table;
}

const Table& tombstonesTable() {
    static const Table table(
        QStringLiteral("sync_tombstones"),
        {
            {.name = QStringLiteral("uuid"),
             .type = kText,
             .constraint = QStringLiteral("PRIMARY KEY"),
             .sinceVersion = 4},
            {.name = QStringLiteral("entity"), .type = kText, .requiredOnInsert = true, .sinceVersion = 4},
            {.name = QStringLiteral("local_id"), .type = kInteger, .nullable = true, .sinceVersion = 4},
            {.name = QStringLiteral("stamp"), .type = kInteger, .requiredOnInsert = true, .sinceVersion = 4},
        });
    return table;
}

}  // namespace zorbel
