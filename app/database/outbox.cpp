/*
 * Turns changes to synced rows into JSON operations and tombstones, written on the caller's
 * connection without opening a transaction here. Field stamps take two forms: an object with one
 * number per field, and a column that is NULL while every field shares the row's stamp.
 * stampsColumn packs the first into the second and storedStamps unpacks it, so the two must agree
 * on what NULL means. buriedRow builds the state that bury stores, and unbury gives back only the
 * identity.
 */
#include "database/outbox.h"

#include <algorithm>

#include <QJsonDocument>
#include <QUuid>

#include "database/app_database.h"
#include "database/table.h"
#include "database/tables.h"

namespace zorbel {

QString entityName(SyncedEntity entity) {
    switch (entity) {
    case SyncedEntity::project: return QStringLiteral("project");
    case SyncedEntity::task: return QStringLiteral("task");
    case SyncedEntity::session: return QStringLiteral("session");
    }
    // Reached only by a value outside the enum. With no default case, a compiler that checks enum
    // switches can point here when a kind is added.
    return {};
}

QString newSyncIdentity() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString SyncOperation::type() const {
    return entityName(entity) + (deletion ? QStringLiteral(".delete") : QStringLiteral(".upsert"));
}

QByteArray SyncOperation::toJson() const {
    // The casts to qint64 matter where std::int64_t is long: QJsonValue has no constructor for
    // that type, and the choice between its numeric ones would be ambiguous.
    const QJsonObject object{
        {QStringLiteral("v"), 1},           {QStringLiteral("type"), type()},
        {QStringLiteral("id"), id},         {QStringLiteral("stamp"), static_cast<qint64>(stamp)},
        {QStringLiteral("device"), device}, {QStringLiteral("fields"), fields},
        {QStringLiteral("stamps"), stamps},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void Outbox::append(SQLite::Database& db, const SyncOperation& operation) {
    // The "created" column takes the operation's own stamp, the same number the JSON carries, not
    // a separate clock reading.
    AppDatabase::executeOn(db, QStringLiteral("INSERT INTO \"sync_outbox\" (\"op\", \"created\") VALUES (?, ?);"),
                           {toSqlValue(QString::fromUtf8(operation.toJson())), toSqlValue(operation.stamp)});
}

void Outbox::bury(SQLite::Database& db, SyncedEntity entity, const QString& id, std::optional<std::int64_t> localId,
                  std::int64_t stamp, const QJsonObject& row) {
    // A row without an identity was never known elsewhere: nothing to win over.
    if (id.isEmpty()) return;
    // An empty row is stored as NULL, so a tombstone without a kept state differs from one holding
    // JSON.
    const std::optional<QString> rowState = row.isEmpty() ? std::nullopt
                                                          : std::optional(QString::fromUtf8(
                                                                QJsonDocument(row).toJson(QJsonDocument::Compact)));
    AppDatabase::executeOn(
        db,
        QStringLiteral("INSERT OR REPLACE INTO \"sync_tombstones\" (\"uuid\", \"entity\", "
                       "\"local_id\", \"stamp\", \"row_state\") VALUES (?, ?, ?, ?, ?);"),
        {toSqlValue(id), toSqlValue(entityName(entity)), toSqlValue(localId), toSqlValue(stamp), toSqlValue(rowState)});
}

QJsonObject Outbox::buriedRow(const QJsonObject& fields, std::int64_t stamp, const std::optional<QString>& stamps,
                              const std::optional<QString>& mergeState) {
    const auto textOrNull = [](const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); };
    return QJsonObject{{QStringLiteral("fields"), fields},
                       {QStringLiteral("stamp"), static_cast<qint64>(stamp)},
                       {QStringLiteral("stamps"), textOrNull(stamps)},
                       {QStringLiteral("merge_state"), textOrNull(mergeState)}};
}

QString Outbox::unbury(SQLite::Database& db, SyncedEntity entity, std::int64_t localId) {
    const SqlParams key{toSqlValue(entityName(entity)), toSqlValue(localId)};
    // Several tombstones may share a local id; the one with the highest stamp is taken, and the
    // delete below goes by uuid so the others stay.
    const auto ids = AppDatabase::selectOn(
        db,
        QStringLiteral("SELECT \"uuid\" FROM \"sync_tombstones\" WHERE \"entity\" = ? AND "
                       "\"local_id\" = ? ORDER BY \"stamp\" DESC LIMIT 1;"),
        key, [](const SqlRow& row) { return row.text(u"uuid"); });
    if (ids.empty()) return {};
    AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"sync_tombstones\" WHERE \"uuid\" = ?;"),
                           {toSqlValue(ids.front())});
    return ids.front();
}

