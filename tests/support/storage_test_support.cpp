/*
 * Lets storage tests look at a database from two sides. The first three functions open the file by
 * path and close it on return; the rest send SQL through the AppDatabase they are given, with
 * rowsOf() awaiting the result so that its callers stay synchronous.
 */
#include "storage_test_support.h"

#include <stdexcept>

#include <QFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "await.h"

namespace zorbel::testing {

void execDirect(const QString& path, const QStringList& statements) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const QString& sql : statements) db.exec(sql.toStdString());
}

int userVersionOf(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(db, "PRAGMA user_version;");
    statement.executeStep();
    return statement.getColumn(0).getInt();
}

std::uint32_t changeCounterOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the database file");
    const QByteArray header = file.read(28);
    if (header.size() < 28) throw std::runtime_error("database header too short");
    std::uint32_t counter = 0;
    // The counter is big-endian: bytes 00 00 01 02 become 1 * 256 + 2 = 258. The cast keeps a byte
    // of 0x80 or more from being sign-extended over the higher bits.
    for (int i = 24; i < 28; ++i) counter = (counter << 8) | static_cast<unsigned char>(header[i]);
    return counter;
}

std::vector<SqlRow> rowsOf(AppDatabase& db, const QString& sql, SqlParams params) {
    return await(db.selectRows(sql, std::move(params)));
}

QStringList tableNames(AppDatabase& db) {
    QStringList names;
    for (const SqlRow& row : rowsOf(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                       "AND name NOT LIKE 'sqlite_%' ORDER BY rowid;"))) {
        names << row.text(u"name");
    }
    return names;
}

QStringList columnNames(AppDatabase& db, const QString& table) {
    QStringList names;
    for (const SqlRow& row :
         rowsOf(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid;"), {SqlValue{table}})) {
        names << row.text(u"name");
    }
    return names;
}

QString createSqlOf(AppDatabase& db, const QString& table) {
    const auto rows = rowsOf(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?;"),
                             {SqlValue{table}});
    // An unknown table gives a null string, not an error.
    return rows.empty() ? QString() : rows.front().text(u"sql");
}

std::int64_t countOf(AppDatabase& db, const QString& table) {
    // An identifier cannot be bound, so the name goes into the text between quotes. COUNT gives
    // one row even for an empty table, which keeps front() valid.
    const auto rows = rowsOf(db, QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\";").arg(table));
    return rows.front().integer(u"n");
}

}  // namespace zorbel::testing
