#pragma once

#include <vector>

#include <QString>

#include "database/sql_value.h"

namespace zorbel {

struct ColumnDef {
    QString name;
    QString type;  // "INTEGER", "TEXT"
    bool nullable = false;
    QString defaultValue;  // SQL literal, empty when the column has no default
    QString constraint;  // e.g. "PRIMARY KEY AUTOINCREMENT", empty when none
    bool requiredOnInsert = false;
    // The schema version that brought the column; a file of an older version may lack it.
    int sinceVersion = 1;

    // "\"name\" TYPE NULL|NOT NULL [DEFAULT x] [constraint]"
    QString definition() const;
};

// One table of the schema and the statements built from its own (never outside) names.
class Table {
public:
    Table(QString name, std::vector<ColumnDef> columns);

    const QString& name() const { return _name; }
    const std::vector<ColumnDef>& columns() const { return _columns; }
    const ColumnDef& column(const QString& name) const;

    QString quotedName() const;
    QString createStatement() const;  // CREATE TABLE IF NOT EXISTS ...;
    QString addColumnStatement(const QString& column) const;  // ALTER TABLE ... ADD COLUMN ...;
    // INSERT of exactly the given columns, values as positional parameters. Throws
    // std::invalid_argument before any SQL runs when a column the table requires on insert is
    // missing or a column is unknown.
    QString insertStatement(const SqlColumns& values) const;

private:
    QString _name;
    std::vector<ColumnDef> _columns;
};

// Wraps a name in double quotes, doubling any quote inside.
QString quoteIdentifier(const QString& name);

}  // namespace zorbel
