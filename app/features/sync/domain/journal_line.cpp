/*
 * Turns operations into journal lines and back, checking what it reads step by step. A line is the
 * sequence number, a checksum in hex and the operation's JSON, parted by single spaces and ended
 * by a newline. readJournalChunk cuts bytes at newlines and gives each piece to decodeJournalLine,
 * which tests framing and checksum before decodeOperation parses the JSON and checks envelope and
 * fields. Refusals travel back as LineError values, and the chunk reader sorts them into corrupt
 * lines and a tail that may still be growing.
 */
#include "features/sync/domain/journal_line.h"

#include <array>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include "database/work_session_records.h"
#include "features/projects/domain/names.h"

namespace zorbel {

namespace {

// The Optional kinds take JSON null as a value of its own, and the other kinds refuse it.
enum class FieldKind { Name, Flag, Instant, OptionalInstant, Duration, Id, OptionalId, Note, OptionalColor };

struct FieldSpec {
    EntityKind entity;
    const char* name;
    FieldKind kind;
};

// Every field an upsert of this version carries. Others are a later version's: they are left
// out, and the fields this version knows are still applied.
constexpr std::array<FieldSpec, 13> kFields{{
    {EntityKind::Project, "name", FieldKind::Name},
    {EntityKind::Project, "archived", FieldKind::Flag},
    {EntityKind::Project, "color", FieldKind::OptionalColor},
    {EntityKind::Task, "name", FieldKind::Name},
    {EntityKind::Task, "project", FieldKind::Id},
    {EntityKind::Task, "archived", FieldKind::Flag},
    {EntityKind::Session, "start", FieldKind::Instant},
    {EntityKind::Session, "end", FieldKind::OptionalInstant},
    {EntityKind::Session, "active", FieldKind::Duration},
    {EntityKind::Session, "idle", FieldKind::Duration},
    {EntityKind::Session, "project", FieldKind::OptionalId},
    {EntityKind::Session, "task", FieldKind::OptionalId},
    {EntityKind::Session, "note", FieldKind::Note},
}};

constexpr qsizetype kMaxColorLength = 64;
// The widest span two allowed instants can have between them, so no longer duration is accepted.
constexpr std::int64_t kMaxDurationMs = WorkSessionRow::kMaxInstantMs - WorkSessionRow::kMinInstantMs;

LineError fault(LineFault kind, QString detail) { return LineError{kind, std::move(detail)}; }

}  // namespace

// An integer exactly as written: JSON numbers with a fraction or an exponent, or too large for
// 64 bits, are refused rather than rounded.
std::optional<std::int64_t> integerOf(const QJsonValue& value) {
    // isDouble holds for every JSON number, whole or not. The variant's type is what tells them
    // apart: 1.5 comes out as a double and is refused.
    if (!value.isDouble()) return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() != QMetaType::LongLong) return std::nullopt;
    return variant.toLongLong();
}

