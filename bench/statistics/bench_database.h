#pragma once

#include <QString>

#include "await.h"
#include "core/utils/clock.h"
#include "database/app_database.h"

namespace zorbel::bench {

// A new file at `path` with every table and index of the current schema version, made by the
// program's own opening of a new file (the statistics read three tables; the others must be there
// for the file to open as that version without an upgrade), which the generators then fill with
// SQL of their own.
inline void createCurrentSchema(const QString& path) {
    AppDatabase created(path);
    testing::await(created.run([](SQLite::Database&) {}));  // the file is made at the first job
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
