/*
 * Tests JournalFolder, through which computers share numbered operations and a small status by way
 * of a common folder, against real files in a temporary directory. The helpers derive an operation
 * from a sequence number and a device, so the lines handed to append(), the raw bytes put on disk
 * and the expected results can be built separately and still agree. Many tests append as the
 * laptop, add or spoil files by hand, then read as the desktop. The cursors that one readOthers()
 * returns go into the next call, which shows whether anything was lost or read twice.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "features/sync/files/journal_folder.h"
#include "sync_operations.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace zorbel {
namespace {

using namespace sync_test;

// The shift leaves the low 16 bits zero, so kClock + n gives a different, rising clock for each
// small n a test uses.
constexpr std::int64_t kClock = 1767225600000LL << 16;

// What the outbox holds for the n-th change of `device`: a project named after it.
QByteArray operationJson(std::int64_t n, const QString& device) {
    // n sets the id, the clock and the name together, so operations with different n differ in
    // content too. A test can therefore put the content of one n under the sequence number of
    // another.
    return operationToJson(upsert(OperationType::ProjectUpsert, uuid(static_cast<int>(n)), kClock + n, device,
                                  {{QStringLiteral("name"), QStringLiteral("Project %1").arg(n)},
                                   {QStringLiteral("archived"), false}}));
}

// Both ends are included: batch(3, 3, device) holds one line, and a first above last gives an
// empty batch.
std::vector<std::pair<std::int64_t, QByteArray>> batch(std::int64_t first, std::int64_t last, const QString& device) {
    std::vector<std::pair<std::int64_t, QByteArray>> lines;
    for (std::int64_t n = first; n <= last; ++n) lines.emplace_back(n, operationJson(n, device));
    return lines;
}

// Goes through decodeOperation() because the encoder takes an Operation, not JSON. If the JSON did
// not decode, std::get would throw and the test would fail there, not go on with a wrong line.
QByteArray journalLine(std::int64_t n, const QString& device) {
    return encodeJournalLine(n, std::get<Operation>(decodeOperation(operationJson(n, device))));
}

// Keeps the order of reading and any duplicates, so comparing the result with run() checks both as
// well as the numbers.
std::vector<std::pair<QString, std::int64_t>> seqs(const OthersRead& read) {
    std::vector<std::pair<QString, std::int64_t>> out;
    for (const auto& [device, entry] : read.entries) out.emplace_back(device, entry.seq);
    return out;
}

// The expected counterpart of seqs(): one device with the numbers from first to last, both
// included.
std::vector<std::pair<QString, std::int64_t>> run(const QString& device, std::int64_t first, std::int64_t last) {
    std::vector<std::pair<QString, std::int64_t>> out;
    for (std::int64_t n = first; n <= last; ++n) out.emplace_back(device, n);
    return out;
}

// A sync folder in a temporary folder, with this computer (the desktop) and the laptop writing
// into it; `write` puts bytes where a sync engine (or anyone) would.
class SyncFolder : public ::testing::Test {
protected:
    // Creates the sync folder but no Zorbel folder in it; that appears with the first append or
    // write. The sync folder lies one level below the temporary directory, so a test can delete it
    // or put files beside it.
    void SetUp() override {
        ASSERT_TRUE(_temporary.isValid());
        root = _temporary.path() + QStringLiteral("/sync");
        ASSERT_TRUE(QDir().mkdir(root));
    }

    QString folderOf(const QString& device) const { return root + QStringLiteral("/Zorbel/") + device; }

    // Creates missing parent folders, then appends unless told otherwise, so a test can extend a
    // journal that JournalFolder has written. Pass Truncate to replace the content. A failed
    // ASSERT leaves this helper but not the calling test, which goes on with the failure recorded.
    void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Append) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed ASSERT returns from this helper alone, so the test body still runs on after a
    // refused append.
    void appendOrFail(JournalFolder& folder, std::int64_t first, std::int64_t last, const QString& device) {
        QString error;
        ASSERT_TRUE(folder.append(batch(first, last, device), &error)) << error.toStdString();
    }

    QTemporaryDir _temporary;
    QString root;
};

// A reader may meet a line while it is still being copied. The unfinished part must count neither
// as an entry nor as a problem, and the cursor must stay before it so that the line is read once
// it is whole.
TEST_F(SyncFolder, ATornLastLineIsReadOnceWholeAndSavedCursorsReadNothingTwice) {
    JournalFolder laptop(root, kLaptop);
    JournalFolder desktop(root, kDesktop);
    appendOrFail(laptop, 1, 2, kLaptop);
    const QString journal = folderOf(kLaptop) + QStringLiteral("/journal-0001.log");
    const QByteArray third = journalLine(3, kLaptop);
    write(journal, third.first(third.size() / 2));  // the sync engine has carried half of it

    OthersRead read = desktop.readOthers({});
    EXPECT_EQ(seqs(read), run(kLaptop, 1, 2));
    EXPECT_TRUE(read.problems.empty());
    // A pending tail does not set more; a caller looping on that flag would otherwise spin until
    // the rest of the line arrived.
    EXPECT_FALSE(read.more);
    ASSERT_EQ(read.cursors.size(), 1U);
    EXPECT_EQ(read.cursors[0], (JournalCursor{kLaptop, QStringLiteral("journal-0001.log"),
                                              contentOf(journal).size() - third.size() / 2}));
    EXPECT_TRUE(desktop.readOthers(read.cursors).entries.empty());

    write(journal, third.sliced(third.size() / 2) + journalLine(4, kLaptop));
    read = desktop.readOthers(read.cursors);
    EXPECT_EQ(seqs(read), run(kLaptop, 3, 4));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.cursors[0].offset, contentOf(journal).size());
    EXPECT_TRUE(desktop.readOthers(read.cursors).entries.empty());
}

TEST_F(SyncFolder, AppendCutsATornTailOfItsOwnJournalBackToItsLastWholeLine) {
    const QByteArray third = journalLine(3, kLaptop);
    const struct {
        const char* what;
        QByteArray tail;
    } cases[] = {
        {"half a line", third.first(40)},
        {"half a line and a newline", third.first(40) + '\n'},
        {"a whole line but its newline", third.chopped(1)},
        {"zeros the file system left", QByteArray(100, '\0')},
    };
    for (const auto& torn : cases) {
        SCOPED_TRACE(torn.what);
        // Each case gets its own sync folder, named after the case with dashes for spaces, such as
        // half-a-line, so no tail affects the next case.
        const QString sync = root + QLatin1Char('/') + QString::fromLatin1(torn.what).replace(QLatin1Char(' '), QLatin1Char('-'));
        ASSERT_TRUE(QDir().mkdir(sync));
        JournalFolder laptop(sync, kLaptop);
        appendOrFail(laptop, 1, 2, kLaptop);
        const QString journal = sync + QStringLiteral("/Zorbel/") + kLaptop + QStringLiteral("/journal-0001.log");
        // The tail is added behind the back of an object that has already appended, so the next
        // append through it has to look at the file again and not rely on where it stopped.
        write(journal, torn.tail);
        // As after a restart: the torn line does not count.
        EXPECT_EQ(JournalFolder(sync, kLaptop).lastOwnSeq(), 2);

        // Number 3 must still be free here. Had the line without its newline been counted, this
        // append would be refused as already written.
        appendOrFail(laptop, 3, 4, kLaptop);
        EXPECT_EQ(laptop.lastOwnSeq(), 4);
        // Reads the raw file as well as going through readOthers(): no corrupt line and no pending
        // tail means the remains were removed, not merely skipped by the reader.
        const JournalChunk chunk = readJournalChunk(contentOf(journal));
        EXPECT_TRUE(chunk.corrupt.empty());
        EXPECT_FALSE(chunk.tailPending);
        ASSERT_EQ(chunk.entries.size(), 4U);
        const OthersRead read = JournalFolder(sync, kDesktop).readOthers({});
        EXPECT_EQ(seqs(read), run(kLaptop, 1, 4));
        EXPECT_TRUE(read.problems.empty());
    }
}

// A batch is written whole or not at all. In the first case 3 would be new, but the 2 before it is
// already there; in the second the first 4 is acceptable as a number until the other 4 follows.
// After each refusal the last number is still 2.
TEST_F(SyncFolder, AppendRefusesWhatItCannotWriteWhole) {
    JournalFolder laptop(root, kLaptop);
    appendOrFail(laptop, 1, 2, kLaptop);
    const struct {
        const char* what;
        std::vector<std::pair<std::int64_t, QByteArray>> lines;
    } cases[] = {
        {"a seq already written", batch(2, 3, kLaptop)},
        {"seqs not increasing", {{4, operationJson(4, kLaptop)}, {4, operationJson(5, kLaptop)}}},
        {"an operation that does not read back", {{3, QByteArray("{\"v\":1}")}}},
        {"a name over its length", {{3, operationJson(3, kLaptop).replace("Project 3", QByteArray(300, 'x'))}}},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        QString error;
        EXPECT_FALSE(laptop.append(bad.lines, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(laptop.lastOwnSeq(), 2);
    }
}

// A bad line must not stop the reading of the lines after it. Two bad lines in one file give one
// problem that states their number, not one problem each.
TEST_F(SyncFolder, ACorruptLineInTheMiddleIsReportedWithItsComputerAndSkipped) {
    QByteArray wrongSum = journalLine(3, kLaptop);
    // Changes the first character after the first space: a '0' becomes '1' and anything else
    // becomes '0', so the result differs whatever stood there. The length and the rest of the line
    // stay as they were.
    wrongSum[wrongSum.indexOf(' ') + 1] = wrongSum[wrongSum.indexOf(' ') + 1] == '0' ? '1' : '0';
    write(folderOf(kLaptop) + QStringLiteral("/journal-0001.log"),
          journalLine(1, kLaptop) + "not a line at all\n" + wrongSum + journalLine(4, kLaptop));

    const OthersRead read = JournalFolder(root, kDesktop).readOthers({});
    EXPECT_EQ(seqs(read), (std::vector<std::pair<QString, std::int64_t>>{{kLaptop, 1}, {kLaptop, 4}}));
    ASSERT_EQ(read.problems.size(), 1U);
    EXPECT_EQ(read.problems[0].kind, FolderProblem::Kind::CorruptLine);
    EXPECT_EQ(read.problems[0].device, kLaptop);
    EXPECT_EQ(read.problems[0].file, QStringLiteral("journal-0001.log"));
    EXPECT_TRUE(read.problems[0].detail.contains(QStringLiteral("2 lines"))) << read.problems[0].detail.toStdString();
}

// With room for three lines, filling the files in turn gives 1 to 3, 4 to 6, 7 to 9, and 10: four
// files. If each append began a new file, there would be five, because 4 and 5 would each stand
// alone.
TEST_F(SyncFolder, AJournalPastItsSizeGoesOnInANewFileAndReadersReadThemAllInOrder) {
    const qint64 lineSize = journalLine(1, kLaptop).size();
    JournalFolder laptop(root, kLaptop, 3 * lineSize);
    appendOrFail(laptop, 1, 4, kLaptop);
    appendOrFail(laptop, 5, 5, kLaptop);
    appendOrFail(laptop, 6, 10, kLaptop);

    const QStringList files = QDir(folderOf(kLaptop)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("journal-0001.log"), QStringLiteral("journal-0002.log"),
                                  QStringLiteral("journal-0003.log"), QStringLiteral("journal-0004.log")}));
    for (const QString& file : files) EXPECT_LE(QFileInfo(folderOf(kLaptop) + '/' + file).size(), 3 * lineSize);
    EXPECT_EQ(laptop.lastOwnSeq(), 10);
    // A new object has to find the last number from the files, here in the fourth one.
    EXPECT_EQ(JournalFolder(root, kLaptop).lastOwnSeq(), 10);

    const OthersRead read = JournalFolder(root, kDesktop).readOthers({});
    EXPECT_EQ(seqs(read), run(kLaptop, 1, 10));
    // There is one cursor for each file, not one for each computer.
    EXPECT_EQ(read.cursors.size(), 4U);
}

// A conflict copy may hold lines that the main journal lacks, so it is read as a further file with
// a cursor of its own. Lines found in both come out twice: 1 appears from the journal and again
// from the copy, and readOthers() leaves it to its caller to drop repeats.
TEST_F(SyncFolder, SyncthingsConflictCopiesAreReadAsMoreOfTheSameComputer) {
    JournalFolder laptop(root, kLaptop);
    appendOrFail(laptop, 1, 2, kLaptop);
    const QString copy = QStringLiteral("journal-0001.sync-conflict-20270104-101112-ABCD234.log");
    write(folderOf(kLaptop) + '/' + copy, journalLine(1, kLaptop) + journalLine(3, kLaptop));
    // Not the names Syncthing gives: left alone.
    for (const char* other : {"journal-0001.sync-conflict-20270104-101112-abcd234.log",
                              "journal-0001.sync-conflict-2027014-101112-ABCD234.log", "journal-0001.log.bak",
                              "journal-1.log", "journal-0000.log", ".syncthing.journal-0001.log.tmp"}) {
        // Every one of these files carries number 9, so a name accepted by mistake would show up
        // among the entries. They are passed over without a problem being reported.
        write(folderOf(kLaptop) + '/' + QLatin1String(other), journalLine(9, kLaptop));
    }

    JournalFolder desktop(root, kDesktop);
    const OthersRead read = desktop.readOthers({});
    EXPECT_EQ(seqs(read), (std::vector<std::pair<QString, std::int64_t>>{
                              {kLaptop, 1}, {kLaptop, 2}, {kLaptop, 1}, {kLaptop, 3}}));
    EXPECT_TRUE(read.problems.empty());
    ASSERT_EQ(read.cursors.size(), 2U);
    EXPECT_EQ(read.cursors[1].file, copy);
    EXPECT_TRUE(desktop.readOthers(read.cursors).entries.empty());
}

// Covers a folder whose name is no id, an id in capitals, a linked folder and a linked journal.
// The files behind them hold well-formed lines, so it is the name or the link that must keep them
// out.
TEST_F(SyncFolder, WhatIsNotAComputersFolderOrFileIsLeftOutAndReportedOnce) {
    JournalFolder laptop(root, kLaptop);
    appendOrFail(laptop, 1, 2, kLaptop);
    write(root + QStringLiteral("/Zorbel/notes/journal-0001.log"), journalLine(5, kDesktop));
    write(root + QStringLiteral("/Zorbel/") + kThird.toUpper() + QStringLiteral("/journal-0001.log"),
          journalLine(6, kThird));
    const QString outside = _temporary.path() + QStringLiteral("/outside");
    write(outside + QStringLiteral("/journal-0001.log"), journalLine(7, kThird));
    // The name is a proper id, which leaves the link itself as the reason to refuse the folder.
    ASSERT_TRUE(QFile::link(outside, folderOf(uuid(0xD))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/journal-0001.log"),
                            folderOf(kLaptop) + QStringLiteral("/journal-0002.log")));

    JournalFolder desktop(root, kDesktop);
    OthersRead read = desktop.readOthers({});
    EXPECT_EQ(seqs(read), run(kLaptop, 1, 2));
    QStringList reported;
    for (const FolderProblem& problem : read.problems) {
        EXPECT_EQ(problem.kind, FolderProblem::Kind::UnreadableFile);
        // For a folder with an unsuitable name the device is empty and the file field holds the
        // folder name, giving "/notes". For the linked folder both fields hold the id.
        reported << problem.device + QLatin1Char('/') + problem.file;
    }
    QStringList expected{QStringLiteral("/") + kThird.toUpper(), QStringLiteral("/notes"),
                         uuid(0xD) + QLatin1Char('/') + uuid(0xD), kLaptop + QStringLiteral("/journal-0002.log")};
    // Sorting both lists keeps the order in which problems are found out of the comparison.
    reported.sort();
    expected.sort();
    EXPECT_EQ(reported, expected);
    // The same object is asked again with the cursors it returned. The odd files are still there,
    // yet they are not reported a second time.
    read = desktop.readOthers(read.cursors);
    EXPECT_TRUE(read.entries.empty());
    EXPECT_TRUE(read.problems.empty());
    // The laptop's own journal goes on past the link, never through it.
    appendOrFail(laptop, 3, 3, kLaptop);
    EXPECT_EQ(contentOf(outside + QStringLiteral("/journal-0001.log")), journalLine(7, kThird));
}

// Models a share that goes away while both objects live on. Writing must fail without recreating
// the folder, since files put at an empty mount point would not be on the share.
TEST_F(SyncFolder, AMissingFolderIsAProblemNeverAnExceptionAndKeepsTheCursors) {
    JournalFolder laptop(root, kLaptop);
    appendOrFail(laptop, 1, 2, kLaptop);
    JournalFolder desktop(root, kDesktop);
    const std::vector<JournalCursor> cursors = desktop.readOthers({}).cursors;
    ASSERT_EQ(cursors.size(), 1U);
    ASSERT_TRUE(QDir(root).removeRecursively());  // the share unmounted

    // An empty result from check() means no problem, so this must hold before the next line reads
    // through it.
    ASSERT_TRUE(desktop.check());
    EXPECT_EQ(desktop.check()->kind, FolderProblem::Kind::FolderMissing);
    QString error;
    EXPECT_FALSE(laptop.append(batch(3, 3, kLaptop), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(laptop.writeStatus({kLaptop, QStringLiteral("Laptop"), 1, {}, {}, {}, 0}, &error));
    EXPECT_FALSE(QFileInfo::exists(root)) << "the mount point stays as it was";
    // This object has itself written up to 2, so the 0 shows that the answer comes from the folder
    // and not from a remembered number.
    EXPECT_EQ(laptop.lastOwnSeq(), 0);
    const OthersRead read = desktop.readOthers(cursors);
    // The cursors come back unchanged, so a caller that stores whatever it gets keeps its place
    // for when the folder returns.
    EXPECT_EQ(read.cursors, cursors);
    ASSERT_EQ(read.problems.size(), 1U);
    EXPECT_EQ(read.problems[0].kind, FolderProblem::Kind::FolderMissing);
    EXPECT_TRUE(desktop.readStatuses().empty());
    // With no journal to look at, nothing counts as foreign; the missing folder is reported by the
    // other calls.
    EXPECT_FALSE(desktop.foreignLinesInOwnJournal({}));
}

TEST_F(SyncFolder, AReadOnlyFolderIsAProblem) {
#ifndef Q_OS_WIN
    // Root writes whatever the permissions say, so there is nothing to see as root.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which writes into read-only folders";
#endif
    // The execute bit stays set because a folder cannot be entered without it. Only the owner's
    // write bit changes, so reading goes on working.
    const auto readOnly = [](const QString& folder, bool on) {
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 (on ? QFileDevice::Permissions() : QFileDevice::WriteOwner));
    };
    JournalFolder laptop(root, kLaptop);
    // The folder of this computer does not exist yet, and that alone is no problem as long as it
    // can be created.
    EXPECT_FALSE(laptop.check());
    QString error;
    // The sync folder before this computer has a folder in it, then its own folder.
    ASSERT_TRUE(readOnly(root, true));
    ASSERT_TRUE(laptop.check());
    EXPECT_EQ(laptop.check()->kind, FolderProblem::Kind::FolderNotWritable);
    EXPECT_FALSE(laptop.append(batch(1, 1, kLaptop), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(readOnly(root, false));

    appendOrFail(laptop, 1, 2, kLaptop);
    ASSERT_TRUE(readOnly(folderOf(kLaptop), true));
    ASSERT_TRUE(laptop.check());
    EXPECT_EQ(laptop.check()->kind, FolderProblem::Kind::FolderNotWritable);
    // Cleared so that the check below sees the message of this call and not the one left from the
    // call before.
    error.clear();
    EXPECT_FALSE(laptop.append(batch(3, 3, kLaptop), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(laptop.writeStatus({kLaptop, QStringLiteral("Laptop"), 1, {}, {}, {}, 0}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(laptop.lastOwnSeq(), 2);
    EXPECT_EQ(seqs(JournalFolder(root, kDesktop).readOthers({})), run(kLaptop, 1, 2)) << "read all the same";
    // The temporary directory is deleted when the test ends, and files cannot be removed from a
    // folder without write permission.
    ASSERT_TRUE(readOnly(folderOf(kLaptop), false));
}

// Reads everything in one go, then again in capped steps, and expects the same entries in the same
// order. The laptop's size limit of 4096 spreads its 60 lines over several files, so stops fall
// within files, between files and between computers.
TEST_F(SyncFolder, AByteCapGivesMoreAndTheNextCallGoesOnExactlyWhereItStopped) {
    JournalFolder laptop(root, kLaptop, 4096);
    JournalFolder third(root, kThird);
    appendOrFail(laptop, 1, 60, kLaptop);
    appendOrFail(third, 1, 25, kThird);
    JournalFolder desktop(root, kDesktop);
    const OthersRead whole = desktop.readOthers({});
    ASSERT_FALSE(whole.more);
    ASSERT_EQ(whole.entries.size(), 85U);

    // A cap of 0 still has to make progress on each call, or the loop would end at its limit with
    // entries missing.
    for (const qint64 cap : {qint64{0}, qint64{1000}, qint64{5000}}) {
        SCOPED_TRACE(cap);
        std::vector<std::pair<QString, std::int64_t>> got;
        std::vector<JournalCursor> cursors;
        int calls = 0;
        for (bool more = true; more && calls < 1000; ++calls) {
            const OthersRead read = desktop.readOthers(cursors, cap);
            for (const auto& seq : seqs(read)) got.push_back(seq);
            // The returned cursors replace the old ones outright, so each result has to carry the
            // places in files that this call did not touch.
            cursors = read.cursors;
            more = read.more;
        }
        // Shows that the cap took effect, also that 0 does not mean unlimited.
        EXPECT_GT(calls, 2);
        EXPECT_EQ(got, seqs(whole));
        EXPECT_TRUE(desktop.readOthers(cursors).entries.empty());
    }
}

// A status comes from another computer and may hold anything. Each bad one must be refused and
// named by its folder without hiding the good ones beside it.
TEST_F(SyncFolder, StatusRoundTripsAndAHostileOneIsRefused) {
    JournalFolder laptop(root, kLaptop);
    JournalFolder desktop(root, kDesktop);
    // The start lies 3600000 ms before the time of writing and the active time is 2520000 ms, so
    // the two values differ and a mix-up of them would show.
    const ComputerStatus running{kLaptop, QStringLiteral("Laptop"), 1767225600000, QStringLiteral("Writing"),
                                 QStringLiteral("Chapter 3"), 1767222000000, 2520000};
    QString error;
    ASSERT_TRUE(laptop.writeStatus(running, &error)) << error.toStdString();
    EXPECT_EQ(desktop.readStatuses(), std::vector<ComputerStatus>{running});
    const ComputerStatus stopped{kLaptop, QStringLiteral("Laptop"), 1767225660000, {}, {}, {}, 0};
    ASSERT_TRUE(laptop.writeStatus(stopped, &error)) << error.toStdString();
    // The second status replaces the first instead of being added to it, and the empty fields come
    // back empty.
    EXPECT_EQ(desktop.readStatuses(), std::vector<ComputerStatus>{stopped});
    // Hidden entries are listed too, so a temporary file left over from writing would be seen.
    EXPECT_EQ(QDir(folderOf(kLaptop)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("status.json")});

    // Each written by a computer of its own, into its own folder.
    const auto status = [](const QByteArray& change) {
        return [change](const QString& device) {
            return "{\"v\":1,\"device\":\"" + device.toLatin1() +
                   "\",\"name\":\"Other\",\"writtenAt\":1767225600000,\"project\":null,\"task\":null,"
                   "\"runningSince\":null,\"activeMs\":0" +
                   change + "}";
        };
    };
    // Ignores the device it is called with. That also serves the case where a well-formed status
    // names a computer other than the one whose folder it lies in.
    const auto raw = [](const QByteArray& content) { return [content](const QString&) { return content; }; };
    const struct {
        const char* what;
        std::function<QByteArray(const QString&)> content;
    } hostile[] = {
        {"larger than a status may be", status(",\"pad\":\"" + QByteArray(20000, 'x') + "\"")},
        {"not JSON", raw("{\"v\":1,")},
        {"a list", raw("[1,2]")},
        {"a name that is a number", status(",\"name\":5")},
        {"another computer's device", raw(status("")(uuid(0x1)))},
        {"a start that is text", status(",\"runningSince\":\"noon\"")},
        {"negative active time", status(",\"activeMs\":-1")},
        {"a fraction", status(",\"writtenAt\":1.5")},
        {"a project name too long", status(",\"project\":\"" + QByteArray(201, 'p') + "\"")},
        {"no version", [](const QString& device) { return "{\"device\":\"" + device.toLatin1() + "\"}"; }},
    };
    // Ids are given out from 0x21 upwards, one folder for each case. The final value of tag is one
    // past the last id used and bounds the loop that builds the expected list; 0x40 for the good
    // status must stay beyond it.
    int tag = 0x21;
    for (const auto& bad : hostile) {
        const QString device = uuid(tag++);
        write(folderOf(device) + QStringLiteral("/status.json"), bad.content(device));
    }
    // A well-formed one beside them is read.
    const QString fine = uuid(0x40);
    write(folderOf(fine) + QStringLiteral("/status.json"), status("")(fine));
    ASSERT_TRUE(QDir().mkpath(folderOf(kThird)));
    // The target is a valid status, but it is reached through a link and names the laptop, so it
    // must not count as the third computer's.
    ASSERT_TRUE(QFile::link(folderOf(kLaptop) + QStringLiteral("/status.json"), folderOf(kThird) + QStringLiteral("/status.json")));
    std::vector<FolderProblem> problems;
    const ComputerStatus other{fine, QStringLiteral("Other"), 1767225600000, {}, {}, {}, 0};
    EXPECT_EQ(desktop.readStatuses(&problems), (std::vector<ComputerStatus>{stopped, other}));
    QStringList refused;
    for (const FolderProblem& problem : problems) {
        EXPECT_EQ(problem.kind, FolderProblem::Kind::UnreadableFile);
        EXPECT_EQ(problem.file, QStringLiteral("status.json"));
        refused << problem.device;
    }
    QStringList expected{kThird};
    for (int i = 0x21; i < tag; ++i) expected << uuid(i);
    refused.sort();
    expected.sort();
    EXPECT_EQ(refused, expected);
}

// Lines are compared with what this computer knows it has written. A number with other content, a
// number it has not reached and a line from another device are each foreign.
TEST_F(SyncFolder, FindsLinesInItsOwnJournalThatItDidNotWrite) {
    JournalFolder laptop(root, kLaptop);
    appendOrFail(laptop, 1, 3, kLaptop);
    std::map<std::int64_t, QByteArray> written;
    for (const auto& [seq, json] : batch(1, 3, kLaptop)) written[seq] = json;
    EXPECT_FALSE(laptop.foreignLinesInOwnJournal(written));
    EXPECT_FALSE(laptop.foreignLinesInOwnJournal({{3, written[3]}})) << "older lines are not compared";

    // A copy of this home folder on another computer writes on under the same id.
    const QString journal = folderOf(kLaptop) + QStringLiteral("/journal-0001.log");
    const QString copy = folderOf(kLaptop) + QStringLiteral("/journal-0001.sync-conflict-20270104-101112-ABCD234.log");
    write(copy, journalLine(1, kLaptop) + encodeJournalLine(2, std::get<Operation>(decodeOperation(operationJson(9, kLaptop)))));
    auto foreign = laptop.foreignLinesInOwnJournal(written);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->kind, FolderProblem::Kind::ForeignLinesInOwnJournal);
    EXPECT_EQ(foreign->file, QFileInfo(copy).fileName());
    EXPECT_TRUE(foreign->detail.contains(QStringLiteral("operation 2"))) << foreign->detail.toStdString();

    // With the copy gone, the next finding has to come from the main journal, where 4 is missing
    // from the map.
    ASSERT_TRUE(QFile::remove(copy));
    write(journal, journalLine(4, kLaptop));
    foreign = laptop.foreignLinesInOwnJournal(written);
    ASSERT_TRUE(foreign);
    EXPECT_TRUE(foreign->detail.contains(QStringLiteral("operation 4"))) << foreign->detail.toStdString();
    // Empties the journal first, so that the desktop's line is the sole one left. Its number 1
    // lies below the 5 in the map, where a line of the laptop's own would not be compared.
    write(journal, QByteArray(), QIODevice::Truncate);
    write(journal, journalLine(1, kDesktop));
    foreign = laptop.foreignLinesInOwnJournal({{5, operationJson(5, kLaptop)}});
    ASSERT_TRUE(foreign) << "another computer's line is foreign however old";
    EXPECT_TRUE(foreign->detail.contains(QStringLiteral("another computer")));
}

}  // namespace
}  // namespace zorbel