// Lowercase, with its four dashes: the one spelling every computer writes, so that one id is
// one string.
bool isUuid(const QString& text) {
    // Checks the shape alone: 36 characters, dashes at 8, 13, 18 and 23, lowercase hex elsewhere.
    // An uppercase id is refused, not converted.
    if (text.size() != 36) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

namespace {

// Two kinds of empty leave here: nullopt means the value is refused, while an optional holding a
// default FieldValue means a null was accepted. Mixing them up would turn a cleared field into an
// error, or the reverse.
std::optional<FieldValue> readField(FieldKind kind, const QJsonValue& value) {
    // The cap counts UTF-16 units, not bytes. Text of exactly that length passes, and so does
    // empty text.
    const auto text = [&](qsizetype cap) -> std::optional<FieldValue> {
        if (!value.isString() || value.toString().size() > cap) return std::nullopt;
        return value.toString();
    };
    const auto number = [&](std::int64_t low, std::int64_t high) -> std::optional<FieldValue> {
        const auto read = integerOf(value);
        if (!read || *read < low || *read > high) return std::nullopt;
        return *read;
    };
    const auto id = [&]() -> std::optional<FieldValue> {
        if (!value.isString() || !isUuid(value.toString())) return std::nullopt;
        return value.toString();
    };
    switch (kind) {
    case FieldKind::Name: return text(kMaxNameLength);
    case FieldKind::Note: return text(kMaxNoteLength);
    case FieldKind::OptionalColor:
        return value.isNull() ? std::optional<FieldValue>(FieldValue{}) : text(kMaxColorLength);
    case FieldKind::Flag:
        if (!value.isBool()) return std::nullopt;
        return value.toBool();
    case FieldKind::Instant: return number(WorkSessionRow::kMinInstantMs, WorkSessionRow::kMaxInstantMs);
    case FieldKind::OptionalInstant:
        if (value.isNull()) return FieldValue{};
        return number(WorkSessionRow::kMinInstantMs, WorkSessionRow::kMaxInstantMs);
    case FieldKind::Duration: return number(0, kMaxDurationMs);
    case FieldKind::Id: return id();
    case FieldKind::OptionalId:
        if (value.isNull()) return FieldValue{};
        return id();
    }
    return std::nullopt;
}

// At most 18 digits always fit in 64 bits, so the later toLongLong cannot overflow. Refusing a
// leading zero gives each number one spelling, and also rules out 0 itself.
bool isDecimal(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 18 || digits.front() == '0') return false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Always eight lowercase digits, so 0x1a2b becomes 00001a2b. The fixed width is what lets
// decodeJournalLine find the JSON by position, and it compares the checksum as text.
QByteArray hex8(std::uint32_t value) { return QByteArray::number(value, 16).rightJustified(8, '0'); }

// Checks the members every operation must have and names the first bad one in the error. With v at
// 2 the type becomes Unknown even if its name is a known one, since its fields may mean something
// else there.
std::variant<Operation, LineError> readEnvelope(const QJsonObject& object) {
    Operation operation;
    const auto version = integerOf(object.value(QStringLiteral("v")));
    if (!version || *version < 1) return fault(LineFault::BadEnvelope, QStringLiteral("v"));
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString() || type.toString().isEmpty() || type.toString().size() > 100) {
        return fault(LineFault::BadEnvelope, QStringLiteral("type"));
    }
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isString() || !isUuid(id.toString())) return fault(LineFault::BadEnvelope, QStringLiteral("id"));
    const auto stamp = integerOf(object.value(QStringLiteral("stamp")));
    if (!stamp || *stamp < 0) return fault(LineFault::BadEnvelope, QStringLiteral("stamp"));
    const QJsonValue device = object.value(QStringLiteral("device"));
    if (!device.isString() || !isUuid(device.toString())) {
        return fault(LineFault::BadEnvelope, QStringLiteral("device"));
    }
    operation.id = id.toString();
    operation.stamp = Stamp{*stamp, device.toString()};
    operation.typeName = type.toString();
    // A later version's envelope or type: kept whole, for that version to read.
    const auto known = *version == 1 ? operationTypeFromName(operation.typeName) : std::nullopt;
    operation.type = known.value_or(OperationType::Unknown);
    return operation;
}

