#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include "features/sync/domain/operation.h"

namespace zorbel {

// One line of a computer's journal: `<seq> <crc32> <operation>\n`, where seq counts the lines of
// that computer from 1, the checksum is the CRC-32 (8 lowercase hex digits) of `<seq> <operation>`,
// and the operation is one JSON object. The journal comes from another computer through a folder
// anyone could write into, so a line is read strictly: a length cap, every field's type and
// range, and a typed error for anything else, never an exception.
inline constexpr qsizetype kMaxJournalLineBytes = 64 * 1024;
// A session's note, in UTF-16 units like a name (kMaxNameLength).
inline constexpr qsizetype kMaxNoteLength = 10000;

struct JournalEntry {
    std::int64_t seq = 0;
    Operation operation;
};

enum class LineFault {
    TooLong,  // over kMaxJournalLineBytes
    Malformed,  // not `<seq> <crc32> <json>`: a missing part, a sequence number or checksum misspelt
    WrongChecksum,  // the checksum does not match the rest of the line
    NotJson,  // the operation is not a JSON object
    BadEnvelope,  // v, type, id, stamp or device missing, of the wrong type or out of range
    BadField,  // a field of a known type missing its type or its range
};

struct LineError {
    LineFault fault = LineFault::Malformed;
    // Which part, for the report that names the computer: "seq", "stamp", "fields.name", ...
    QString detail;
};

using LineResult = std::variant<JournalEntry, LineError>;

// The line for `seq` and `operation`, newline included.
QByteArray encodeJournalLine(std::int64_t seq, const Operation& operation);
// One line, without its newline.
LineResult decodeJournalLine(QByteArrayView line);
// Only the operation (the JSON object), as strictly.
std::variant<Operation, LineError> decodeOperation(QByteArrayView json);

// What the bytes of a journal from a given offset hold. `consumed` is how many of them were whole
// lines, read or refused, and where the next read begins; the rest is a last line "not yet whole":
// one without its newline, or the last line of the bytes with a wrong checksum or broken framing,
// which a sync in progress leaves until it has written the line out. A bad line followed by others
// is corrupt: it is reported with its position and skipped, and the lines after it are read; so is
// a last line already over the cap.
struct JournalChunk {
    struct Bad {
        qsizetype offset = 0;  // of the line, in the bytes given
        LineError error;
    };
    std::vector<JournalEntry> entries;
    std::vector<Bad> corrupt;
    qsizetype consumed = 0;
    bool tailPending = false;
};
JournalChunk readJournalChunk(QByteArrayView bytes);

// The CRC-32 (IEEE 802.3, as zlib computes it) of `bytes`.
std::uint32_t crc32Of(QByteArrayView bytes);

// The checks every reader of the folder's files shares. An integer exactly as written: JSON
// numbers with a fraction or an exponent, or too large for 64 bits, are refused rather than
// rounded.
std::optional<std::int64_t> integerOf(const QJsonValue& value);
// A lowercase UUID with its four dashes: the one spelling every computer writes, so that one id
// is one string.
bool isUuid(const QString& text);

}  // namespace zorbel
