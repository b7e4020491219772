#pragma once

#include <string>

#include <SQLiteCpp/Database.h>

#include "core/utils/clock.h"
#include "database/app_database.h"

namespace zorbel::bench {

// The tables the statistics read, at the current schema version, in a new file the generators
// then fill with SQL of their own.
inline void createStatisticsTables(SQLite::Database& db) {
    for (const Table* table : {&AppDatabase::workSessions(), &AppDatabase::projects(), &AppDatabase::tasks()}) {
        db.exec(table->createStatement().toStdString());
    }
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
