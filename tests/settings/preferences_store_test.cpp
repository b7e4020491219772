/*
 * Checks the preferences store against real files on disk. Values written through one instance are
 * read back through the same instance, through a fresh one on the same path, or as raw bytes; only
 * the last two prove that a value reached the disk, as the writing instance may answer from
 * memory. Raw text planted beforehand stands for hand edits and damage, and a directory or plain
 * file put in the way makes writes fail. File modes and untouched lines are checked as well as
 * values.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/platform/preferences_store.h"
#include "file_modes.h"
#include "temp_prefs.h"

using zorbel::PreferencesStore;

namespace {

TEST(PreferencesStore, ValuesSurviveIntoAFreshInstanceWithTheirTypes) {
    TempPrefs temp;
    {
        PreferencesStore prefs(temp.path());
        EXPECT_TRUE(prefs.setBool(QStringLiteral("flag"), true));
        // Far outside the 32-bit range, whose lower end is -2147483648, so a store that narrowed
        // integers on the way would fail here.
        EXPECT_TRUE(prefs.setInt(QStringLiteral("count"), -1234567890123LL));
        // Comma, semicolon, quote and equals sign all mean something in an INI file. Unescaped,
        // the text would come back as a list or cut short.
        EXPECT_TRUE(prefs.setString(QStringLiteral("text"), QStringLiteral("a, b; \"c\" = d")));
        // Digits stored as a string must still read as a string.
        EXPECT_TRUE(prefs.setString(QStringLiteral("number_like"), QStringLiteral("42")));
    }
    // The first instance is destroyed by now, so these values can only come from the file.
    PreferencesStore reopened(temp.path());
    EXPECT_EQ(reopened.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(reopened.getInt(QStringLiteral("count")), -1234567890123LL);
    EXPECT_EQ(reopened.getString(QStringLiteral("text")), QStringLiteral("a, b; \"c\" = d"));
    EXPECT_EQ(reopened.getString(QStringLiteral("number_like")), QStringLiteral("42"));
    EXPECT_EQ(reopened.getInt(QStringLiteral("missing")), std::nullopt);
    EXPECT_FALSE(reopened.contains(QStringLiteral("missing")));
}

// Under the usual umask a new folder and file would be readable by every user; each write
// replaces the file, and the new one stays the user's alone too.
TEST(PreferencesStore, FolderAndFileAreTheUsersAlone) {
    // With this mask a plain create gives 0644 for files and 0755 for folders, so the 0600 and
    // 0700 expected below must come from the store itself.
    const zorbel::testing::UmaskScope umask(022);
    TempPrefs temp;
    PreferencesStore prefs(temp.path());
    EXPECT_TRUE(prefs.setBool(QStringLiteral("flag"), true));
    EXPECT_TRUE(prefs.setString(QStringLiteral("text"), QStringLiteral("again")));
    EXPECT_EQ(zorbel::testing::modeOf(temp.path()), 0600);
    EXPECT_EQ(zorbel::testing::modeOf(QFileInfo(temp.path()).absolutePath()), 0700);
    EXPECT_EQ(PreferencesStore(temp.path()).getString(QStringLiteral("text")), QStringLiteral("again"));
}

TEST(PreferencesStore, HandEditedValuesOfTheWrongTypeReadAsAbsent) {
    TempPrefs temp;
    // QSettings reads keys of the General section without a prefix. A strict reading is expected
    // of each: 12.5 is not cut to 12, 1 and yes are not booleans, and an unquoted comma turns the
    // value into a list, which is not a string.
    temp.writeRaw("[General]\n"
                  "int_as_text=abc\n"
                  "int_as_bool=true\n"
                  "int_as_fraction=12.5\n"
                  "bool_as_number=1\n"
                  "bool_as_word=yes\n"
                  "string_as_list=de, fr\n"
                  "garbage_line_without_equals\n");
    PreferencesStore prefs(temp.path());
    EXPECT_EQ(prefs.getInt(QStringLiteral("int_as_text")), std::nullopt);
    EXPECT_EQ(prefs.getInt(QStringLiteral("int_as_bool")), std::nullopt);
    EXPECT_EQ(prefs.getInt(QStringLiteral("int_as_fraction")), std::nullopt);
    EXPECT_EQ(prefs.getBool(QStringLiteral("bool_as_number")), std::nullopt);
    EXPECT_EQ(prefs.getBool(QStringLiteral("bool_as_word")), std::nullopt);
    EXPECT_EQ(prefs.getString(QStringLiteral("string_as_list")), std::nullopt);
}

TEST(PreferencesStore, WritesToAMalformedFileSucceedAndRepairIt) {
    TempPrefs temp;
    // The section header lacks its closing bracket. Two writes follow because the second has to
    // work from whatever the first left on disk.
    temp.writeRaw("[General\nkept=1\n");
    PreferencesStore prefs(temp.path());
    EXPECT_TRUE(prefs.setInt(QStringLiteral("added"), 2));
    EXPECT_TRUE(prefs.setInt(QStringLiteral("added_later"), 3));
    PreferencesStore reopened(temp.path());
    EXPECT_EQ(reopened.getInt(QStringLiteral("added")), 2);
    EXPECT_EQ(reopened.getInt(QStringLiteral("added_later")), 3);
}

// New integers of keys already in the file (the checkpoint's, every ten seconds) change their
// own lines and nothing else, and a later write of another kind keeps them, even when the file
// looks unchanged to QSettings (same size, same time).
TEST(PreferencesStore, IntegersRewrittenKeepEveryOtherLineAndOutliveALaterWrite) {
    const zorbel::testing::UmaskScope umask(022);
    TempPrefs temp;
    PreferencesStore prefs(temp.path());
    // The key group/count puts a second count line under its own section. Its value 5 is never
    // used for the plain count, so the replacements below match one line only.
    ASSERT_TRUE(prefs.write({{QStringLiteral("text"), QStringLiteral("a, b; \"c\" = d")},
                             {QStringLiteral("flag"), true},
                             {QStringLiteral("group/count"), 5},
                             {QStringLiteral("count"), 1},
                             {QStringLiteral("total"), 10}}));
    const QByteArray first = temp.readRaw();
    // Kept so that the file can be given its old time again further down.
    const QDateTime firstTime = QFileInfo(temp.path()).lastModified();
    // Without this exact line the replacement below would change nothing and the comparison would
    // test the wrong thing.
    ASSERT_TRUE(first.contains("\ncount=1\n")) << first.constData();

    // The new numbers keep their number of digits, 1 to 4 and 10 to 40, so the file's size stays
    // the same throughout.
    for (int i = 2; i <= 4; ++i) {
        ASSERT_TRUE(prefs.write({{QStringLiteral("count"), i}, {QStringLiteral("total"), 10 * i}}));
        // Built from the first content each round, not from the previous round, so any other line
        // that drifts shows up.
        QByteArray expected = first;
        expected.replace("\ncount=1\n", "\ncount=" + QByteArray::number(i) + "\n");
        expected.replace("\ntotal=10\n", "\ntotal=" + QByteArray::number(10 * i) + "\n");
        EXPECT_EQ(temp.readRaw(), expected);
        EXPECT_EQ(prefs.getInt(QStringLiteral("count")), i);
        // An INI file has no types, so the integer's line also reads as text, such as 20 when i is
        // 2.
        EXPECT_EQ(prefs.getString(QStringLiteral("total")), QString::number(10 * i));
    }
    EXPECT_EQ(zorbel::testing::modeOf(temp.path()), 0600);
    {
        // Opened for reading and writing because setting the time needs an open file, while
        // write-only would empty it.
        QFile file(temp.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(firstTime, QFileDevice::FileModificationTime));
    }

    // A store that started from what it remembered of the first write would put count back to 1
    // here; the rewritten 4 must survive both the string write and the removal.
    ASSERT_TRUE(prefs.setString(QStringLiteral("text"), QStringLiteral("x")));
    ASSERT_TRUE(prefs.remove(QStringLiteral("total")));
    const QByteArray last = temp.readRaw();
    EXPECT_TRUE(last.contains("\ncount=4\n")) << last.constData();
    EXPECT_FALSE(last.contains("total=")) << last.constData();
    EXPECT_TRUE(last.contains("\ntext=x\n")) << last.constData();
    EXPECT_EQ(prefs.getInt(QStringLiteral("count")), 4);
    EXPECT_FALSE(prefs.contains(QStringLiteral("total")));
    EXPECT_EQ(prefs.getInt(QStringLiteral("group/count")), 5);
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), true);
}

// Runs as root in CI, where file permissions do not stop a write; a directory standing where
// the file belongs does.
TEST(PreferencesStore, AWriteThatCannotReachTheDiskReportsFailureAndALaterOneSucceedsAgain) {
    TempPrefs temp;
    ASSERT_TRUE(QDir().mkpath(temp.path()));
    PreferencesStore prefs(temp.path());

    // Both values stay pending after their failures, so the write at the end has three values to
    // carry.
    EXPECT_FALSE(prefs.setInt(QStringLiteral("first"), 1));
    EXPECT_FALSE(prefs.setBool(QStringLiteral("second"), true));
    // Reads in this process still see what was written.
    EXPECT_EQ(prefs.getInt(QStringLiteral("first")), 1);

    ASSERT_TRUE(QDir(temp.path()).removeRecursively());
    EXPECT_TRUE(prefs.setString(QStringLiteral("third"), QStringLiteral("x")));

    // The pending values went out with the first write that could.
    PreferencesStore reopened(temp.path());
    EXPECT_EQ(reopened.getInt(QStringLiteral("first")), 1);
    EXPECT_EQ(reopened.getBool(QStringLiteral("second")), true);
    EXPECT_EQ(reopened.getString(QStringLiteral("third")), QStringLiteral("x"));
}

TEST(PreferencesStore, AFolderThatCannotBeCreatedMakesWritesFailWithoutACrash) {
    TempPrefs temp;
    // A plain file where the store's folder should be.
    QFile blocker(QDir(temp.dirPath()).filePath(QStringLiteral("zorbel")));
    // Opening for writing creates the file, and its name is then taken when the store tries to
    // make the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PreferencesStore prefs(temp.path());
    EXPECT_FALSE(prefs.setBool(QStringLiteral("flag"), true));
    // A removal has to reach the disk as a set does, so it reports failure too.
    EXPECT_FALSE(prefs.remove(QStringLiteral("flag")));
    // Once removed, the key reads as absent, although neither the set nor the removal could be
    // saved.
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), std::nullopt);
}

}  // namespace
