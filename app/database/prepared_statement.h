#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "database/sql_value.h"

struct sqlite3_stmt;
namespace SQLite {
class Database;
}  // namespace SQLite

namespace zorbel {

// One prepared statement on the C interface, so reading large results costs no per-value
// objects. Errors throw SQLite::Exception with SQLite's message.
class PreparedStatement {
public:
    PreparedStatement(SQLite::Database& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds params to the positional parameters 1..n.
    void bind(const SqlParams& params);
    // Advances to the next result row; false when there is none left.
    bool step();
    // The current row, valid until the next step.
    const SqlRow& row() const { return _row; }

private:
    void _check(int resultCode) const;

    SQLite::Database& _db;
    sqlite3_stmt* _statement = nullptr;
    SqlRow _row;
};

}  // namespace zorbel
