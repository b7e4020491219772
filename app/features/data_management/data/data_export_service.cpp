/*
 * Renders the stored sessions as one CSV or JSON byte array. Both exports start from _contents,
 * which awaits the sessions, then the project names, and passes each name through the function the
 * format supplies, so the loops over the sessions only look up finished bytes by project id. Each
 * export makes its own LocalIsoWriter, whose one-hour cache of the zone's offset lives as long as
 * that export. Values that are missing become empty fields in CSV and null in JSON.
 */
#include "features/data_management/data/data_export_service.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>

#include "core/utils/clock.h"
#include "core/utils/csv_field.h"
#include "features/projects/domain/project_repository.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kSecondsPerHour = 3'600;

// Division in C++ truncates toward zero, so a quotient with a remainder and differing signs is
// lowered by one: floorDiv(-1, 1000) is -1, not 0. Instants before 1970 thus fall in the right
// second and day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void appendNumber(QByteArray& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<qsizetype>(end - digits));
}

// Fills the field from its last digit back, padding with zeros, and moves `at` past it: 7 at width
// 3 gives "007". The value must not be negative, and digits beyond the width are lost on the left.
void appendDigits(char*& at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    at += width;
}

// Whole seconds, truncated toward zero.
std::int64_t wholeSeconds(Duration d) { return d.count() / 1'000'000; }

// Local date-times as "2026-03-09T09:15:00.000". Asking the C library for every instant costs more
// than the rest of a line, so the zone's offset is kept for the hour it was asked for: sessions come
// sorted by start and mostly share hours. An hour whose offset is not the same at both of its ends
// (a daylight-saving change inside it) is asked second by second.
class LocalIsoWriter {
public:
    // With a zero offset, -1 ms becomes second -1 and 999 ms, then day -1 and second 86,399 of it:
    // 1969-12-31T23:59:59.999. Flooring keeps the milliseconds and the second of the day from
    // going negative.
    void append(QByteArray& out, DateTime instant) {
        const std::int64_t ms = instant.millisSinceEpochFloor();
        const std::int64_t second = floorDiv(ms, 1000);
        const auto millis = static_cast<int>(ms - second * 1000);
        const std::int64_t local = second + _offsetAt(second);
        const std::int64_t days = floorDiv(local, kSecondsPerDay);
        const auto ofDay = static_cast<int>(local - days * kSecondsPerDay);
        const LocalDate date = LocalDate::fromDaysSinceEpoch(days);

        char text[32];
        char* at = text;
        appendDigits(at, date.year, 4);
        *at++ = '-';
        appendDigits(at, date.month, 2);
        *at++ = '-';
        appendDigits(at, date.day, 2);
        *at++ = 'T';
        appendDigits(at, ofDay / 3600, 2);
        *at++ = ':';
        appendDigits(at, ofDay / 60 % 60, 2);
        *at++ = ':';
        appendDigits(at, ofDay % 60, 2);
        *at++ = '.';
        appendDigits(at, millis, 3);
        out.append(text, static_cast<qsizetype>(at - text));
    }

private:
    // The local calendar fields are counted as if they were UTC, and the difference from the real
    // instant is the offset: one hour east of UTC, second 0 reads as 01:00:00 and gives 3,600.
    static std::int64_t _askOffset(std::int64_t second) {
        const auto t = static_cast<std::time_t>(second);
        std::tm tm{};
        localtime_r(&t, &tm);
        const std::int64_t local = LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}.daysSinceEpoch() *
                                       kSecondsPerDay +
                                   tm.tm_hour * kSecondsPerHour + tm.tm_min * 60 + tm.tm_sec;
        return local - second;
    }

    std::int64_t _offsetAt(std::int64_t second) {
        // Second 7,250 belongs to the hour from 7,200, whose last second is 10,799.
        const std::int64_t hour = floorDiv(second, kSecondsPerHour) * kSecondsPerHour;
        if (hour == _hour) return _offset;
        const std::int64_t first = _askOffset(hour);
        // Returning here leaves the cached hour and offset as they were, still a matching pair.
        if (first != _askOffset(hour + kSecondsPerHour - 1)) return _askOffset(second);
        _hour = hour;
        _offset = first;
        return _offset;
    }

    // Not a multiple of 3,600, so no hour's start equals it and the first call has to ask.
    std::int64_t _hour = std::numeric_limits<std::int64_t>::min();
    std::int64_t _offset = 0;
};

}  // namespace

QCoro::Task<std::vector<WorkSession>> DataExportService::_allSessions() {
    return _sessions.sessionsBetween(DateTime::fromMicrosSinceEpoch(0), _clock.now() + std::chrono::hours(24));
}

QCoro::Task<DataExportService::ProjectNames> DataExportService::_projectNames() {
    auto job = _projects.activeProjects();
    const std::vector<Project> projects = co_await job;
    ProjectNames names;
    for (const Project& project : projects) {
        // Sessions refer to projects by id, so a project without one could not be looked up.
        if (project.id) names.emplace(*project.id, project.name);
    }
    co_return names;
}

QByteArray DataExportService::_csv(const QString& text) { return csvField(text); }

