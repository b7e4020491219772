#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "features/sync/files/journal_folder.h"

namespace SQLite {
class Database;
}  // namespace SQLite

namespace zorbel {

// The sync engine's own rows (sync_state, sync_cursors, sync_devices) and its reads of the
// outbox. Worker side, inside AppDatabase::run or transaction.
struct SyncStateRecords {
    // The highest outbox seq appended to this computer's journal (the journal's seq is the
    // outbox's: the journal holds the outbox in its own order, gaps and all).
    static std::int64_t lastWrittenSeq(SQLite::Database& db);
    static void setLastWrittenSeq(SQLite::Database& db, std::int64_t seq);
    static bool outboxSeeded(SQLite::Database& db);
    static void markOutboxSeeded(SQLite::Database& db);

    // Outbox rows above `seq`, oldest first, at most `limit`: (seq, operation JSON).
    static std::vector<std::pair<std::int64_t, QByteArray>> outboxAfter(SQLite::Database& db, std::int64_t seq,
                                                                        int limit);
    // Every outbox row up to `seq`, as the journal should hold it.
    static std::map<std::int64_t, QByteArray> outboxUpTo(SQLite::Database& db, std::int64_t seq);

    static std::vector<JournalCursor> cursors(SQLite::Database& db);
    static void storeCursors(SQLite::Database& db, const std::vector<JournalCursor>& cursors);

    // Other computers' names by id, as their status files last said.
    static void rememberDevices(SQLite::Database& db, const std::vector<std::pair<QString, QString>>& names,
                                std::int64_t seenAt);
    static std::map<QString, QString> deviceNames(SQLite::Database& db);
};

}  // namespace zorbel