QJsonObject Outbox::stampsAfter(const QJsonObject& before, const QJsonObject& beforeStamps, const QJsonObject& after,
                                std::int64_t stamp) {
    QJsonObject stamps;
    for (auto it = after.begin(); it != after.end(); ++it) {
        // With before {a:1, b:2}, beforeStamps {a:10}, after {a:1, b:2} and stamp 20, a keeps 10
        // but b gets 20, because it had no numeric stamp to keep. Fields found only in `before`
        // drop out of the result.
        const bool unchanged = before.contains(it.key()) && before.value(it.key()) == it.value() &&
                               beforeStamps.value(it.key()).isDouble();
        stamps.insert(it.key(), unchanged ? beforeStamps.value(it.key()) : QJsonValue(static_cast<qint64>(stamp)));
    }
    return stamps;
}

QJsonObject Outbox::stampsOf(const QJsonObject& fields, std::int64_t stamp) {
    QJsonObject stamps;
    for (auto it = fields.begin(); it != fields.end(); ++it) stamps.insert(it.key(), static_cast<qint64>(stamp));
    return stamps;
}

QJsonObject Outbox::storedStamps(const QJsonObject& fields, std::int64_t stamp, const std::optional<QString>& stamps) {
    QJsonObject stored;
    if (stamps) {
        const QJsonDocument document = QJsonDocument::fromJson(stamps->toUtf8());
        if (document.isObject()) stored = document.object();
    }
    QJsonObject result;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonValue own = stored.value(it.key());
        // Stored stamps for fields not in `fields` are left out. With stored {a:10}, fields a and
        // b and row stamp 20, the result is {a:10, b:20}.
        result.insert(it.key(), own.isDouble() ? own : QJsonValue(static_cast<qint64>(stamp)));
    }
    return result;
}

std::optional<QString> Outbox::stampsColumn(const QJsonObject& stamps, std::int64_t stamp) {
    // An empty object passes this test too and becomes NULL. One differing field is enough to
    // write the whole object, including the fields that equal the row's stamp.
    const bool allAtStamp = std::all_of(stamps.begin(), stamps.end(),
                                        [stamp](const QJsonValue& value) { return value.toInteger() == stamp; });
    if (allAtStamp) return std::nullopt;
    return QString::fromUtf8(QJsonDocument(stamps).toJson(QJsonDocument::Compact));
}

std::int64_t insertSynced(SQLite::Database& db, const Table& table, SqlColumns columns, const QString& identity,
                          std::int64_t stamp) {
    // `stamps` stays NULL: every field carries the row's stamp.
    columns.emplace_back(QStringLiteral("uuid"), toSqlValue(identity));
    // The caller's columns must not already name "uuid" or "stamp", or the statement would list
    // them twice.
    columns.emplace_back(QStringLiteral("stamp"), toSqlValue(stamp));
    // Built before the loop below moves the values out of `columns`; parameters are positional, so
    // they must keep the order of the columns.
    const QString sql = table.insertStatement(columns);
    SqlParams params;
    params.reserve(columns.size());
    for (auto& [name, value] : columns) params.push_back(std::move(value));
    AppDatabase::executeOn(db, sql, params);
    // SQLite keeps this id per connection, so it must be read before another insert runs on `db`.
    return db.getLastInsertRowid();
}

}  // namespace zorbel
