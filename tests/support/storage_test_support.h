#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "database/app_database.h"
#include "database/sql_value.h"

namespace zorbel::testing {

// A fresh directory per test; the database file itself does not exist until something opens it.
class TempDatabaseDir {
public:
    QString path() const { return _dir.filePath(QStringLiteral("zorbel.sqlite")); }
    QString filePath(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
};

// A connection of the test's own, to build fixture files before the database opens them and to
// inspect the file afterwards.
void execDirect(const QString& path, const QStringList& statements);
int userVersionOf(const QString& path);
// The header's file change counter: any committed write to the file advances it.
std::uint32_t changeCounterOf(const QString& path);

// Through the database under test.
QStringList tableNames(AppDatabase& db);  // in creation order
QStringList columnNames(AppDatabase& db, const QString& table);  // in physical order
QString createSqlOf(AppDatabase& db, const QString& table);
std::vector<SqlRow> rowsOf(AppDatabase& db, const QString& sql, SqlParams params = {});
std::int64_t countOf(AppDatabase& db, const QString& table);

}  // namespace zorbel::testing