// Needs an operation whose type is known, because entity() is dereferenced unchecked;
// decodeOperation rules out Unknown first. After an error the operation may be half filled and
// must be dropped.
std::optional<LineError> readFields(const QJsonObject& object, Operation& operation) {
    const QJsonValue fieldsValue = object.value(QStringLiteral("fields"));
    const QJsonValue stampsValue = object.value(QStringLiteral("stamps"));
    if (!fieldsValue.isObject()) return fault(LineFault::BadEnvelope, QStringLiteral("fields"));
    if (!stampsValue.isUndefined() && !stampsValue.isObject()) {
        return fault(LineFault::BadEnvelope, QStringLiteral("stamps"));
    }
    const QJsonObject fields = fieldsValue.toObject();
    // An absent stamps member becomes an empty object here, so each field falls back to the
    // operation's own clock.
    const QJsonObject stamps = stampsValue.toObject();
    const EntityKind entity = *operation.entity();
    for (const FieldSpec& spec : kFields) {
        if (spec.entity != entity) continue;
        const QString name = QString::fromLatin1(spec.name);
        const QJsonValue value = fields.value(name);
        // An absent field is left out of the operation, which is not the same as null: null is a
        // value that an optional field is set to.
        if (value.isUndefined()) continue;
        const auto read = readField(spec.kind, value);
        if (!read) return fault(LineFault::BadField, QStringLiteral("fields.") + name);
        // With an operation stamp of 100 and a stamps entry of 40 for name, name is written at
        // clock 40 and the other fields at 100. An entry of 101 refuses the whole operation.
        std::int64_t clock = operation.stamp.clock;
        if (const QJsonValue own = stamps.value(name); !own.isUndefined()) {
            // A field was set no later than the operation that carries it.
            const auto ownClock = integerOf(own);
            if (!ownClock || *ownClock < 0 || *ownClock > operation.stamp.clock) {
                return fault(LineFault::BadField, QStringLiteral("stamps.") + name);
            }
            clock = *ownClock;
        }
        operation.fields.emplace(name, FieldWrite{*read, clock});
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t crc32Of(QByteArrayView bytes) {
    // Built on the first call and then shared; C++ makes the initialisation of a local static safe
    // across threads.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    // Each step folds in one byte through its table entry. Any change to this arithmetic would
    // make lines already in journals fail their checksum.
    for (const char c : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

std::variant<Operation, LineError> decodeOperation(QByteArrayView json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Valid JSON that is not an object, such as [1], is refused here too, with an empty
        // detail.
        return fault(LineFault::NotJson, error.error != QJsonParseError::NoError ? error.errorString() : QString());
    }
    const QJsonObject object = document.object();
    auto envelope = readEnvelope(object);
    if (auto* bad = std::get_if<LineError>(&envelope)) return *bad;
    Operation operation = std::get<Operation>(std::move(envelope));
    if (operation.type == OperationType::Unknown) {
        // The bytes are kept as they came, so members this version does not read are not lost. The
        // copy is needed because the view points into the caller's buffer.
        operation.json = json.toByteArray();
    } else if (!operation.isDelete()) {
        if (auto bad = readFields(object, operation)) return *bad;
    }
    return operation;
}

// The checksum is taken over number, space and JSON, then set between them: for 7 the body "7
// {...}" becomes "7 xxxxxxxx {...}". The number must be positive, or isDecimal refuses the line on
// reading. The JSON must hold no raw newline, since readJournalChunk cuts there.
QByteArray encodeJournalLine(std::int64_t seq, const Operation& operation) {
    const QByteArray body = QByteArray::number(static_cast<qint64>(seq)) + ' ' + operationToJson(operation);
    const qsizetype space = body.indexOf(' ');
    // The tail still begins with the body's own space, so none is added after the checksum.
    return body.left(space) + ' ' + hex8(crc32Of(body)) + body.mid(space) + '\n';
}

LineResult decodeJournalLine(QByteArrayView line) {
    if (line.size() > kMaxJournalLineBytes) return fault(LineFault::TooLong, QString::number(line.size()));
    const qsizetype firstSpace = line.indexOf(' ');
    // For a one-digit number the first space is at 1, the checksum at 2 to 9, the second space at
    // 10 and the JSON from 11. The length test asks for at least one byte of JSON and must come
    // before at(), which needs a valid index.
    if (firstSpace < 0 || line.size() < firstSpace + 11 || line.at(firstSpace + 9) != ' ') {
        return fault(LineFault::Malformed, QStringLiteral("framing"));
    }
    const QByteArrayView digits = line.first(firstSpace);
    const QByteArrayView checksum = line.sliced(firstSpace + 1, 8);
    const QByteArrayView json = line.sliced(firstSpace + 10);
    if (!isDecimal(digits)) return fault(LineFault::Malformed, QStringLiteral("seq"));
    // Rebuilds the body the encoder summed, without the checksum. Doing this before parsing
    // reports a damaged line as WrongChecksum, which readJournalChunk can treat as cut short, and
    // not as NotJson, which it cannot.
    if (hex8(crc32Of(QByteArray(digits.toByteArray() + ' ' + json.toByteArray()))) != checksum) {
        return fault(LineFault::WrongChecksum, {});
    }
    auto operation = decodeOperation(json);
    if (auto* bad = std::get_if<LineError>(&operation)) return *bad;
    return JournalEntry{digits.toByteArray().toLongLong(), std::get<Operation>(std::move(operation))};
}

// Offsets in the result count from the start of `bytes`. A corrupt line is reported and passed
// over, so one bad line does not block those after it.
JournalChunk readJournalChunk(QByteArrayView bytes) {
    JournalChunk chunk;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', at);
        if (newline < 0) {
            // Already longer than any line may be, it can never become one: refused, and what
            // follows it up to its newline will be refused in turn.
            if (bytes.size() - at > kMaxJournalLineBytes) {
                chunk.corrupt.push_back({at, fault(LineFault::TooLong, QString::number(bytes.size() - at))});
                at = bytes.size();
            } else {
                chunk.tailPending = true;
            }
            break;
        }
        auto read = decodeJournalLine(bytes.sliced(at, newline - at));
        if (auto* entry = std::get_if<JournalEntry>(&read)) {
            chunk.entries.push_back(std::move(*entry));
        } else {
            const LineError& error = std::get<LineError>(read);
            // Cut short, the last line's checksum or framing is what breaks; a whole line that
            // checks out but says something wrong is corrupt wherever it is.
            const bool cutShort = error.fault == LineFault::WrongChecksum || error.fault == LineFault::Malformed;
            // Only a line that ends the chunk can still be incomplete. In a chunk of 120 bytes, a
            // bad line with its newline at 119 stays pending; once more bytes follow it, the same
            // line is reported as corrupt.
            if (cutShort && newline + 1 == bytes.size()) {
                chunk.tailPending = true;
                break;
            }
            chunk.corrupt.push_back({at, error});
        }
        at = newline + 1;
    }
    // With a pending tail this is the start of that tail, so reading again from here sees the line
    // whole.
    chunk.consumed = at;
    return chunk;
}

}  // namespace zorbel
