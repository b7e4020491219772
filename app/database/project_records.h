#pragma once

#include <cstdint>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include "database/sql_value.h"
#include "database/value.h"

namespace zorbel {

// One row of `projects`, values in their stored units.
struct ProjectRow {
    std::int64_t id = 0;
    QString name;
    std::optional<QString> color;
    bool archived = false;
    std::int64_t createdAt = 0;  // epoch ms

    // Columns `id`, `name`, ... or `prefix.id`, ... ; a NULL in a NOT NULL column throws.
    static ProjectRow read(const SqlRow& row, QStringView prefix = {});

    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ProjectRow&) const = default;
};
std::size_t qHash(const ProjectRow& row, std::size_t seed = 0);

// Insert record for `projects`: only present fields are written.
struct ProjectsCompanion {
    Value<std::int64_t> id;
    Value<QString> name;
    Value<std::optional<QString>> color;
    Value<bool> archived;
    Value<std::int64_t> createdAt;

    SqlColumns toColumns() const;
    QString toString() const;
    bool operator==(const ProjectsCompanion& other) const { return toColumns() == other.toColumns(); }
};

}  // namespace zorbel
