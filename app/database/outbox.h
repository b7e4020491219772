#pragma once

#include <cstdint>
#include <optional>

#include <QJsonObject>
#include <QString>

namespace SQLite {
class Database;
}  // namespace SQLite

#include "database/sql_value.h"

namespace zorbel {

class Table;

// The kinds of row that other computers keep too, by the name their operations carry.
enum class SyncedEntity { project, task, session };

QString entityName(SyncedEntity entity);

// A new global identity: a random (version 4) UUID, lowercase, without braces.
QString newSyncIdentity();

// One change, as the outbox holds it:
//   {"v":1,"type":"project.upsert","id":"<uuid>","stamp":<int64>,"device":"<computer id>",
//    "fields":{...},"stamps":{"name":<int64>,...}}
// An upsert carries every field of the entity by value and each field's own stamp; a delete
// carries neither (empty objects).
struct SyncOperation {
    SyncedEntity entity = SyncedEntity::project;
    bool deletion = false;
    QString id;
    std::int64_t stamp = 0;
    QString device;
    QJsonObject fields;
    QJsonObject stamps;

    QString type() const;
    QByteArray toJson() const;
};

// Worker-side writes of the outbox and the tombstones, for use inside AppDatabase::transaction,
// so a change and the operation that describes it are committed together or not at all.
struct Outbox {
    static void append(SQLite::Database& db, const SyncOperation& operation);
    // The deleted row's identity, kept with the stamp of the deletion, its local id and what it held
    // (buriedRow).
    static void bury(SQLite::Database& db, SyncedEntity entity, const QString& id, std::optional<std::int64_t> localId,
                     std::int64_t stamp, const QJsonObject& row = {});
    // A row as its tombstone keeps it: its fields as its outbox operations carry them, its `stamp`,
    // `stamps` and, for a session, `merge_state` columns.
    static QJsonObject buriedRow(const QJsonObject& fields, std::int64_t stamp, const std::optional<QString>& stamps,
                                 const std::optional<QString>& mergeState = std::nullopt);
    // The identity a deleted row had under `localId`, taken out of the tombstones (the row is
    // back); empty when none is kept.
    static QString unbury(SQLite::Database& db, SyncedEntity entity, std::int64_t localId);
    // The stamps after a change: each field whose value differs from `before` (or that `before`
    // lacks) takes `stamp`, the others keep theirs from `beforeStamps`.
    static QJsonObject stampsAfter(const QJsonObject& before, const QJsonObject& beforeStamps, const QJsonObject& after,
                                   std::int64_t stamp);
    // Every field of `fields` stamped `stamp`.
    static QJsonObject stampsOf(const QJsonObject& fields, std::int64_t stamp);
    // The stamps of `fields` as a row stores them: `stamps` NULL (or unreadable) when every
    // field carries the row's `stamp`, else the object, where a field it lacks carries `stamp`.
    static QJsonObject storedStamps(const QJsonObject& fields, std::int64_t stamp,
                                    const std::optional<QString>& stamps);
    // What a row stores in `stamps`: NULL when every field carries `stamp`.
    static std::optional<QString> stampsColumn(const QJsonObject& stamps, std::int64_t stamp);
};

// Worker-side: inserts `columns` into `table` as a row known by `identity`, every field stamped
// `stamp`; answers the new row id.
std::int64_t insertSynced(SQLite::Database& db, const Table& table, SqlColumns columns, const QString& identity,
                          std::int64_t stamp);

}  // namespace zorbel
