/*
 * Compiles SQL through the SQLite C interface, binds parameters and turns each result row into
 * SqlValue objects. The constructor prepares the statement and reads the column names once; bind
 * then fills the placeholders, and each successful step overwrites the values of the one SqlRow
 * that row() exposes. Failing result codes become SQLite::Exception, built from the connection
 * handle.
 */
#include "database/prepared_statement.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace zorbel {
namespace {

std::shared_ptr<const std::vector<QString>> columnNames(sqlite3_stmt* statement) {
    auto names = std::make_shared<std::vector<QString>>();
    const int count = sqlite3_column_count(statement);
    names->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names->push_back(QString::fromUtf8(sqlite3_column_name(statement, i)));
    return names;
}

// UTF-8 as SQLite stores it, except that a UTF-16 surrogate written on its own (three bytes ED A0..BF
// xx, which another program or SQL's char() may store) comes back as that same code unit rather
// than as replacement characters, so the text reads as it was written.
QString textOf(const char* utf8, int size) {
    QString text;
    int copied = 0;
    for (int i = 0; i + 2 < size; ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        const auto last = static_cast<unsigned char>(utf8[i + 2]);
        // Well-formed UTF-8 has 80..9F after a lead byte ED, so ordinary text does not match and
        // is left for the bulk conversion.
        if (lead != 0xED || next < 0xA0 || next > 0xBF || (last & 0xC0) != 0x80) continue;
        text += QString::fromUtf8(utf8 + copied, i - copied);
        // ED A0 BD gives 0xD000 | (0x20 << 6) | 0x3D = 0xD83D, a high surrogate.
        text += QChar(static_cast<char16_t>(0xD000 | ((next & 0x3F) << 6) | (last & 0x3F)));
        i += 2;
        // With the loop's own increment, i has now passed all three bytes; copied marks the first
        // byte not yet converted.
        copied = i + 1;
    }
    // A match sets copied to at least 3, so 0 means no lone surrogate was found and the whole text
    // converts in one call.
    if (copied == 0) return QString::fromUtf8(utf8, size);
    text += QString::fromUtf8(utf8 + copied, size - copied);
    return text;
}

SqlValue columnValue(sqlite3_stmt* statement, int i) {
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(statement, i)};
    case SQLITE_FLOAT: return sqlite3_column_double(statement, i);
    case SQLITE_TEXT: {
        // Fetched before the size: this call may convert the value to UTF-8, and
        // sqlite3_column_bytes then counts the bytes of that form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        return textOf(text, sqlite3_column_bytes(statement, i));
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, i));
        return QByteArray(blob, sqlite3_column_bytes(statement, i));
    }
    default: return std::monostate{};
    }
}

}  // namespace

PreparedStatement::PreparedStatement(SQLite::Database& db, const QString& sql)
    : _db(db), _row(std::make_shared<const std::vector<QString>>(), {}) {
    const QByteArray utf8 = sql.toUtf8();
    // If this throws, the destructor does not run, but nothing leaks because SQLite leaves the
    // statement null when preparing fails.
    _check(sqlite3_prepare_v2(db.getHandle(), utf8.constData(), static_cast<int>(utf8.size()), &_statement, nullptr));
    _row._columns = columnNames(_statement);
}

PreparedStatement::~PreparedStatement() { sqlite3_finalize(_statement); }

void PreparedStatement::_check(int resultCode) const {
    if (resultCode != SQLITE_OK) throw SQLite::Exception(_db.getHandle(), resultCode);
}

void PreparedStatement::bind(const SqlParams& params) {
    int index = 1;
    for (const SqlValue& param : params) {
        const int rc = std::visit(
            [&](const auto& v) -> int {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return sqlite3_bind_null(_statement, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    return sqlite3_bind_int64(_statement, index, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    return sqlite3_bind_double(_statement, index, v);
                } else if constexpr (std::is_same_v<T, QString>) {
                    // This buffer dies when the lambda returns, so SQLITE_TRANSIENT is needed to
                    // make SQLite take its own copy before then.
                    const QByteArray utf8 = v.toUtf8();
                    return sqlite3_bind_text(_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                             SQLITE_TRANSIENT);
                } else {
                    return sqlite3_bind_blob(_statement, index, v.constData(), static_cast<int>(v.size()),
                                             SQLITE_TRANSIENT);
                }
            },
            param);
        _check(rc);
        ++index;
    }
}

bool PreparedStatement::step() {
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) throw SQLite::Exception(_db.getHandle(), rc);
    const int count = static_cast<int>(_row._columns->size());
    _row._values.clear();  // keeps its capacity from row to row
    // Values go in by column index, so position i here matches name i in _columns, which
    // SqlRow::find relies on.
    for (int i = 0; i < count; ++i) _row._values.push_back(columnValue(_statement, i));
    return true;
}

}  // namespace zorbel
