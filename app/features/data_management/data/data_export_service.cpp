/*
 * Turns stored sessions into CSV or JSON text and passes it to a sink in chunks. An export loads
 * the project names, escapes each once for the chosen format, then lets the session store drive a
 * renderer through begin, visit and end. The renderer fills one buffer and empties it into the
 * sink when it is large enough. It borrows the names, sink and progress, so these must outlive the
 * visit. A cancelled export abandons the sink and reaches the caller as an exception.
 */
#include "features/data_management/data/data_export_service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>
#include <optional>

#include "core/utils/clock.h"
#include "core/utils/csv_field.h"
#include "features/projects/domain/project_repository.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kSecondsPerHour = 3'600;

// Rounds toward negative infinity, where plain division rounds toward zero. floorDiv(-1, 1000) is
// -1, so the millisecond before the epoch falls in second -1 with 999 ms left over, never a
// negative remainder.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out of
// room and its error code needs no look.
void appendNumber(QByteArray& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<qsizetype>(end - digits));
}

// Fills the field from its last digit back, padding with zeros, then moves `at` past it: 7 in
// width 2 gives "07". The value must not be negative, and digits beyond the width are dropped.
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
    // Shifts the instant by the zone's offset, then splits it by plain arithmetic. At two hours
    // ahead of UTC, second 0 becomes local second 7200: day 0, 02:00:00. Both divisions floor, so
    // instants before the epoch keep a time of day within 0 to 86399.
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
    // Reads the local calendar fields back as if they were UTC; the difference from the real
    // instant is the offset. Where local time is 02:00 at second 0, that is 7200.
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
        const std::int64_t hour = floorDiv(second, kSecondsPerHour) * kSecondsPerHour;
        if (hour == _hour) return _offset;
        const std::int64_t first = _askOffset(hour);
        // The first and last second of the hour are compared. When they differ, the answer holds
        // for this second alone, so the cache is left as it was.
        if (first != _askOffset(hour + kSecondsPerHour - 1)) return _askOffset(second);
        _hour = hour;
        _offset = first;
        return _offset;
    }

    // Not a multiple of 3600, so it matches no floored hour and the first call has to ask.
    std::int64_t _hour = std::numeric_limits<std::int64_t>::min();
    std::int64_t _offset = 0;
};

constexpr qsizetype kChunkBytes = 256 * 1024;

void appendNumberOrNull(QByteArray& out, const std::optional<std::int64_t>& value) {
    if (value)
        appendNumber(out, *value);
    else
        out.append("null");
}

// Renders the sessions as the store hands them over, on its thread, into a buffer handed to the
// sink whenever it holds a chunk; the cancel is looked at then, and once more before the end.
class ExportRenderer final : public SessionVisitor {
public:
    using Names = std::unordered_map<std::int64_t, QByteArray>;
    ExportRenderer(ExportFormat format, const Names& names, ExportSink& sink, ExportProgress* progress)
        : _format(format), _names(names), _sink(sink), _progress(progress) {}

    void begin(std::int64_t storedRows) override {
        if (_progress) _progress->setTotal(storedRows);
        // The extra room is for the record that crosses the chunk limit, since the size is checked
        // only after a whole record is appended.
        _out.reserve(kChunkBytes + 4096);
        _out.append(_format == ExportFormat::csv ? "id,project,started_at,ended_at,active_seconds,idle_seconds\n"
                                                 : "[");
    }

    bool visit(const WorkSession& session) override {
        if (_format == ExportFormat::csv)
            _appendCsv(session);
        else
            _appendJson(session);
        // Counted after the record is rendered, because the JSON separator depends on the rows
        // before it, and before the flush, so the progress includes this row.
        ++_rows;
        if (_out.size() < kChunkBytes) return true;
        _flush();
        // Looked at only after a flush, so a cancel can take up to a chunk of further records to
        // be noticed.
        return !_cancelled();
    }

    void end() override {
        if (_cancelled()) {
            _sink.abandon();
            return;
        }
        // With no rows the text is "[]"; otherwise the closing bracket gets its own line.
        if (_format == ExportFormat::json) _out.append(_rows > 0 ? "\n]" : "]");
        _flush();
        try {
            _sink.finish();
        } catch (...) {
            _sink.abandon();
            throw;
        }
        // Set only once the sink has finished without throwing; exportTo takes anything else as a
        // cancel.
        _finished = true;
    }

    bool finished() const { return _finished; }

private:
    bool _cancelled() const { return _progress && _progress->cancelled(); }

    // A failed write abandons the sink before the error travels on, so the sink is not left
    // half-written without being told.
    void _flush() {
        try {
            _sink.write(_out);
        } catch (...) {
            _sink.abandon();
            throw;
        }
        _out.resize(0);  // keeps its capacity for the next chunk
        if (_progress) _progress->setDone(_rows);
    }

    // Null both for a session without a project and for one whose project is not among the loaded
    // names. JSON still shows such a project's id beside a null name.
    const QByteArray* _name(const std::optional<std::int64_t>& projectId) const {
        if (!projectId) return nullptr;
        const auto found = _names.find(*projectId);
        return found == _names.end() ? nullptr : &found->second;
    }

