#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
        EXPECT_TRUE(prefs.setInt(QStringLiteral("count"), -1234567890123LL));
        EXPECT_TRUE(prefs.setString(QStringLiteral("text"), QStringLiteral("a, b; \"c\" = d")));
        EXPECT_TRUE(prefs.setString(QStringLiteral("number_like"), QStringLiteral("42")));
    }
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
    temp.writeRaw("[General\nkept=1\n");
    PreferencesStore prefs(temp.path());
    EXPECT_TRUE(prefs.setInt(QStringLiteral("added"), 2));
    EXPECT_TRUE(prefs.setInt(QStringLiteral("added_later"), 3));
    PreferencesStore reopened(temp.path());
    EXPECT_EQ(reopened.getInt(QStringLiteral("added")), 2);
    EXPECT_EQ(reopened.getInt(QStringLiteral("added_later")), 3);
}

// Runs as root in CI, where file permissions do not stop a write; a directory standing where
// the file belongs does.
TEST(PreferencesStore, AWriteThatCannotReachTheDiskReportsFailureAndALaterOneSucceedsAgain) {
    TempPrefs temp;
    ASSERT_TRUE(QDir().mkpath(temp.path()));
    PreferencesStore prefs(temp.path());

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
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PreferencesStore prefs(temp.path());
    EXPECT_FALSE(prefs.setBool(QStringLiteral("flag"), true));
    EXPECT_FALSE(prefs.remove(QStringLiteral("flag")));
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), std::nullopt);
}

}  // namespace
