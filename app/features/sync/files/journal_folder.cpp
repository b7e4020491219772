/*
 * Keeps this computer's journals and status in its own folder under the sync folder, and reads
 * what other computers left in theirs. append goes through ensureOwnFolder and check, cuts off a
 * torn last line, tests the new lines, and only then writes, moving to a higher-numbered file as
 * files fill up. readOthers walks otherDevices and journalFiles and reads from the given cursors
 * through readLines; the cursors it returns are where the next call goes on. Status files are
 * replaced whole by writeStatus and checked field by field in readStatuses. The folder listings
 * share _reported, which keeps them from repeating a problem.
 */
#include "features/sync/files/journal_folder.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "core/platform/private_files.h"
#include "database/work_session_records.h"
#include "features/projects/domain/names.h"
#include "features/sync/domain/clone_check.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zorbel {

namespace {

const QString kComputersFolder = QStringLiteral("Zorbel");
const QString kStatusFile = QStringLiteral("status.json");
// The name has the form Syncthing gives its own partial files, which it does not pass on to other
// computers. It must stay in step with the leftover pattern in writeStatus, or the files of killed
// runs stay behind.
const QString kStatusTemporaryTemplate = QStringLiteral(".syncthing.zorbel-status-XXXXXX.tmp");

// A line and the first byte of the next one: enough for readJournalChunk to tell a whole line
// from one still being written, wherever a read stops.
constexpr qint64 kLineWindow = kMaxJournalLineBytes + 2;
// How much of a journal's end is read to find its last whole line: a torn line and the whole one
// before it, each at most a line long.
constexpr qint64 kTailBytes = 3 * (kMaxJournalLineBytes + 1);
// What a scan through a whole file reads at a time.
constexpr qint64 kScanBytes = 4 * 1024 * 1024;

// The names Zorbel writes (journal-0001.log) and the conflict copies Syncthing makes of them: it
// puts ".sync-conflict-<local date>-<local time>-<first 7 characters of the device id, base32>"
// before the extension.
const QRegularExpression& journalPattern() {
    // Group 1 is the file number and group 2 the conflict part, captured only for a copy. At most
    // nine digits keeps the number within an int: 999999999 is below 2147483647.
    static const QRegularExpression pattern(
        QStringLiteral("^journal-([0-9]{4,9})(\\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z2-7]{7})?\\.log$"));
    return pattern;
}

// Pads to at least four digits and never shortens: 7 gives journal-0007.log and 12345 gives
// journal-12345.log, both of which journalPattern takes.
QString journalName(int number) { return QStringLiteral("journal-%1.log").arg(number, 4, 10, QLatin1Char('0')); }

// A name as it may be shown: a directory entry can be long or hold anything.
QString shown(const QString& name) { return name.size() > 80 ? name.left(80) + QChar(0x2026) : name; }

// Qt does not count a Windows junction as a symbolic link, so both are asked.
bool isLink(const QFileInfo& info) { return info.isSymLink() || info.isJunction(); }
// isDir and isFile follow a link to its target, so without the second test a link to a folder
// would pass for a folder.
bool isRealFolder(const QFileInfo& info) { return info.isDir() && !isLink(info); }
bool isRealFile(const QFileInfo& info) { return info.isFile() && !isLink(info); }

// The switch has no default, so a compiler can warn when a LineFault is added without its words
// here.
QString faultName(LineFault fault) {
    switch (fault) {
    case LineFault::TooLong: return QStringLiteral("too long");
    case LineFault::Malformed: return QStringLiteral("malformed");
    case LineFault::WrongChecksum: return QStringLiteral("wrong checksum");
    case LineFault::NotJson: return QStringLiteral("not JSON");
    case LineFault::BadEnvelope: return QStringLiteral("bad envelope");
    case LineFault::BadField: return QStringLiteral("bad field");
    }
    return {};
}

// The lines of `file` from `offset`, about `take` bytes of them. When the file goes on past what
// is read, one more byte is read after a last newline, so that the line before it counts as
// followed by others (a bad one is corrupt, not "not yet whole").
struct LinesRead {
    JournalChunk chunk;
    // Can be one more than was asked for, because of the extra byte, and can be more than
    // chunk.consumed, which stops after the last whole line.
    qint64 bytesRead = 0;
    bool failed = false;
};
LinesRead readLines(QFile& file, qint64 offset, qint64 take, qint64 size) {
    LinesRead read;
    if (!file.seek(offset)) {
        read.failed = true;
        return read;
    }
    QByteArray bytes = file.read(take);
    // A short read alone is no failure, since the file may have shrunk after its size was taken.
    // It counts as one only when an error is set as well.
    if (bytes.size() < take && file.error() != QFileDevice::NoError) {
        read.failed = true;
        return read;
    }
    // With size 1000, offset 0 and take 400, a newline at byte 399 makes the read 401 bytes long.
    // The added byte stays unconsumed as the start of an unfinished line, so the next read begins
    // at 400 and gets it again.
    if (bytes.endsWith('\n') && offset + bytes.size() < size) bytes += file.read(1);
    read.bytesRead = bytes.size();
    read.chunk = readJournalChunk(bytes);
    return read;
}

// Opens a file found in the folder for reading, unless it is (or has become) a link.
bool openFound(QFile& file, const QString& path) {
    if (!isRealFile(QFileInfo(path))) return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

// Where the whole lines of a journal's end stop, and the last seq among them (0 when none are in
// its tail). `complete` is false when the tail holds no line boundary at all to go by.
struct Tail {
    // An offset in the file, not in the bytes read; append cuts the file here.
    qint64 wholeEnd = 0;
    std::int64_t lastSeq = 0;
    bool pending = false;
    bool complete = true;
};
Tail readTail(QFile& file) {
    Tail tail;
    const qint64 size = file.size();
    // For a file of 200000 bytes, from is 200000 - 196611 = 3389. If the first newline is at index
    // 10 of the bytes read, start is 11, and with 196000 bytes consumed wholeEnd is 3389 + 11 +
    // 196000 = 199400, leaving 600 bytes of a torn line.
    const qint64 from = std::max<qint64>(0, size - kTailBytes);
    if (!file.seek(from)) {
        tail.complete = false;
        return tail;
    }
    const QByteArray bytes = file.read(size - from);
    qsizetype start = 0;
    if (from > 0) {
        // The tail begins inside a line: from the first line boundary on.
        const qsizetype newline = bytes.indexOf('\n');
        if (newline < 0) {
            tail.complete = false;
            return tail;
        }
        start = newline + 1;
    }
    const JournalChunk chunk = readJournalChunk(QByteArrayView(bytes).sliced(start));
    tail.wholeEnd = from + start + chunk.consumed;
    tail.pending = chunk.tailPending;
    // The greatest seq rather than the last one read, so lines out of order cannot lower the
    // result. Corrupt lines are not among the entries and do not count.
    for (const JournalEntry& entry : chunk.entries) tail.lastSeq = std::max(tail.lastSeq, entry.seq);
    return tail;
}

// Every whole line of a file, a piece at a time, to `visit`.
template <typename Visit>
bool scanFile(QFile& file, Visit visit) {
    const qint64 size = file.size();
    qint64 offset = 0;
    while (offset < size) {
        // Each read starts right after the last whole line, so a line cut by the end of one piece
        // is read whole in the next. Refused lines are consumed too, without reaching visit.
        const LinesRead read = readLines(file, offset, std::max(kScanBytes, kLineWindow), size);
        if (read.failed) return false;
        for (const JournalEntry& entry : read.chunk.entries) visit(entry);
        if (read.chunk.consumed == 0) break;  // a last line not yet whole
        offset += read.chunk.consumed;
    }
    return true;
}

// Makes the new entry of a file in `folder` survive a crash, where the system can.
void syncFolderEntry(const QString& folder) {
#ifndef Q_OS_WIN
    // Syncing a file's content does not by itself secure its name in the folder. This is best
    // effort: a folder that cannot be opened is passed over, and append succeeds all the same.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
#else
    Q_UNUSED(folder);
#endif
}

// Absent and null both mean no text and leave ok alone. A bad value sets ok to false and nothing
// here sets it back, so the caller starts it as true and looks at it before using the result.
std::optional<QString> optionalText(const QJsonValue& value, bool* ok) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString() || value.toString().size() > kMaxNameLength) *ok = false;
    return value.toString();
}

