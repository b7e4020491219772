/*
 * Checks that preparing the application-support folder and the preferences folder are independent:
 * one fails and is reported on stderr, the other is still made. The test points the XDG variables
 * at a temporary folder, and puts them back when it ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/platform/platform_folders.h"
#include "core/utils/scope_exit.h"

using namespace zorbel;

TEST(PlatformFolders, AFolderThatCannotBeMadeIsReportedAndTheOtherIsStillMade) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A file where the data folders should begin: nothing can be made beneath it.
    const QString blocker = root.filePath("a-file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Runs however the test is left, so later tests in the same process do not inherit these
    // paths.
    ScopeExit restore([&] {
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    });
    // The path names a plain file, so making a folder beneath it fails even for a user whom
    // permissions do not stop.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));

    ::testing::internal::CaptureStderr();
    const bool applicationSupport = prepareApplicationSupportFolder();
    const bool preferences = preparePreferencesFolder();
    const std::string console = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(applicationSupport);
    EXPECT_TRUE(preferences);
    EXPECT_TRUE(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).isDir());
    EXPECT_NE(console.find("\"application-support directory\" failed to register: cannot create the "
                           "application-support directory " +
                           blocker.toStdString()),
              std::string::npos)
        << console;
    // The folder that was made must not be reported, so the message has to name only the one that
    // failed.
    EXPECT_EQ(console.find("\"preferences\""), std::string::npos) << console;
}
