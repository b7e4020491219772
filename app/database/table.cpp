/*
 * Builds the SQL text for one table from its list of column definitions. Names are quoted through
 * quoteIdentifier, and CREATE and ADD COLUMN both take a column's text from ColumnDef::definition,
 * so they describe it alike. Names given by a caller pass through column(), which throws on one
 * the table does not have. Nothing is executed here; the caller runs the returned text.
 */
#include "database/table.h"

#include <algorithm>
#include <stdexcept>

#include <QStringList>

namespace zorbel {

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b ends as "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ColumnDef::definition() const {
    QString text = quoteIdentifier(name) + QLatin1Char(' ') + type +
                   (nullable ? QLatin1String(" NULL") : QLatin1String(" NOT NULL"));
    // Type, default and constraint go in as raw SQL, so a text default must bring its own quotes.
    if (!defaultValue.isEmpty()) text += QLatin1String(" DEFAULT ") + defaultValue;
    if (!constraint.isEmpty()) text += QLatin1Char(' ') + constraint;
    return text;
}

Table::Table(QString name, std::vector<ColumnDef> columns) : _name(std::move(name)), _columns(std::move(columns)) {}

const ColumnDef& Table::column(const QString& name) const {
    // The comparison is case-sensitive, although SQLite itself ignores case in column names.
    const auto it = std::find_if(_columns.begin(), _columns.end(), [&](const ColumnDef& c) { return c.name == name; });
    if (it == _columns.end()) {
        throw std::invalid_argument(QStringLiteral("table \"%1\" has no column \"%2\"").arg(_name, name).toStdString());
    }
    return *it;
}

QString Table::quotedName() const { return quoteIdentifier(_name); }

QString Table::createStatement() const {
    QStringList definitions;
    for (const ColumnDef& c : _columns) definitions << c.definition();
    return QLatin1String("CREATE TABLE IF NOT EXISTS ") + quotedName() + QLatin1String(" (") +
           definitions.join(QLatin1String(", ")) + QLatin1String(");");
}

QString Table::addColumnStatement(const QString& columnName) const {
    return QLatin1String("ALTER TABLE ") + quotedName() + QLatin1String(" ADD COLUMN ") +
           column(columnName).definition() + QLatin1Char(';');
}

QString Table::insertStatement(const SqlColumns& values) const {
    QStringList missing;
    for (const ColumnDef& c : _columns) {
        const bool given = std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == c.name; });
        // Missing names are collected first, so one exception lists them together.
        if (c.requiredOnInsert && !given) missing << c.name;
    }
    if (!missing.isEmpty()) {
        throw std::invalid_argument(QStringLiteral("insert into \"%1\" lacks required column(s) %2")
                                        .arg(_name, missing.join(QLatin1String(", ")))
                                        .toStdString());
    }
    QStringList names;
    QStringList placeholders;
    // Names and placeholders follow the order of the given values, not that of the table, so the
    // caller must bind in that same order.
    for (const auto& [columnName, value] : values) {
        names << quoteIdentifier(column(columnName).name);
        placeholders << QStringLiteral("?");
    }
    return QLatin1String("INSERT INTO ") + quotedName() + QLatin1String(" (") + names.join(QLatin1String(", ")) +
           QLatin1String(") VALUES (") + placeholders.join(QLatin1String(", ")) + QLatin1String(");");
}

}  // namespace zorbel