// Both bounds are included, and a missing value is refused, so callers can read the value without
// another test.
bool isInstant(const std::optional<std::int64_t>& value) {
    return value && *value >= WorkSessionRow::kMinInstantMs && *value <= WorkSessionRow::kMaxInstantMs;
}

// A status as another computer wrote it, checked field by field; nothing when any field is off.
std::optional<ComputerStatus> statusFrom(const QByteArray& bytes, const QString& device, QString* why) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *why = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const auto refuse = [&](const char* field) {
        *why = QStringLiteral("field \"%1\" missing or out of range").arg(QLatin1String(field));
        return std::nullopt;
    };
    const auto version = integerOf(object.value(QStringLiteral("v")));
    // Any version from 1 up is accepted: a later one is read by the fields known here and passes
    // if those still hold.
    if (!version || *version < 1) return refuse("v");
    // device is the name of the folder the file was found in, so a status copied into another
    // computer's folder is refused.
    if (object.value(QStringLiteral("device")).toString() != device) return refuse("device");
    ComputerStatus status;
    status.device = device;
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().size() > kMaxNameLength) return refuse("name");
    status.name = name.toString();
    const auto writtenAt = integerOf(object.value(QStringLiteral("writtenAt")));
    if (!isInstant(writtenAt)) return refuse("writtenAt");
    status.writtenAt = *writtenAt;
    // One flag serves both texts: a bad project returns before the task is read, so ok is still
    // true at that point.
    bool ok = true;
    status.projectName = optionalText(object.value(QStringLiteral("project")), &ok);
    if (!ok) return refuse("project");
    status.taskName = optionalText(object.value(QStringLiteral("task")), &ok);
    if (!ok) return refuse("task");
    const QJsonValue since = object.value(QStringLiteral("runningSince"));
    if (!since.isUndefined() && !since.isNull()) {
        const auto read = integerOf(since);
        if (!isInstant(read)) return refuse("runningSince");
        status.runningSince = *read;
    }
    const auto active = integerOf(object.value(QStringLiteral("activeMs")));
    // Active time cannot be longer than the span between the earliest and the latest instant
    // allowed. Zero passes; a missing or negative value does not.
    if (!active || *active < 0 || *active > WorkSessionRow::kMaxInstantMs - WorkSessionRow::kMinInstantMs) {
        return refuse("activeMs");
    }
    status.activeMs = *active;
    return status;
}

