#include "database/work_session_records.h"

#include "database/record_support.h"

namespace zorbel {
namespace {

// Field name, column name and value of each field, in field order; the row and the insert
// record share the member names.
constexpr auto kFields = [](const auto& r, auto&& visit) {
    visit("id", "id", r.id);
    visit("startedAt", "started_at", r.startedAt);
    visit("endedAt", "ended_at", r.endedAt);
    visit("activeMs", "active_ms", r.activeMs);
    visit("idleMs", "idle_ms", r.idleMs);
    visit("projectId", "project_id", r.projectId);
    visit("taskId", "task_id", r.taskId);
    visit("createdAt", "created_at", r.createdAt);
};

}  // namespace

WorkSessionRow WorkSessionRow::read(const SqlRow& row, QStringView prefix) {
    return WorkSessionRow{
        row.integer(u"id", prefix),
        row.integer(u"started_at", prefix),
        row.optionalInteger(u"ended_at", prefix),
        row.integer(u"active_ms", prefix),
        row.integer(u"idle_ms", prefix),
        row.optionalInteger(u"project_id", prefix),
        row.optionalInteger(u"task_id", prefix),
        row.integer(u"created_at", prefix),
    };
}

QJsonObject WorkSessionRow::toJson() const { return records::jsonOf(*this, kFields); }

QString WorkSessionRow::toString() const { return records::textOf("WorkSessionRow", *this, kFields); }

std::size_t qHash(const WorkSessionRow& row, std::size_t seed) { return records::hashOf(row, kFields, seed); }

SqlColumns WorkSessionsCompanion::toColumns() const { return records::columnsOf(*this, kFields); }

QString WorkSessionsCompanion::toString() const { return records::textOf("WorkSessionsCompanion", *this, kFields); }

}  // namespace zorbel
