/*
 * Checks how one sync operation is written as a journal line and read back. Lines are built with
 * encodeJournalLine, or by hand through envelope and framed, then go through decodeJournalLine,
 * which gives either an entry or a LineError with a fault and a detail. The last test goes one
 * level up to readJournalChunk, which splits a run of bytes into lines and reports how much of it
 * was consumed, so that a caller knows where the next read starts.
 */
#include <gtest/gtest.h>

#include "features/projects/domain/names.h"
#include "features/sync/domain/journal_line.h"
#include "sync_operations.h"

namespace zorbel {
namespace {

using namespace sync_test;

// A line with the right checksum around any text, to reach the checks behind the checksum.
QByteArray framed(std::int64_t seq, const QByteArray& json) {
    // The checksum covers the number and the JSON but not itself, so it is computed over "1 {}"
    // and then set between the two parts. It is padded to eight lower-case hex digits, since a
    // short CRC would otherwise shift the JSON to the left.
    const QByteArray body = QByteArray::number(static_cast<qint64>(seq)) + ' ' + json;
    return QByteArray::number(static_cast<qint64>(seq)) + ' ' +
           QByteArray::number(crc32Of(body), 16).rightJustified(8, '0') + ' ' + json;
}

QByteArray envelope(const QByteArray& rest) {
    // The rest has to bring the type and the stamp itself, without a leading comma. A case that
    // leaves one of them out therefore fails on that key and not on the version, id or device.
    return "{\"v\":1,\"id\":\"" + uuid(1).toLatin1() + "\",\"device\":\"" + kLaptop.toLatin1() + "\"," + rest + "}";
}

// A stamp of today: above 2^53, so a double would round it.
constexpr std::int64_t kToday = (1767225600000LL << 16) | 7;

// Three shapes go through the codec: a session with empty values and a field clock of its own, a
// project with a name of full length, and a delete. The stamp is about 1.16e17, where doubles lie
// 16 apart, so a detour through a double would turn the 7 in its low bits into 0.
TEST(JournalLine, RoundTripKeepsEveryFieldAndStampExactly) {
    // The values sit at the edges: a start in year 1, which is negative in milliseconds, an end
    // and a task that are empty, a zero, and a note with quotes, a newline, a backslash and a
    // character outside the basic plane. The raw newline must be escaped, because a newline ends a
    // journal line.
    Operation session = upsert(OperationType::SessionUpsert, uuid(5), kToday, kDesktop,
                               {{QStringLiteral("start"), std::int64_t{-62135596800000LL}},
                                {QStringLiteral("end"), FieldValue{}},
                                {QStringLiteral("active"), std::int64_t{3600000}},
                                {QStringLiteral("idle"), std::int64_t{0}},
                                {QStringLiteral("project"), uuid(2)},
                                {QStringLiteral("task"), FieldValue{}},
                                {QStringLiteral("note"), QStringLiteral("\"Écrire\"\n\\ 😀")}});
    // One field is older than its operation by a single step, so its clock cannot be taken from
    // the stamp of the operation and has to travel in the line by itself.
    session.fields.at(QStringLiteral("active")).clock = kToday - 1;
    // Each of these letters is one QChar but two bytes in UTF-8. The name is exactly at the limit
    // in characters and twice that in bytes, so a limit counted in bytes would refuse it.
    const Operation project = upsert(
        OperationType::ProjectUpsert, uuid(2), kToday, kLaptop,
        {{QStringLiteral("name"), QString(kMaxNameLength, QChar(0x00E9))}, {QStringLiteral("archived"), true}});
    const Operation gone = remove(OperationType::TaskDelete, uuid(3), kToday + 1, kLaptop);

    for (const Operation& operation : {session, project, gone}) {
        const QByteArray line = encodeJournalLine(41, operation);
        ASSERT_TRUE(line.endsWith('\n'));
        // The decoder takes a line without its newline; the newline belongs to the framing that
        // readJournalChunk works on.
        const auto read = decodeJournalLine(QByteArrayView(line).chopped(1));
        ASSERT_TRUE(std::holds_alternative<JournalEntry>(read)) << line.constData();
        const JournalEntry& entry = std::get<JournalEntry>(read);
        EXPECT_EQ(entry.seq, 41);
        EXPECT_EQ(entry.operation.type, operation.type);
        EXPECT_EQ(entry.operation.id, operation.id);
        EXPECT_EQ(entry.operation.stamp, operation.stamp);
        EXPECT_EQ(entry.operation.fields, operation.fields) << line.constData();
    }
}

// The nine digits are the usual check input for CRC-32. Another polynomial, such as that of
// CRC-32C, gives a different value, and journals already written would then be refused.
TEST(JournalLine, ChecksumIsTheStandardCrc32) { EXPECT_EQ(crc32Of("123456789"), 0xCBF43926U); }

TEST(JournalLine, RefusesEachBadLineWithItsFault) {
    // The line starts with "3 ", then eight checksum digits from index 2 and a space at index 10.
    // The cases below cut it at those places, so a change to the framing or to this one-digit
    // number moves them.
    const QByteArray good = encodeJournalLine(3, remove(OperationType::SessionDelete, uuid(1), 9, kLaptop)).chopped(1);
    QByteArray flipped = good;
    // The byte lies in the JSON, and the number, the checksum and the length stay as they were, so
    // the checksum is what gives the change away.
    flipped[flipped.size() - 3] = 'X';
    // It stops right after the colon, so that each case appends the stamp value it wants, good or
    // bad.
    const QByteArray stamp = "\"type\":\"project.upsert\",\"stamp\":";
    // This hides the upsert helper for the rest of the test. The stamp of 100 is what the last
    // case goes past, with a field stamped 101.
    const QByteArray upsert = "\"type\":\"session.upsert\",\"stamp\":100,";
    // An empty detail means that the case does not check it, as with the faults that point at no
    // key.
    struct Case {
        const char* what;
        QByteArray line;
        LineFault fault;
        QString detail;
    };
    // The cases run from the outside in: framing, checksum, length, JSON, envelope, then single
    // fields. Several break more than one rule and so fix the order of the checks: without a
    // version the answer is "v" though id and device are missing too, and a bad id is named before
    // the missing device. Some numbers sit just past a limit: 18446744073709551616 is 2^64, and
    // 253402300800000 is the first millisecond of year 10000.
    const std::vector<Case> cases{
        {"empty", "", LineFault::Malformed, {}},
        {"no operation", "3 1234abcd", LineFault::Malformed, {}},
        {"two spaces", "3  1234abcd {}", LineFault::Malformed, {}},
        {"leading zero", "03 " + good.mid(2), LineFault::Malformed, {}},
        {"negative seq", "-3 " + good.mid(2), LineFault::Malformed, {}},
        {"seq zero", framed(0, "{}"), LineFault::Malformed, {}},
        {"checksum in capitals", good.left(2) + good.mid(2, 8).toUpper() + good.mid(10), LineFault::WrongChecksum, {}},
        {"one byte changed", flipped, LineFault::WrongChecksum, {}},
        {"cut short", good.chopped(5), LineFault::WrongChecksum, {}},
        {"over the cap",
         framed(1, envelope(stamp + "1,\"pad\":\"" + QByteArray(kMaxJournalLineBytes, 'x') + "\"")),
         LineFault::TooLong,
         {}},
        {"not json", framed(1, "{\"v\":1,"), LineFault::NotJson, {}},
        {"an array", framed(1, "[1,2]"), LineFault::NotJson, {}},
        {"no version", framed(1, "{\"type\":\"task.delete\"}"), LineFault::BadEnvelope, "v"},
        {"version zero", framed(1, "{\"v\":0}"), LineFault::BadEnvelope, "v"},
        {"type a number", framed(1, envelope("\"type\":5,\"stamp\":1")), LineFault::BadEnvelope, "type"},
        {"stamp missing", framed(1, envelope("\"type\":\"task.delete\"")), LineFault::BadEnvelope, "stamp"},
        {"stamp negative", framed(1, envelope(stamp + "-4")), LineFault::BadEnvelope, "stamp"},
        {"stamp a fraction", framed(1, envelope(stamp + "1.5")), LineFault::BadEnvelope, "stamp"},
        {"stamp past 64 bits", framed(1, envelope(stamp + "18446744073709551616")), LineFault::BadEnvelope, "stamp"},
        {"stamp as text", framed(1, envelope(stamp + "\"12\"")), LineFault::BadEnvelope, "stamp"},
        {"id not a uuid", framed(1, "{\"v\":1,\"id\":\"../../etc\",\"type\":\"task.delete\",\"stamp\":1}"),
         LineFault::BadEnvelope, "id"},
        {"id in capitals",
         framed(1,
                "{\"v\":1,\"id\":\"" + uuid(0xABC).toUpper().toLatin1() + "\",\"type\":\"task.delete\",\"stamp\":1}"),
         LineFault::BadEnvelope, "id"},
        {"device missing",
         framed(1, "{\"v\":1,\"id\":\"" + uuid(1).toLatin1() + "\",\"type\":\"task.delete\",\"stamp\":1}"),
         LineFault::BadEnvelope, "device"},
        {"upsert without fields", framed(1, envelope(stamp + "1")), LineFault::BadEnvelope, "fields"},
        {"stamps not an object", framed(1, envelope(upsert + "\"fields\":{},\"stamps\":[]")), LineFault::BadEnvelope,
         "stamps"},
        {"name too long",
         framed(1, envelope(stamp + "1,\"fields\":{\"name\":\"" + QByteArray(kMaxNameLength + 1, 'n') + "\"}")),
         LineFault::BadField, "fields.name"},
        {"name a number", framed(1, envelope(stamp + "1,\"fields\":{\"name\":7}")), LineFault::BadField, "fields.name"},
        {"archived as text", framed(1, envelope(stamp + "1,\"fields\":{\"archived\":\"yes\"}")), LineFault::BadField,
         "fields.archived"},
        {"start after 9999", framed(1, envelope(upsert + "\"fields\":{\"start\":253402300800000}")),
         LineFault::BadField, "fields.start"},
        {"start null", framed(1, envelope(upsert + "\"fields\":{\"start\":null}")), LineFault::BadField,
         "fields.start"},
        {"active negative", framed(1, envelope(upsert + "\"fields\":{\"active\":-1}")), LineFault::BadField,
         "fields.active"},
        {"idle a fraction", framed(1, envelope(upsert + "\"fields\":{\"idle\":0.5}")), LineFault::BadField,
         "fields.idle"},
        {"project not a uuid", framed(1, envelope(upsert + "\"fields\":{\"project\":\"Writing\"}")),
         LineFault::BadField, "fields.project"},
        {"task a number", framed(1, envelope(upsert + "\"fields\":{\"task\":3}")), LineFault::BadField, "fields.task"},
        {"note too long",
         framed(1, envelope(upsert + "\"fields\":{\"note\":\"" + QByteArray(kMaxNoteLength + 1, 'n') + "\"}")),
         LineFault::BadField, "fields.note"},
        {"task's project null",
         framed(1, envelope("\"type\":\"task.upsert\",\"stamp\":1,\"fields\":{\"project\":null}")), LineFault::BadField,
         "fields.project"},
        {"field set after its operation",
         framed(1, envelope(upsert + "\"fields\":{\"idle\":5},\"stamps\":{\"idle\":101}")), LineFault::BadField,
         "stamps.idle"},
    };
    for (const Case& c : cases) {
        const auto read = decodeJournalLine(c.line);
        // The check has to stop the test here, because std::get on the other alternative would
        // throw and the name of the case would be lost.
        ASSERT_TRUE(std::holds_alternative<LineError>(read)) << c.what;
        EXPECT_EQ(std::get<LineError>(read).fault, c.fault) << c.what;
        if (!c.detail.isEmpty()) EXPECT_EQ(std::get<LineError>(read).detail, c.detail) << c.what;
    }
}

// An operation that cannot be understood is still a valid entry, not an error. It keeps its JSON
// byte for byte, so writing it out again loses nothing that a newer version put in.
TEST(JournalLine, KeepsWhatALaterVersionWritesAndReadsWhatItKnows) {
    const QByteArray tag = envelope("\"type\":\"tag.upsert\",\"stamp\":5,\"fields\":{\"colour\":[1]}");
    // The type is one that version 1 knows, yet the result is Unknown: a higher version alone is
    // enough, since the meaning of the known keys may have changed with it.
    const QByteArray newer = "{\"v\":2,\"type\":\"task.delete\",\"id\":\"" + uuid(1).toLatin1() + "\",\"device\":\"" +
                             kLaptop.toLatin1() + "\",\"stamp\":5}";
    for (const QByteArray& json : {tag, newer}) {
        const auto read = decodeJournalLine(framed(8, json));
        ASSERT_TRUE(std::holds_alternative<JournalEntry>(read)) << json.constData();
        const Operation& kept = std::get<JournalEntry>(read).operation;
        EXPECT_EQ(kept.type, OperationType::Unknown);
        EXPECT_EQ(kept.json, json);
        EXPECT_EQ(operationToJson(kept), json);
    }

    // A field this version does not know is left out; the others are applied.
    const auto read = decodeJournalLine(
        framed(9, envelope("\"type\":\"project.upsert\",\"stamp\":5,\"fields\":{\"name\":\"Admin\",\"icon\":{}}")));
    ASSERT_TRUE(std::holds_alternative<JournalEntry>(read));
    const Operation& project = std::get<JournalEntry>(read).operation;
    // The value of "icon" is an object, and that raises no BadField: the value of an unknown field
    // does not count against the line.
    EXPECT_EQ(project.fields.size(), 1U);
    EXPECT_EQ(project.fields.at(QStringLiteral("name")).value, FieldValue(QStringLiteral("Admin")));
}

// Damage at the end of a chunk may be a write still under way, while the same damage with a whole
// line after it cannot be. The two are told apart by what follows, not by the kind of fault, and a
// newline after the cut does not change that.
TEST(JournalLine, ALastLineNotYetWholeWaitsAndACorruptOneInTheMiddleIsSkipped) {
    const QByteArray first = encodeJournalLine(1, remove(OperationType::TaskDelete, uuid(1), 10, kLaptop));
    const QByteArray second = encodeJournalLine(2, remove(OperationType::TaskDelete, uuid(2), 11, kLaptop));
    const QByteArray third = encodeJournalLine(3, remove(OperationType::TaskDelete, uuid(3), 12, kLaptop));

    // Cut in the middle of the third line, in its operation or its checksum, with or without a
    // newline after the cut.
    for (const QByteArray& tail : {third.left(20), third.left(20) + '\n', third.left(5), third.left(5) + '\n'}) {
        // The first 20 bytes hold "3 ", the checksum, a space and nine bytes of JSON; the first 5
        // end after three checksum digits.
        const JournalChunk chunk = readJournalChunk(first + second + tail);
        EXPECT_EQ(chunk.entries.size(), 2U);
        EXPECT_TRUE(chunk.corrupt.empty());
        EXPECT_TRUE(chunk.tailPending);
        // The pending tail is not counted, so the next read starts at the first byte of the third
        // line and sees it from its beginning.
        EXPECT_EQ(chunk.consumed, first.size() + second.size());
    }
    // Once it is whole, the read from where it stopped gives it.
    const JournalChunk rest = readJournalChunk(third);
    ASSERT_EQ(rest.entries.size(), 1U);
    EXPECT_EQ(rest.entries[0].seq, 3);
    EXPECT_FALSE(rest.tailPending);

    // The same damage followed by a whole line is corruption: named, skipped, and the reading goes on.
    const QByteArray damaged = third.left(20) + '\n';
    const JournalChunk chunk = readJournalChunk(first + damaged + second);
    ASSERT_EQ(chunk.entries.size(), 2U);
    EXPECT_EQ(chunk.entries[1].seq, 2);
    ASSERT_EQ(chunk.corrupt.size(), 1U);
    // The offset counts from the start of the chunk, so here it is the length of the first line.
    EXPECT_EQ(chunk.corrupt[0].offset, first.size());
    EXPECT_EQ(chunk.corrupt[0].error.fault, LineFault::WrongChecksum);
    EXPECT_FALSE(chunk.tailPending);
    // The damaged bytes count as consumed, unlike a pending tail; otherwise each later read would
    // stop at them again.
    EXPECT_EQ(chunk.consumed, first.size() + damaged.size() + second.size());

    // A last line already over the cap can never be whole: refused rather than waited for.
    const JournalChunk endless = readJournalChunk(first + QByteArray(kMaxJournalLineBytes + 1, '7'));
    EXPECT_EQ(endless.entries.size(), 1U);
    ASSERT_EQ(endless.corrupt.size(), 1U);
    EXPECT_EQ(endless.corrupt[0].error.fault, LineFault::TooLong);
    EXPECT_FALSE(endless.tailPending);
    // All the bytes of the long line are consumed although no newline was seen, so the reader
    // moves on instead of taking in the same bytes at every read.
    EXPECT_EQ(endless.consumed, first.size() + kMaxJournalLineBytes + 1);
}

}  // namespace
}  // namespace zorbel