// Writes the fields statusFrom checks, with an optional one that is unset as null. A field added
// or renamed here needs the same change there.
QByteArray statusJson(const ComputerStatus& status) {
    // Used for the texts only. runningSince is converted apart because std::int64_t can be a
    // different type from qint64 (long on 64-bit Linux), which would leave the choice of
    // QJsonValue constructor ambiguous.
    const auto orNull = [](const auto& value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); };
    QJsonObject object{
        {QStringLiteral("v"), 1},
        {QStringLiteral("device"), status.device},
        {QStringLiteral("name"), status.name},
        {QStringLiteral("writtenAt"), static_cast<qint64>(status.writtenAt)},
        {QStringLiteral("project"), orNull(status.projectName)},
        {QStringLiteral("task"), orNull(status.taskName)},
        {QStringLiteral("runningSince"),
         status.runningSince ? QJsonValue(static_cast<qint64>(*status.runningSince)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("activeMs"), static_cast<qint64>(status.activeMs)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

JournalFolder::JournalFolder(QString syncFolder, QString ownDevice, qint64 rotateBytes)
    : _syncFolder(std::move(syncFolder)), _ownDevice(std::move(ownDevice)), _rotateBytes(rotateBytes) {}

QString JournalFolder::computersFolder() const { return _syncFolder + QLatin1Char('/') + kComputersFolder; }

QString JournalFolder::ownFolder() const { return computersFolder() + QLatin1Char('/') + _ownDevice; }

// Only looks and makes nothing: folders missing below the sync folder are no problem here, as
// ensureOwnFolder creates them. The kind matters to callers: FolderMissing stops readOthers and
// readStatuses, while FolderNotWritable stops only the writers, so a read-only share can still be
// read.
std::optional<FolderProblem> JournalFolder::check() const {
    const QFileInfo root(_syncFolder);
    if (!root.exists()) {
        return FolderProblem{FolderProblem::Kind::FolderMissing, {}, {},
                             QStringLiteral("the sync folder %1 is missing").arg(_syncFolder)};
    }
    if (!root.isDir()) {
        return FolderProblem{FolderProblem::Kind::FolderMissing, {}, {},
                             QStringLiteral("%1 is not a folder").arg(_syncFolder)};
    }
    // The first folder on the way to this computer's that is there decides where it can write.
    for (const QString& path : {ownFolder(), computersFolder(), _syncFolder}) {
        const QFileInfo folder(path);
        if (!folder.exists()) continue;
        // Only the folders below the sync folder must be real ones; the sync folder itself may be
        // a link.
        if (path != _syncFolder && !isRealFolder(folder)) {
            return FolderProblem{FolderProblem::Kind::FolderNotWritable, {}, {},
                                 QStringLiteral("%1 is not a folder of its own (a link or a file)").arg(path)};
        }
        if (!folder.isWritable()) {
            return FolderProblem{FolderProblem::Kind::FolderNotWritable, {}, {},
                                 QStringLiteral("%1 is read-only").arg(path)};
        }
        break;
    }
    return std::nullopt;
}

void JournalFolder::reportOnce(std::vector<FolderProblem>* problems, FolderProblem problem) const {
    // The key is made of device, file and detail, without the kind, so a changed detail counts as
    // a new problem. It is stored before problems is tested, so a call that passes null uses up
    // the report too.
    if (!_reported.insert(problem.device + QLatin1Char('/') + problem.file + QLatin1Char(':') + problem.detail).second) {
        return;
    }
    if (problems) problems->push_back(std::move(problem));
}

std::vector<QString> JournalFolder::otherDevices(std::vector<FolderProblem>* problems) const {
    std::vector<QString> devices;
    // No computers folder yet means no other computers, which is not a problem to report.
    if (!isRealFolder(QFileInfo(computersFolder()))) return devices;
    QDirIterator entries(computersFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (int seen = 0; entries.hasNext(); ++seen) {
        // The limit counts skipped entries too, and so bounds the work a crowded folder can cause.
        // It is tested only when another entry is there, so exactly kMaxListing entries bring no
        // report.
        if (seen == kMaxListing) {
            reportOnce(problems, {FolderProblem::Kind::UnreadableFile, {}, kComputersFolder,
                                  QStringLiteral("more than %1 entries; the rest are left out").arg(kMaxListing)});
            break;
        }
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        const QString name = entry.fileName();
        // Hidden entries are the sync engines' and the systems' own (.stfolder, .DS_Store).
        if (name == _ownDevice || name.startsWith(QLatin1Char('.'))) continue;
        // Has to come before isDir, which would answer for the link's target. The problem names a
        // device only if the link's name is a valid id.
        if (isLink(entry)) {
            reportOnce(problems, {FolderProblem::Kind::UnreadableFile, isUuid(name) ? name : QString(), shown(name),
                                  QStringLiteral("a link, not followed")});
            continue;
        }
        if (!entry.isDir()) continue;
        if (!isUuid(name)) {
            reportOnce(problems, {FolderProblem::Kind::UnreadableFile, {}, shown(name),
                                  QStringLiteral("not a computer's folder: its name is not a computer id")});
            continue;
        }
        devices.push_back(name);
    }
    // A directory gives its entries in no fixed order. Sorted, the computers are visited in the
    // same order each time, which decides whose lines come first when readOthers runs out of
    // budget.
    std::sort(devices.begin(), devices.end());
    return devices;
}

// Conflict copies are listed with a flag instead of being dropped: readOthers and
// foreignLinesInOwnJournal read them like any journal, while lastOwnSeq and append pass over them,
// because new lines go only into the plain files.
std::vector<JournalFolder::JournalFile> JournalFolder::journalFiles(const QString& folder, const QString& device,
                                                                    std::vector<FolderProblem>* problems) const {
    std::vector<JournalFile> files;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (int seen = 0; entries.hasNext(); ++seen) {
        if (seen == kMaxListing) {
            reportOnce(problems, {FolderProblem::Kind::UnreadableFile, device, {},
                                  QStringLiteral("more than %1 entries; the rest are left out").arg(kMaxListing)});
            break;
        }
        entries.next();
        const QString name = entries.fileName();
        const QRegularExpressionMatch match = journalPattern().match(name);
        if (!match.hasMatch()) continue;  // status.json, temporary files, a later version's files
        const int number = match.captured(1).toInt();
        // journal-0000.log matches the pattern, but the numbers start at 1.
        if (number < 1) continue;
        if (!isRealFile(entries.fileInfo())) {
            reportOnce(problems,
                       {FolderProblem::Kind::UnreadableFile, device, name, QStringLiteral("a link, not followed")});
            continue;
        }
        files.push_back({name, number, match.hasCaptured(2)});
    }
    std::sort(files.begin(), files.end(), [](const JournalFile& a, const JournalFile& b) {
        // By number, then the plain file before its copies, as false sorts below true:
        // journal-0001.log, its conflict copies, journal-0002.log. Names alone would put
        // journal-10000.log before journal-9999.log.
        return std::tie(a.number, a.conflictCopy, a.name) < std::tie(b.number, b.conflictCopy, b.name);
    });
    return files;
}

// Goes back from the newest file and stops at the first that holds a readable line, relying on
// append to keep seq rising from file to file. If journal-0003.log holds only a torn line and
// journal-0002.log ends at 57, the result is 57. With no line at all it is 0, so the first seq can
// be 1.
std::int64_t JournalFolder::lastOwnSeq() const {
    std::vector<JournalFile> files = journalFiles(ownFolder(), _ownDevice, nullptr);
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->conflictCopy) continue;
        QFile journal;
        if (!openFound(journal, ownFolder() + QLatin1Char('/') + file->name)) continue;
        const Tail tail = readTail(journal);
        if (tail.lastSeq > 0) return tail.lastSeq;
        // The tail was the whole file here and held no entry, so a scan would find none either;
        // the next older file is tried.
        if (tail.complete && journal.size() <= kTailBytes) continue;
        // Nothing whole in its end: the whole file, then.
        std::int64_t last = 0;
        scanFile(journal, [&](const JournalEntry& entry) { last = std::max(last, entry.seq); });
        if (last > 0) return last;
    }
    return 0;
}

bool JournalFolder::ensureOwnFolder(QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (const auto problem = check()) return fail(problem->detail);
    // The sync folder itself is never made: missing, it is a share not mounted.
    for (const QString& path : {computersFolder(), ownFolder()}) {
        const QFileInfo folder(path);
        // The parent comes first in the list because mkdir makes only one level.
        if (!folder.exists() && !QDir().mkdir(path)) return fail(QStringLiteral("cannot make the folder %1").arg(path));
        // Asked through a new QFileInfo, because folder may still hold what it cached before
        // mkdir. The test also covers a folder that was there already.
        if (!isRealFolder(QFileInfo(path))) {
            return fail(QStringLiteral("%1 is not a folder of its own (a link or a file)").arg(path));
        }
    }
    return true;
}

// When a line is refused, none of lines has been written. When a write fails, lines before it may
// already be in the journal, and lastOwnSeq then tells how far they reach.
bool JournalFolder::append(const std::vector<std::pair<std::int64_t, QByteArray>>& lines, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!ensureOwnFolder(error)) return false;
    const QString folder = ownFolder();

    // The newest journal, its last line cut back to whole if a crash left it torn.
    int number = 1;
    // Without a journal the number stays 1, and the writing loop below creates journal-0001.log.
    for (const JournalFile& file : journalFiles(folder, _ownDevice, nullptr)) {
        if (!file.conflictCopy) number = std::max(number, file.number);
    }
    QString path = folder + QLatin1Char('/') + journalName(number);
    if (isRealFile(QFileInfo(path))) {
        QFile journal(path);
        if (!journal.open(QIODevice::ReadWrite)) return fail(QStringLiteral("cannot open %1: %2").arg(path, journal.errorString()));
        const Tail tail = readTail(journal);
        // A line written after a torn one would join it, and the two would be read as one bad
        // line. When the tail shows no line boundary, there is no known place to cut and the file
        // keeps its length.
        if (tail.pending && tail.complete && !journal.resize(tail.wholeEnd)) {
            return fail(QStringLiteral("cannot repair the end of %1: %2").arg(path, journal.errorString()));
        }
    }
    std::int64_t last = lastOwnSeq();

    // Framed by the one writer of lines, after checking that the others will read each.
    std::vector<QByteArray> framed;
    framed.reserve(lines.size());
    for (const auto& [seq, json] : lines) {
        if (seq <= last) return fail(QStringLiteral("operation %1 is not above %2, the last in the journal").arg(seq).arg(last));
        last = seq;
        const auto operation = decodeOperation(json);
        if (const auto* bad = std::get_if<LineError>(&operation)) {
            return fail(QStringLiteral("operation %1 cannot be read back: %2 %3").arg(seq).arg(faultName(bad->fault), bad->detail));
        }
        // The line is framed from the operation as decoded, not from the bytes the caller gave.
        framed.push_back(encodeJournalLine(seq, std::get<Operation>(operation)));
    }

    // Each turn writes one batch to one file and looks at the file's size anew, so next moves on
    // only with lines that are about to be written.
    std::size_t next = 0;
    while (next < framed.size()) {
        const QFileInfo info(path);
        if (info.exists() && !isRealFile(info)) {
            return fail(QStringLiteral("%1 is not a file of its own (a link or a folder)").arg(path));
        }
        const qint64 size = info.exists() ? info.size() : 0;
        // Testing size > 0 keeps a missing or empty file usable whatever the limit is. Without it,
        // a _rotateBytes of 0 would move on to the next name without end.
        if (size > 0 && size >= _rotateBytes) {
            // Past the size: the next file.
            path = folder + QLatin1Char('/') + journalName(++number);
            continue;
        }
        // A file takes at least one line, however long.
        QByteArray bytes;
        // With _rotateBytes 100, a file of 70 bytes and lines of 20, the first line makes 90 and
        // the second would make 110, which ends the turn. The next turn finds 90, still below 100,
        // and takes that line as its one, so the file ends at 110 and a third line opens the next
        // file. A file can pass the limit by at most one line.
        while (next < framed.size() && (bytes.isEmpty() || size + bytes.size() + framed[next].size() <= _rotateBytes)) {
            bytes += framed[next++];
        }
        QFile journal(path);
        // The permissions take effect only when this open creates the file.
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Append, privateFilePermissions)) {
            return fail(QStringLiteral("cannot open %1: %2").arg(path, journal.errorString()));
        }
        // flush only hands the bytes to the system, so syncToDisk has to follow. A
        // std::runtime_error from it becomes the same false and error text as the other failures.
        if (journal.write(bytes) != bytes.size() || !journal.flush()) {
            return fail(QStringLiteral("cannot write %1: %2").arg(path, journal.errorString()));
        }
        try {
            syncToDisk(journal, path);
        } catch (const std::runtime_error& why) {
            return fail(QString::fromStdString(why.what()));
        }
        // info was asked before the open and keeps that answer, so this holds only for a file
        // created just now.
        if (!info.exists()) syncFolderEntry(folder);
    }
    return true;
}

