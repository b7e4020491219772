/*
 * Turns result rows of `work_sessions` into typed values, and insert records into columns, and
 * judges whether a row's values can stand for a session. readIfSound() runs read() and then
 * fault(), so a row has to pass both the type checks and the range checks. The JSON, text, hash
 * and insert members walk one shared field list, which leaves out `device`.
 */
#include "database/work_session_records.h"

#include "database/record_support.h"

#include <stdexcept>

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
    // Values are matched to members by position, so their order must follow the struct; two
    // swapped integers would still compile.
    return WorkSessionRow{
        row.integer(u"id", prefix),
        row.integer(u"started_at", prefix),
        row.optionalInteger(u"ended_at", prefix),
        row.integer(u"active_ms", prefix),
        row.integer(u"idle_ms", prefix),
        row.optionalInteger(u"project_id", prefix),
        row.optionalInteger(u"task_id", prefix),
        row.integer(u"created_at", prefix),
        // Rows of a file from before version 4 (read while it is checked) have no computer.
        row.find(prefix.isEmpty() ? QStringLiteral("device") : prefix.toString() + QStringLiteral(".device"))
            ? row.optionalText(u"device", prefix)
            : std::nullopt,
    };
}

std::optional<WorkSessionRow> WorkSessionRow::readIfSound(const SqlRow& row) {
    try {
        WorkSessionRow read = WorkSessionRow::read(row);
        // Passing false lets a negative duration through unchanged, so the caller has to cope with
        // one.
        if (read.fault(false).isEmpty()) return read;
    } catch (const std::runtime_error&) {
        // A value of another type: the row is left out like one out of range.
    }
    return std::nullopt;
}

QString WorkSessionRow::fault(bool negativeIsFault) const {
    const auto said = [](const char* what, const char* column, std::int64_t ms) {
        return QStringLiteral("%1 is %2 (%3)").arg(QLatin1String(column), QLatin1String(what)).arg(ms);
    };
    const auto instant = [&said](const char* column, std::int64_t ms) {
        return ms < kMinInstantMs || ms > kMaxInstantMs ? said("out of range", column, ms) : QString();
    };
    const auto duration = [&said, negativeIsFault](const char* column, std::int64_t ms) {
        // The longest duration allowed is 253402300799999 + 62135596800000 = 315537897599999 ms.
        if (ms > kMaxInstantMs - kMinInstantMs) return said("out of range", column, ms);
        if (ms < 0 && negativeIsFault) return said("negative", column, ms);
        return QString();
    };
    // The first fault in this order is the one reported: an active_ms of -500000 gives "active_ms
    // is negative (-500000)" even if idle_ms is bad too. A session without an end skips that
    // check.
    for (const QString& found : {instant("started_at", startedAt), endedAt ? instant("ended_at", *endedAt) : QString(),
                                 duration("active_ms", activeMs), duration("idle_ms", idleMs)}) {
        if (!found.isEmpty()) return found;
    }
    return {};
}

QJsonObject WorkSessionRow::toJson() const { return records::jsonOf(*this, kFields); }

QString WorkSessionRow::toString() const { return records::textOf("WorkSessionRow", *this, kFields); }

// Rows differing only in `device` compare unequal yet hash alike, which hashing permits.
std::size_t qHash(const WorkSessionRow& row, std::size_t seed) { return records::hashOf(row, kFields, seed); }

// A present endedAt without a value is written as NULL; an absent one yields no column.
SqlColumns WorkSessionsCompanion::toColumns() const { return records::columnsOf(*this, kFields); }

QString WorkSessionsCompanion::toString() const { return records::textOf("WorkSessionsCompanion", *this, kFields); }

}  // namespace zorbel