// Text that needs no escape is copied in runs. For a"b the quote at index 1 flushes "a", writes
// its escape and moves plainFrom to 2; the last flush writes "b".
QByteArray DataExportService::_jsonString(const QString& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto escaped = [](char16_t unit) {
        QByteArray e("\\u");
        for (int shift = 12; shift >= 0; shift -= 4) e.append(kHex[(unit >> shift) & 0xF]);
        return e;
    };
    QByteArray out("\"");
    qsizetype plainFrom = 0;  // start of the run of code units written as they are
    const auto flush = [&](qsizetype upTo) {
        if (upTo > plainFrom) out.append(QStringView(text).mid(plainFrom, upTo - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        QByteArray replacement;
        switch (unit) {
        case u'"': replacement = "\\\""; break;
        case u'\\': replacement = "\\\\"; break;
        case u'\b': replacement = "\\b"; break;
        case u'\t': replacement = "\\t"; break;
        case u'\n': replacement = "\\n"; break;
        case u'\f': replacement = "\\f"; break;
        case u'\r': replacement = "\\r"; break;
        default:
            if (unit < 0x20) {
                replacement = escaped(unit);
            } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // Without the skip, the low half would be met next as unpaired and escaped.
                ++i;  // a pair: one character, written as it is
            } else if (QChar::isSurrogate(unit)) {
                // UTF-8 has no form for half a pair; the escape keeps the code unit.
                replacement = escaped(unit);
            }
        }
        if (replacement.isEmpty()) continue;
        flush(i);
        out.append(replacement);
        plainFrom = i + 1;
    }
    flush(text.size());
    out.append('"');
    return out;
}

// writeName decides the format of the names, and its result goes into the output unchanged, so it
// must bring its own quoting.
QCoro::Task<DataExportService::Contents> DataExportService::_contents(QByteArray (*writeName)(const QString&)) {
    Contents contents;
    auto sessionsJob = _allSessions();
    contents.sessions = co_await sessionsJob;
    auto namesJob = _projectNames();
    const ProjectNames names = co_await namesJob;
    for (const auto& [id, name] : names) contents.names.emplace(id, writeName(name));  // each name once
    co_return contents;
}

QCoro::Task<QByteArray> DataExportService::exportCsv() {
    auto load = _contents(&DataExportService::_csv);
    const Contents contents = co_await load;
    const auto& fields = contents.names;  // quoted as the column needs

    QByteArray out("id,project,started_at,ended_at,active_seconds,idle_seconds\n");
    // An estimate for each line; longer lines only make the array grow.
    out.reserve(out.size() + static_cast<qsizetype>(contents.sessions.size()) * 80);
    LocalIsoWriter dates;
    for (const WorkSession& session : contents.sessions) {
        // The commas are written whether or not a value is there, so the columns stay aligned.
        if (session.id) appendNumber(out, *session.id);
        out.append(',');
        if (session.projectId) {
            const auto field = fields.find(*session.projectId);
            if (field != fields.end()) out.append(field->second);
        }
        out.append(',');
        dates.append(out, session.startedAt);
        out.append(',');
        if (session.endedAt) dates.append(out, *session.endedAt);
        out.append(',');
        // Part of a second is dropped: 59,999,999 microseconds count as 59.
        appendNumber(out, wholeSeconds(session.activeDuration));
        out.append(',');
        appendNumber(out, wholeSeconds(session.idleDuration));
        out.append('\n');
    }
    co_return out;
}

QCoro::Task<QByteArray> DataExportService::exportJson() {
    auto load = _contents(&DataExportService::_jsonString);
    const Contents contents = co_await load;
    // The general path would put an empty line between the brackets.
    if (contents.sessions.empty()) co_return QByteArray("[]");
    const auto& strings = contents.names;  // escaped string literals

    QByteArray out("[\n");
    out.reserve(static_cast<qsizetype>(contents.sessions.size()) * 220);
    LocalIsoWriter dates;
    bool first = true;
    for (const WorkSession& session : contents.sessions) {
        // The comma goes before each object but the first, since JSON allows none after the last.
        if (!first) out.append(",\n");
        first = false;
        out.append("  {\n    \"id\": ");
        if (session.id)
            appendNumber(out, *session.id);
        else
            out.append("null");
        out.append(",\n    \"projectId\": ");
        if (session.projectId)
            appendNumber(out, *session.projectId);
        else
            out.append("null");
        out.append(",\n    \"project\": ");
        // A session without a project and one whose project was not loaded both end up at end(),
        // and so at null.
        const auto name = session.projectId ? strings.find(*session.projectId) : strings.end();
        if (name != strings.end())
            out.append(name->second);
        else
            out.append("null");
        out.append(",\n    \"startedAt\": \"");
        dates.append(out, session.startedAt);
        out.append("\",\n    \"endedAt\": ");
        // The quotes belong to the date alone; null must stand bare, or it would read as a string.
        if (session.endedAt) {
            out.append('"');
            dates.append(out, *session.endedAt);
            out.append('"');
        } else {
            out.append("null");
        }
        out.append(",\n    \"activeSeconds\": ");
        appendNumber(out, wholeSeconds(session.activeDuration));
        out.append(",\n    \"idleSeconds\": ");
        appendNumber(out, wholeSeconds(session.idleDuration));
        out.append("\n  }");
    }
    out.append("\n]");
    co_return out;
}

}  // namespace zorbel
