#pragma once

#include <string>

#include <SQLiteCpp/Database.h>

#include "core/utils/clock.h"
#include "database/app_database.h"
#include "database/tables.h"

namespace zorbel::bench {

// Every table and index of the current schema version (the statistics read three; the others must be there
// for the file to open as that version), in a new file the generators then fill with SQL of their
// own.
inline void createStatisticsTables(SQLite::Database& db) {
    for (const Table* table : {&AppDatabase::workSessions(), &AppDatabase::projects(), &AppDatabase::tasks(),
                               &AppDatabase::outbox(), &AppDatabase::tombstones()}) {
        db.exec(table->createStatement().toStdString());
    }
    db.exec(sessionsByStartIndexStatement().toStdString());
    db.exec("PRAGMA user_version = " + std::to_string(AppDatabase::schemaVersion));
}

// A screen opened at a fixed instant inside the generated years.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime now) : _now(now) {}
    DateTime now() const override { return _now; }
    Duration monotonic() const override { return Duration::zero(); }
    Duration boottime() const override { return Duration::zero(); }

private:
    DateTime _now;
};

}  // namespace zorbel::bench