// maxBytes is a budget over all files together. Each file listed and each cursor given has a
// cursor in the result, even after an error or once the budget is gone, so the caller can replace
// its whole set with it.
OthersRead JournalFolder::readOthers(const std::vector<JournalCursor>& from, qint64 maxBytes) const {
    OthersRead read;
    std::map<std::pair<QString, QString>, qint64> offsets;
    for (const JournalCursor& cursor : from) offsets[{cursor.device, cursor.file}] = cursor.offset;
    if (const auto problem = check(); problem && problem->kind == FolderProblem::Kind::FolderMissing) {
        read.cursors = from;
        read.problems.push_back(*problem);
        return read;
    }

    qint64 budget = std::max<qint64>(0, maxBytes);
    qint64 readSoFar = 0;
    for (const QString& device : otherDevices(&read.problems)) {
        const QString folder = computersFolder() + QLatin1Char('/') + device;
        for (const JournalFile& file : journalFiles(folder, device, &read.problems)) {
            const auto key = std::make_pair(device, file.name);
            const auto known = offsets.find(key);
            qint64 offset = known == offsets.end() ? 0 : known->second;
            // Taken out once met, so that what is left in offsets at the end belongs to files not
            // listed this time.
            if (known != offsets.end()) offsets.erase(known);
            const auto keep = [&] { read.cursors.push_back({device, file.name, offset}); };

            QFile journal;
            if (!openFound(journal, folder + QLatin1Char('/') + file.name)) {
                read.problems.push_back(
                    {FolderProblem::Kind::UnreadableFile, device, file.name, QStringLiteral("cannot be opened: %1").arg(journal.errorString())});
                keep();
                continue;
            }
            const qint64 size = journal.size();
            if (size < offset) offset = 0;  // replaced by a shorter file: read whole again
            qint64 remaining = size - offset;
            // Once a file has stopped for lack of budget, the later ones are not read, but the
            // walk goes on to keep their cursors.
            if (remaining > 0 && read.more) {
                keep();
                continue;
            }
            int refused = 0;
            QString firstRefused;
            while (remaining > 0) {
                qint64 take = std::min(remaining, budget);
                // With maxBytes 0 and 200000 bytes waiting, take is 0 and nothing has been read,
                // so one window of 65538 bytes is read. That is enough for the longest line
                // allowed, its newline and the byte after it. On the next turn readSoFar is above
                // 0, so more is set and the loop ends.
                if (take < remaining && take < kLineWindow) {
                    // Too little left for a line: the next call goes on, unless this one has read
                    // nothing yet, which reads one line's worth so that every call gets further.
                    if (readSoFar > 0) {
                        read.more = true;
                        break;
                    }
                    take = std::min(remaining, kLineWindow);
                }
                const LinesRead lines = readLines(journal, offset, take, size);
                // Lines from earlier turns stay in the result and offset stands right after them,
                // so the next call tries again from there.
                if (lines.failed) {
                    read.problems.push_back({FolderProblem::Kind::UnreadableFile, device, file.name,
                                             QStringLiteral("cannot be read: %1").arg(journal.errorString())});
                    break;
                }
                for (const JournalEntry& entry : lines.chunk.entries) read.entries.emplace_back(device, entry);
                for (const JournalChunk::Bad& bad : lines.chunk.corrupt) {
                    // Only the first refused line is described and the others are counted, which
                    // gives one problem a file. bad.offset counts from the start of this read, so
                    // offset must not have moved yet: a bad line at 30 in a read from 500 is
                    // reported at byte 530.
                    if (refused++ == 0) {
                        firstRefused = QStringLiteral("the line at byte %1: %2 %3")
                                           .arg(offset + bad.offset)
                                           .arg(faultName(bad.error.fault), bad.error.detail)
                                           .trimmed();
                    }
                }
                // Worked out before offset moves, because bytesRead counts from the old offset.
                const bool toTheEnd = offset + lines.bytesRead >= size;
                // Refused lines are consumed as well, so the cursor passes them and the next call
                // does not report them again.
                offset += lines.chunk.consumed;
                remaining = size - offset;
                readSoFar += lines.bytesRead;
                budget = std::max<qint64>(0, budget - lines.bytesRead);
                // What is left at the end is a line not yet whole, for a later read.
                if (toTheEnd || lines.chunk.consumed == 0) break;
            }
            // Covers a loop left by its last break just as the budget ran out, with bytes still
            // ahead.
            if (remaining > 0 && budget == 0) read.more = true;
            if (refused > 0) {
                read.problems.push_back({FolderProblem::Kind::CorruptLine, device, file.name,
                                         refused == 1 ? firstRefused
                                                      : QStringLiteral("%1 lines refused, the first %2").arg(refused).arg(firstRefused)});
            }
            keep();
        }
    }
    // Files not seen this time keep where they were read up to.
    for (const auto& [key, offset] : offsets) read.cursors.push_back({key.first, key.second, offset});
    return read;
}

