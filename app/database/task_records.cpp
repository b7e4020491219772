#include "database/task_records.h"

#include "database/record_support.h"

namespace zorbel {
namespace {

// Field name, column name and value of each field, in field order; the row and the insert
// record share the member names.
constexpr auto kFields = [](const auto& r, auto&& visit) {
    visit("id", "id", r.id);
    visit("projectId", "project_id", r.projectId);
    visit("name", "name", r.name);
    visit("archived", "archived", r.archived);
    visit("createdAt", "created_at", r.createdAt);
};

}  // namespace

TaskRow TaskRow::read(const SqlRow& row, QStringView prefix) {
    return TaskRow{
        row.integer(u"id", prefix),       row.integer(u"project_id", prefix), row.text(u"name", prefix),
        row.boolean(u"archived", prefix), row.integer(u"created_at", prefix),
    };
}

QJsonObject TaskRow::toJson() const { return records::jsonOf(*this, kFields); }

QString TaskRow::toString() const { return records::textOf("TaskRow", *this, kFields); }

std::size_t qHash(const TaskRow& row, std::size_t seed) { return records::hashOf(row, kFields, seed); }

SqlColumns TasksCompanion::toColumns() const { return records::columnsOf(*this, kFields); }

QString TasksCompanion::toString() const { return records::textOf("TasksCompanion", *this, kFields); }

}  // namespace zorbel
