#include "database/project_records.h"

#include "database/record_support.h"

namespace zorbel {
namespace {

// Field name, column name and value of each field, in field order; the row and the insert
// record share the member names.
constexpr auto kFields = [](const auto& r, auto&& visit) {
    visit("id", "id", r.id);
    visit("name", "name", r.name);
    visit("color", "color", r.color);
    visit("archived", "archived", r.archived);
    visit("createdAt", "created_at", r.createdAt);
};

}  // namespace

ProjectRow ProjectRow::read(const SqlRow& row, QStringView prefix) {
    return ProjectRow{
        row.integer(u"id", prefix),       row.text(u"name", prefix),          row.optionalText(u"color", prefix),
        row.boolean(u"archived", prefix), row.integer(u"created_at", prefix),
    };
}

QJsonObject ProjectRow::toJson() const { return records::jsonOf(*this, kFields); }

QString ProjectRow::toString() const { return records::textOf("ProjectRow", *this, kFields); }

std::size_t qHash(const ProjectRow& row, std::size_t seed) { return records::hashOf(row, kFields, seed); }

SqlColumns ProjectsCompanion::toColumns() const { return records::columnsOf(*this, kFields); }

QString ProjectsCompanion::toString() const { return records::textOf("ProjectsCompanion", *this, kFields); }

}  // namespace zorbel
