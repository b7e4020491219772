/*
 * Keeps the sync engine's own rows in plain SQL run on the handle the caller passes in. Nothing
 * here opens a transaction, so writes that must stand or fall together, such as cursors and the
 * rows they account for, need one around the calls. The stored sequence number ties the outbox to
 * the journal: outboxAfter reads forward from it, and outboxUpTo gives the rows at or below it in
 * the shape firstForeignLine compares with.
 */
#include "features/sync/data/sync_state_records.h"

#include "database/app_database.h"

namespace zorbel {
namespace {

// These keys are stored in the database. Under another spelling stateValue would miss the old row
// and return 0, as if nothing had been written or seeded.
const QString kLastWrittenSeq = QStringLiteral("last_written_seq");
const QString kOutboxSeeded = QStringLiteral("outbox_seeded");

std::int64_t stateValue(SQLite::Database& db, const QString& key) {
    const auto values = AppDatabase::selectOn(
        db, QStringLiteral("SELECT \"value\" FROM \"sync_state\" WHERE \"key\" = ?;"), {toSqlValue(key)},
        [](const SqlRow& row) { return row.integer(u"value"); });
    // A missing row and a stored 0 read alike, so a new database needs no first row.
    return values.empty() ? 0 : values.front();
}

void setStateValue(SQLite::Database& db, const QString& key, std::int64_t value) {
    AppDatabase::executeOn(db,
                           QStringLiteral("INSERT OR REPLACE INTO \"sync_state\" (\"key\", \"value\") VALUES (?, ?);"),
                           {toSqlValue(key), toSqlValue(value)});
}

}  // namespace

std::int64_t SyncStateRecords::lastWrittenSeq(SQLite::Database& db) { return stateValue(db, kLastWrittenSeq); }

void SyncStateRecords::setLastWrittenSeq(SQLite::Database& db, std::int64_t seq) {
    setStateValue(db, kLastWrittenSeq, seq);
}

bool SyncStateRecords::outboxSeeded(SQLite::Database& db) { return stateValue(db, kOutboxSeeded) != 0; }

void SyncStateRecords::markOutboxSeeded(SQLite::Database& db) { setStateValue(db, kOutboxSeeded, 1); }

// Pages by sequence number, so gaps do no harm: with rows 3, 5 and 9, a call with seq 3 and limit
// 1 gives 5, and the next call passes 5. SQLite takes a negative limit as no limit.
std::vector<std::pair<std::int64_t, QByteArray>> SyncStateRecords::outboxAfter(SQLite::Database& db, std::int64_t seq,
                                                                               int limit) {
    return AppDatabase::selectOn(
        db, QStringLiteral("SELECT \"seq\", \"op\" FROM \"sync_outbox\" WHERE \"seq\" > ? ORDER BY \"seq\" LIMIT ?;"),
        {toSqlValue(seq), toSqlValue(static_cast<std::int64_t>(limit))}, [](const SqlRow& row) {
            return std::pair{row.integer(u"seq"), row.text(u"op").toUtf8()};
        });
}

std::map<std::int64_t, QByteArray> SyncStateRecords::outboxUpTo(SQLite::Database& db, std::int64_t seq) {
    std::map<std::int64_t, QByteArray> rows;
    // No ORDER BY is needed because the map sorts by seq. The result has no limit and is held in
    // memory whole.
    AppDatabase::forEachRowOn(db, QStringLiteral("SELECT \"seq\", \"op\" FROM \"sync_outbox\" WHERE \"seq\" <= ?;"),
                              {toSqlValue(seq)},
                              [&](const SqlRow& row) { rows.emplace(row.integer(u"seq"), row.text(u"op").toUtf8()); });
    return rows;
}

std::vector<JournalCursor> SyncStateRecords::cursors(SQLite::Database& db) {
    return AppDatabase::selectOn(
        db,
        QStringLiteral("SELECT \"device\", \"file\", \"offset\" FROM \"sync_cursors\" ORDER BY \"device\", \"file\";"),
        {}, [](const SqlRow& row) {
            return JournalCursor{row.text(u"device"), row.text(u"file"), row.integer(u"offset")};
        });
}

void SyncStateRecords::storeCursors(SQLite::Database& db, const std::vector<JournalCursor>& cursors) {
    for (const JournalCursor& cursor : cursors) {
        // The conflict clause needs a unique key over device and file. A known pair gets the new
        // offset even when it is smaller, and cursors not in the list keep their rows.
        AppDatabase::executeOn(
            db,
            QStringLiteral("INSERT INTO \"sync_cursors\" (\"device\", \"file\", \"offset\") VALUES "
                           "(?, ?, ?) ON CONFLICT (\"device\", \"file\") DO UPDATE SET \"offset\" = "
                           "excluded.\"offset\";"),
            {toSqlValue(cursor.device), toSqlValue(cursor.file), toSqlValue(static_cast<std::int64_t>(cursor.offset))});
    }
}

void SyncStateRecords::rememberDevices(SQLite::Database& db, const std::vector<std::pair<QString, QString>>& names,
                                       std::int64_t seenAt) {
    for (const auto& [device, name] : names) {
        AppDatabase::executeOn(
            db,
            QStringLiteral(
                "INSERT OR REPLACE INTO \"sync_devices\" (\"device\", \"name\", \"seen_at\") VALUES (?, ?, ?);"),
            {toSqlValue(device), toSqlValue(name), toSqlValue(seenAt)});
    }
}

std::map<QString, QString> SyncStateRecords::deviceNames(SQLite::Database& db) {
    std::map<QString, QString> names;
    AppDatabase::forEachRowOn(db, QStringLiteral("SELECT \"device\", \"name\" FROM \"sync_devices\";"), {},
                              [&](const SqlRow& row) { names.emplace(row.text(u"device"), row.text(u"name")); });
    return names;
}

}  // namespace zorbel