std::optional<FolderProblem> JournalFolder::foreignLinesInOwnJournal(
    const std::map<std::int64_t, QByteArray>& written) const {
    const std::int64_t lowest = written.empty() ? std::numeric_limits<std::int64_t>::max() : written.begin()->first;
    for (const JournalFile& file : journalFiles(ownFolder(), _ownDevice, nullptr)) {
        QFile journal;
        if (!openFound(journal, ownFolder() + QLatin1Char('/') + file.name)) continue;
        std::vector<JournalEntry> lines;
        scanFile(journal, [&](const JournalEntry& entry) {
            // Older than what the caller still knows: only who made it can be told.
            if (entry.seq >= lowest || entry.operation.stamp.device != _ownDevice) lines.push_back(entry);
        });
        // The search ends at the first file with a foreign line, in the order of journalFiles and
        // with conflict copies included.
        if (const auto foreign = firstForeignLine(lines, written, _ownDevice)) {
            const char* why = foreign->why == ForeignLine::Why::OtherDevice ? "made by another computer"
                              : foreign->why == ForeignLine::Why::OtherContent ? "not what this computer wrote"
                                                                               : "never written by this computer";
            return FolderProblem{FolderProblem::Kind::ForeignLinesInOwnJournal, _ownDevice, file.name,
                                 QStringLiteral("operation %1: %2").arg(foreign->seq).arg(QLatin1String(why))};
        }
    }
    return std::nullopt;
}

