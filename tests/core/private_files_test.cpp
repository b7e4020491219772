/*
 * Checks that writePrivateFile either replaces a file completely or leaves the old state, and that
 * UnfinishedWrites cleans up after a process that died in between. A write in progress is
 * remembered in the preferences under one key and forgotten when it ends, whether it succeeded or
 * failed. The next start deletes what is still remembered, provided the name has the form of a
 * temporary file.
 */
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/platform/preferences_store.h"
#include "core/platform/private_files.h"
#include "core/platform/unfinished_writes.h"
#include "file_modes.h"
#include "no_room_folder.h"

namespace zorbel {
namespace {

// The marker stands for a file that cannot be opened, so a missing file is told apart from an
// empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// A failed ASSERT here returns only from this helper, and the calling test goes on. The file is
// closed on return, so its bytes are written out before the caller continues.
void plant(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Smaller than the writer's buffer: a write that only fails when the buffer goes out at the end.
const QByteArray kExport(10'000, 'x');

TEST(PrivateFilesTest, AWriteToAFullDiskFailsWithItsReasonAndLeavesThePreviousFileOrNothing) {
    for (const bool previous : {true, false}) {
        SCOPED_TRACE(previous ? "over an older export" : "a new file");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("full"));
        testing::NoRoomFolder full(folder);
        const QString path = folder + QStringLiteral("/zorbel-export.csv");
        // The older export has to be written before fill(), while the folder still has room.
        if (previous) plant(path, "an older export\n");
        full.fill();
        // The preferences lie outside the full folder, so remembering and forgetting the write
        // still works there.
        PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
        UnfinishedWrites unfinished(preferences);
        try {
            writePrivateFile(path, kExport, &unfinished);
            ADD_FAILURE() << "the write claimed success";
        } catch (const std::runtime_error& e) {
            const QString reason = QString::fromUtf8(e.what());
            EXPECT_TRUE(reason.contains(path)) << e.what();
            // Which reason appears depends on how the folder runs out of room: a full file system,
            // or a limit on the size of a file.
            EXPECT_TRUE(reason.contains(full.isFullFileSystem() ? QStringLiteral("No space left on device")
                                                                : QStringLiteral("File too large")))
                << e.what();
        }
        EXPECT_EQ(contentOf(path), previous ? QByteArray("an older export\n") : QByteArray("<absent>"));
        EXPECT_EQ(full.entries(), previous ? QStringList{QStringLiteral("zorbel-export.csv")} : QStringList{})
            << "no temporary file stays";
        // A failed write must also be forgotten, or the next start would look for a temporary file
        // that is already gone.
        EXPECT_FALSE(preferences.contains(QLatin1String(UnfinishedWrites::kKey)));
    }
}

TEST(PrivateFilesTest, AWriteThatCompletesReplacesTheFileAndLeavesNothingBeside) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorbel-export.csv"));
    plant(path, QByteArray(100'000, 'o'));  // longer: no tail may stay
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    UnfinishedWrites unfinished(preferences);
    writePrivateFile(path, kExport, &unfinished);
    EXPECT_EQ(contentOf(path), kExport);
    // The planted file was made with default permissions, so the mode has to come from the write:
    // reading and writing for the owner only.
    EXPECT_EQ(testing::modeOf(path), 0600);
    // The star also matches a temporary name such as zorbel-export.csv.Q1w2E3.part, so one left
    // beside the file would show up in the list.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("zorbel-export.csv*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("zorbel-export.csv")});
    EXPECT_FALSE(preferences.contains(QLatin1String(UnfinishedWrites::kKey)));
}

// A process killed in the middle of a write: the next start removes the temporary file it
// remembered, and nothing else, even what looks like one.
TEST(PrivateFilesTest, TheNextStartRemovesWhatAKilledWriteLeftAndNothingOfTheUsers) {
    QTemporaryDir dir;
    const QString prefsPath = dir.filePath(QStringLiteral("preferences.ini"));
    // Only this file is both remembered and named like a temporary file. The lookalike has the
    // name but was not remembered, the notes were remembered but lack the name, and the finished
    // write was begun and ended.
    const QString leftover = dir.filePath(QStringLiteral("zorbel-backup.sqlite.a1B2c3.part"));
    const QString usersLookalike = dir.filePath(QStringLiteral("holiday.mov.zZ9yY8.part"));
    const QString rememberedButNotOurs = dir.filePath(QStringLiteral("notes.txt"));
    const QString finished = dir.filePath(QStringLiteral("zorbel-export.csv.Q1w2E3.part"));
    for (const QString& file : {leftover, usersLookalike, rememberedButNotOurs}) plant(file, "bytes");
    {
        // The block ends without end() for the first two paths, so they stay in the preferences
        // file for the second store to read.
        PreferencesStore preferences(prefsPath);
        UnfinishedWrites before(preferences);
        before.begin(leftover);
        before.begin(rememberedButNotOurs);  // a hand-edited file
        before.begin(finished);
        before.end(finished);
    }  // killed here

    PreferencesStore preferences(prefsPath);
    UnfinishedWrites next(preferences);
    EXPECT_EQ(next.removeLeftovers(), QStringList{leftover});
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(usersLookalike));
    EXPECT_TRUE(QFile::exists(rememberedButNotOurs));
    // The whole record is cleared, including the path that was remembered but not deleted.
    EXPECT_FALSE(preferences.contains(QLatin1String(UnfinishedWrites::kKey)));
    EXPECT_TRUE(next.removeLeftovers().isEmpty()) << "forgotten once removed";
}

}  // namespace
}  // namespace zorbel
