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

// What a session recorded elsewhere carries besides its values: `device`, the computer that
// recorded it (NULL: this one); `merge_state`, what the merge knows of it (each field's value with
// the stamp and computer of its last write, as JSON), NULL for a session changed only here; and,
// while the project or task it names has not arrived from its computer yet, that identity in
// `pending_project` / `pending_task`, with `project_id` / `task_id` NULL until it does.
void addRemoteSessionColumns(std::vector<ColumnDef>& columns) {
    for (const char* name : {"device", "merge_state", "pending_project", "pending_task"}) {
        columns.push_back({.name = QString::fromLatin1(name), .type = kText, .nullable = true, .sinceVersion = 4});
    }
}

Table withSyncColumns(QString name, std::vector<ColumnDef> columns,
                      void (*addMore)(std::vector<ColumnDef>&) = nullptr) {
    addSyncColumns(columns);
    if (addMore) addMore(columns);
    return Table(std::move(name), std::move(columns));
}

ColumnDef keyColumn(const char* name) {
    return {.name = QString::fromLatin1(name),
            .type = kText,
            .constraint = QStringLiteral("PRIMARY KEY"),
            .sinceVersion = 4};
}

ColumnDef requiredColumn(const char* name, const QString& type) {
    return {.name = QString::fromLatin1(name), .type = type, .requiredOnInsert = true, .sinceVersion = 4};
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
        },
        addRemoteSessionColumns);
    return table;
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
            // What the row held when it was deleted here (Outbox::buriedRow), so that the merge
            // still knows its fields and when it was made.
            {.name = QStringLiteral("row_state"), .type = kText, .nullable = true, .sinceVersion = 4},
        });
    return table;
}

const Table& syncEntitiesTable() {
    static const Table table(QStringLiteral("sync_entities"), {
                                                                  keyColumn("uuid"),
                                                                  requiredColumn("entity", kText),
                                                                  requiredColumn("state", kText),
                                                              });
    return table;
}

const Table& syncSeenTable() {
    static const Table table(QStringLiteral("sync_seen"), {
                                                              keyColumn("device"),
                                                              requiredColumn("stamp", kInteger),
                                                          });
    return table;
}

const Table& syncUnknownTable() {
    static const Table table(QStringLiteral("sync_unknown"), {
                                                                 keyColumn("key"),
                                                                 requiredColumn("op", kText),
                                                             });
    return table;
}

const Table& syncCursorsTable() {
    static const Table table(QStringLiteral("sync_cursors"), {
                                                                 requiredColumn("device", kText),
                                                                 requiredColumn("file", kText),
                                                                 {.name = QStringLiteral("offset"),
                                                                  .type = kInteger,
                                                                  .defaultValue = QStringLiteral("0"),
                                                                  .sinceVersion = 4},
                                                             });
    return table;
}

const Table& syncStateTable() {
    static const Table table(QStringLiteral("sync_state"), {keyColumn("key"), requiredColumn("value", kInteger)});
    return table;
}

const Table& syncDevicesTable() {
    static const Table table(QStringLiteral("sync_devices"), {
                                                                 keyColumn("device"),
                                                                 requiredColumn("name", kText),
                                                                 requiredColumn("seen_at", kInteger),
                                                             });
    return table;
}

}  // namespace zorbel