bool JournalFolder::writeStatus(const ComputerStatus& status, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!ensureOwnFolder(error)) return false;
    const QString folder = ownFolder();
    // What a killed run left behind: only this computer writes these names here.
    static const QRegularExpression leftover(QStringLiteral("^\\.syncthing\\.zorbel-status-[A-Za-z0-9]{6}\\.tmp$"));
    // This must run before the new temporary file is made, since that one has a name of the same
    // form and would be removed too.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    for (int seen = 0; entries.hasNext() && seen < kMaxListing; ++seen) {
        entries.next();
        if (leftover.match(entries.fileName()).hasMatch() && !isLink(entries.fileInfo())) {
            QFile::remove(entries.filePath());
        }
    }

    // Made in the folder of status.json because a rename cannot replace a file on another file
    // system. Until setAutoRemove(false) below, part deletes its file when destroyed, so a failed
    // return leaves no temporary file to be read as a status.
    QTemporaryFile part(folder + QLatin1Char('/') + kStatusTemporaryTemplate);
    if (!part.open()) return fail(QStringLiteral("cannot write in %1: %2").arg(folder, part.errorString()));
    const QByteArray content = statusJson(status);
    if (part.write(content) != content.size() || !part.flush()) {
        return fail(QStringLiteral("cannot write %1: %2").arg(part.fileName(), part.errorString()));
    }
    part.close();
    // A rename replaces the name itself: a link put there is replaced, never followed.
    std::error_code why;
    // Passing UTF-16 lets std::filesystem::path convert names outside ASCII itself, instead of
    // depending on the platform's narrow encoding. Readers find the old status or the new one
    // under this name, not a half-written one.
    std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                            std::filesystem::path((folder + QLatin1Char('/') + kStatusFile).toStdU16String()), why);
    if (why) return fail(QStringLiteral("cannot replace the status file: %1").arg(QString::fromStdString(why.message())));
    // After the rename the temporary name is gone, so there is nothing left for part to remove.
    part.setAutoRemove(false);
    return true;
}