    // The columns must keep the order of the header written in begin. Names arrive already
    // escaped, and numbers and dates contain nothing to quote. A missing id, project or end leaves
    // its field empty, as in "7,,2026-03-09T09:15:00.000,,90,0".
    void _appendCsv(const WorkSession& session) {
        if (session.id) appendNumber(_out, *session.id);
        _out.append(',');
        if (const QByteArray* field = _name(session.projectId)) _out.append(*field);
        _out.append(',');
        _dates.append(_out, session.startedAt);
        _out.append(',');
        if (session.endedAt) _dates.append(_out, *session.endedAt);
        _out.append(',');
        appendNumber(_out, wholeSeconds(session.activeDuration));
        _out.append(',');
        appendNumber(_out, wholeSeconds(session.idleDuration));
        _out.append('\n');
    }

    void _appendJson(const WorkSession& session) {
        // The comma goes before every object but the first, so none trails the last one.
        _out.append(_rows == 0 ? "\n" : ",\n");
        _out.append("  {\n    \"id\": ");
        appendNumberOrNull(_out, session.id);
        _out.append(",\n    \"projectId\": ");
        appendNumberOrNull(_out, session.projectId);
        _out.append(",\n    \"project\": ");
        // The stored name already carries its quotes, so it is appended bare, as null is.
        if (const QByteArray* literal = _name(session.projectId))
            _out.append(*literal);
        else
            _out.append("null");
        _out.append(",\n    \"startedAt\": \"");
        _dates.append(_out, session.startedAt);
        _out.append("\",\n    \"endedAt\": ");
        if (session.endedAt) {
            _out.append('"');
            _dates.append(_out, *session.endedAt);
            _out.append('"');
        } else {
            _out.append("null");
        }
        _out.append(",\n    \"activeSeconds\": ");
        appendNumber(_out, wholeSeconds(session.activeDuration));
        _out.append(",\n    \"idleSeconds\": ");
        appendNumber(_out, wholeSeconds(session.idleDuration));
        _out.append("\n  }");
    }

    const ExportFormat _format;
    const Names& _names;
    ExportSink& _sink;
    ExportProgress* _progress;
    QByteArray _out;
    LocalIsoWriter _dates;
    std::int64_t _rows = 0;
    bool _finished = false;
};

// The whole text in memory.
class BufferSink final : public ExportSink {
public:
    explicit BufferSink(QByteArray& out) : _out(out) {}
    void write(QByteArrayView chunk) override { _out.append(chunk); }

private:
    QByteArray& _out;
};

}  // namespace

// Gives -1 while the total is negative and 100 for an empty export, which also avoids dividing by
// zero. 199 of 200 rows gives 99, and the cap holds if more rows are visited than were counted.
// The two loads are independent, so they may come from different moments.
int ExportProgress::percent() const {
    const std::int64_t total = _total.load(std::memory_order_relaxed);
    if (total < 0) return -1;
    if (total == 0) return 100;
    return static_cast<int>(std::min<std::int64_t>(100, _done.load(std::memory_order_relaxed) * 100 / total));
}

// The names and the renderer live in the coroutine's frame across the wait, and the shared
// progress is held by value because the renderer keeps only a raw pointer to it. The sink is a
// plain reference: the caller must keep it until the task completes.
QCoro::Task<void> DataExportService::exportTo(ExportFormat format, ExportSink& sink,
                                              std::shared_ptr<ExportProgress> progress) {
    // The names first, so each session is written as it is read.
    auto namesJob = _projectNames();
    const ProjectNames names = co_await namesJob;
    ExportRenderer::Names written;
    for (const auto& [id, name] : names)
        written.emplace(id, format == ExportFormat::csv ? _csv(name) : _jsonString(name));
    ExportRenderer renderer(format, written, sink, progress.get());
    // From the epoch to a day after now, so a session started a little in the future (a clock
    // set back) is still there, ascending by start.
    auto job = _sessions.visitSessionsBetween(DateTime::fromMicrosSinceEpoch(0), _clock.now() + std::chrono::hours(24),
                                              renderer);
    co_await job;
    if (!renderer.finished()) throw ExportCancelled();
}

QCoro::Task<QByteArray> DataExportService::exportCsv() {
    QByteArray out;
    BufferSink sink(out);
    auto job = exportTo(ExportFormat::csv, sink);
    co_await job;
    co_return out;
}

QCoro::Task<QByteArray> DataExportService::exportJson() {
    QByteArray out;
    BufferSink sink(out);
    auto job = exportTo(ExportFormat::json, sink);
    co_await job;
    co_return out;
}

QCoro::Task<DataExportService::ProjectNames> DataExportService::_projectNames() {
    auto job = _projects.activeProjects();
    const std::vector<Project> projects = co_await job;
    ProjectNames names;
    for (const Project& project : projects) {
        // A project without an id is skipped, as sessions refer to projects by id.
        if (project.id) names.emplace(*project.id, project.name);
    }
    co_return names;
}

QByteArray DataExportService::_csv(const QString& text) { return csvField(text); }

// Copies runs of plain text whole and breaks them only at units that need escaping. For a"b the
// quote at index 1 flushes a, appends the escape and starts the next run at index 2; the last
// flush adds b.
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
                // Skipping the low half keeps it from being taken for a lone surrogate, and leaves
                // both in the same run so they are encoded together.
                ++i;  // a pair: one character, written as it is
            } else if (QChar::isSurrogate(unit)) {
                // A lone surrogate has no UTF-8 form, so the escape is what preserves its value.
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

}  // namespace zorbel