std::vector<ComputerStatus> JournalFolder::readStatuses(std::vector<FolderProblem>* problems) const {
    std::vector<ComputerStatus> statuses;
    // A missing folder gives an empty list without adding a problem; readOthers does report it.
    if (const auto problem = check(); problem && problem->kind == FolderProblem::Kind::FolderMissing) return statuses;
    for (const QString& device : otherDevices(problems)) {
        const QString path = computersFolder() + QLatin1Char('/') + device + QLatin1Char('/') + kStatusFile;
        const QFileInfo info(path);
        // exists follows a link, so a link to nothing looks absent. The second test lets it go on,
        // and openFound refuses it.
        if (!info.exists() && !info.isSymLink()) continue;  // not tracking yet, or an older version
        // Adds to problems directly rather than through reportOnce, so a bad status is reported on
        // each call for as long as it stays.
        const auto refuse = [&](const QString& why) {
            if (problems) problems->push_back({FolderProblem::Kind::UnreadableFile, device, kStatusFile, why});
        };
        QFile file;
        if (!openFound(file, path)) {
            refuse(isLink(info) ? QStringLiteral("a link, not followed") : QStringLiteral("cannot be opened"));
            continue;
        }
        // One byte past the limit is enough to tell that a file is too large without reading all
        // of it; a file of exactly kMaxStatusBytes passes.
        const QByteArray bytes = file.read(kMaxStatusBytes + 1);
        if (bytes.size() > kMaxStatusBytes) {
            refuse(QStringLiteral("larger than %1 bytes").arg(kMaxStatusBytes));
            continue;
        }
        QString why;
        // A refused status leaves out only that computer, and the loop goes on to the next.
        if (auto status = statusFrom(bytes, device, &why)) {
            statuses.push_back(std::move(*status));
        } else {
            refuse(why);
        }
    }
    return statuses;
}

}  // namespace zorbel
