/*
 * Runs exports, backups and restores through a DataManagementController on an on-disk database,
 * and checks the returned result together with the files left behind. File dialogs are faked: a
 * test queues answers, the actions take them in call order, and a nullopt stands for a dialog the
 * user dismissed. The exporter in the shared stack reads the same sessions as the fixture's
 * controller, so its in-memory text serves as the expected content of a written file. The last
 * test swaps in a session source that throws, to make an export fail on its data rather than on
 * its file.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "await.h"
#include "data_test_support.h"
#include "features/data_management/data/staged_restore.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "file_modes.h"
#include "no_room_folder.h"

namespace zorbel {
namespace {

using testing::await;
using testing::readFile;

// Sessions that cannot be read: the export fails while its text is produced.
class FailingSessions final : public SessionRepository {
public:
    QCoro::Task<void> saveSession(WorkSession) override { co_return; }
    QCoro::Task<void> updateSession(WorkSession) override { co_return; }
    QCoro::Task<void> removeSession(std::int64_t) override { co_return; }
    QCoro::Task<void> restoreSession(WorkSession) override { co_return; }
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime, DateTime) override {
        throw std::runtime_error("disk I/O error");
        // Never reached, but a co_return makes this function a coroutine: the exception above is
        // stored in the task and rethrown where the task is awaited. Without it, the throw would
        // leave the call itself, before there is a task to await.
        co_return {};
    }
    QCoro::Task<Duration> activeDurationForDay(DateTime) override { co_return Duration::zero(); }
};

class DataManagementControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening comes first because it leaves the tables in place; the fixture's SQL then fills
        // them through the database's path.
        _stack.open();
        testing::execFixture(_stack.dir.path(), QStringLiteral("export_fixture.sql"));
    }
    QString path(const QString& name) const { return _stack.dir.filePath(name); }
    // The stack's path names the database file itself, so its parent is the folder to list. Hidden
    // entries are included so that a temporary file with a leading dot would show up too.
    QStringList filesInFolder() const {
        return QDir(QFileInfo(_stack.dir.path()).absolutePath())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    testing::DataStack _stack;
    testing::FakeFileDialogs _dialogs;
    // Declared after the stack and the dialogs it uses, so it is built after them and destroyed
    // before them. It is also built before SetUp opens the database, so constructing the services
    // must not need an open one.
    DataManagementController _controller{DataExportService(_stack.sessions, _stack.projects, _stack.clock),
                                         BackupService(_stack.database), _dialogs};
};

TEST_F(DataManagementControllerTest, CancellingAnyDialogGivesCancelledAndChangesNothing) {
    const QStringList before = filesInFolder();
    // The database is compared byte for byte, so even a restore that got as far as touching the
    // live file would be noticed.
    const QByteArray live = readFile(_stack.dir.path());
    for (int i = 0; i < 4; ++i) _dialogs.answers.push_back(std::nullopt);
    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::cancelled);
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::cancelled);
    EXPECT_EQ(await(_controller.backup()), DataOpResult::cancelled);
    EXPECT_EQ(await(_controller.restore()), DataOpResult::cancelled);
    // The fake notes the suggested file name for a save dialog and "open" for the restore's, which
    // also proves that all four actions did ask.
    EXPECT_EQ(_dialogs.asked, (QStringList{QStringLiteral("zorbel-export.csv"), QStringLiteral("zorbel-export.json"),
                                           QStringLiteral("zorbel-backup.sqlite"), QStringLiteral("open")}));
    EXPECT_EQ(filesInFolder(), before);
    EXPECT_EQ(readFile(_stack.dir.path()), live);
}

TEST_F(DataManagementControllerTest, ExportsWriteTheTextAndReplaceAnExistingFile) {
    const QString csv = path(QStringLiteral("zorbel-export.csv"));
    const QString json = path(QStringLiteral("out/zorbel-export.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(json).absolutePath()));
    testing::writeFile(json, QByteArray(100000, 'x'));  // longer than the export: no tail may stay
    _dialogs.answers = {csv, json};

    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::success);
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::success);
    EXPECT_EQ(readFile(csv), await(_stack.exporter.exportCsv()));
    // The equality above would also hold for two empty texts; the header line rules that out.
    EXPECT_TRUE(readFile(csv).startsWith("id,project,started_at,ended_at,active_seconds,idle_seconds\n"));
    EXPECT_EQ(readFile(json), await(_stack.exporter.exportJson()));
}

TEST_F(DataManagementControllerTest, BackupAndRestoreGiveTheirResults) {
    // Nothing has made the "saved" folder yet: the backup has to create it. The same path is
    // queued twice, so the restore reads the backup just written.
    const QString backup = path(QStringLiteral("saved/zorbel-backup.sqlite"));
    _dialogs.answers = {backup, backup};
    EXPECT_EQ(await(_controller.backup()), DataOpResult::success);
    EXPECT_EQ(testing::userVersionOf(backup), AppDatabase::schemaVersion);
    EXPECT_EQ(await(_controller.restore()), DataOpResult::restartNeeded);
    // A restore leaves a staged file next to the live database's name and asks for a restart,
    // instead of reporting plain success.
    EXPECT_TRUE(QFileInfo::exists(stagedRestorePath(_stack.dir.path())));
}

// Under the usual umask, new files would be readable by every user, and a replaced export would
// keep the permissions of the file it replaces.
TEST_F(DataManagementControllerTest, WhatItWritesIsTheUsersAlone) {
    // With 022 a file created with the default 0666 ends up as 0644 and a folder as 0755, so the
    // 0600 and 0700 expected below cannot come from the umask.
    const testing::UmaskScope umask(022);
    const QString csv = path(QStringLiteral("zorbel-export.csv"));
    const QString json = path(QStringLiteral("zorbel-export.json"));
    testing::writeFile(json, "an older export");
    // Starts the older export at 0644, to tell a replacement with its own permissions from one
    // that inherits them.
    ASSERT_TRUE(QFile::setPermissions(json, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const QString backup = path(QStringLiteral("saved/zorbel-backup.sqlite"));
    _dialogs.answers = {csv, json, backup, backup};

    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::success);
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::success);
    EXPECT_EQ(await(_controller.backup()), DataOpResult::success);
    EXPECT_EQ(await(_controller.restore()), DataOpResult::restartNeeded);
    for (const QString& file : {csv, json, backup, stagedRestorePath(_stack.dir.path())})
        EXPECT_EQ(testing::modeOf(file), 0600) << file.toStdString();
    EXPECT_EQ(testing::modeOf(path(QStringLiteral("saved"))), 0700);
}

TEST_F(DataManagementControllerTest, EveryFailureGivesError) {
    const QString notADatabase = path(QStringLiteral("notes.txt"));
    testing::writeFile(notADatabase, "not a database");
    // A regular file stands where a folder is needed, so nothing can be created below it, whatever
    // the user's rights.
    const QString underAFile = notADatabase + QStringLiteral("/zorbel-export.csv");
    // Three answers for four actions: the list is used up when the last export asks.
    _dialogs.answers = {underAFile, underAFile, notADatabase};
    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::error);
    EXPECT_EQ(await(_controller.backup()), DataOpResult::error);
    EXPECT_EQ(await(_controller.restore()), DataOpResult::error);
    EXPECT_FALSE(QFileInfo::exists(stagedRestorePath(_stack.dir.path())));
    // The dialog itself failing.
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::error);
}

TEST_F(DataManagementControllerTest, FolderThatCannotBeWrittenGivesErrorAndLeavesNothing) {
    // The mode bits set below mean something only where they bind: root can create files in a
    // folder without write permission.
    const testing::FilePermissionsEnforced enforced;
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Read and execute stay, so the folder can still be listed for the check at the end, but
    // creating an entry in it needs the missing write permission.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    _dialogs.answers = {folder + QStringLiteral("/zorbel-export.csv"), folder + QStringLiteral("/zorbel-export.json")};
    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::error);
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::error);
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Gives write permission back, so the folder does not stay locked after the test.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// No room is left for the export: the action fails with the system's reason, and the
// previous export, or nothing, stays under each name.
TEST_F(DataManagementControllerTest, ExportToAFullDiskGivesErrorAndKeepsThePreviousFile) {
    testing::NoRoomFolder full(path(QStringLiteral("full")));
    const QString csv = path(QStringLiteral("full/zorbel-export.csv"));
    const QString json = path(QStringLiteral("full/zorbel-export.json"));
    // Written before the folder is filled, while there is still room for it. The JSON name gets no
    // earlier file, so nothing may appear under it.
    testing::writeFile(csv, "an older export\n");
    full.fill();
    _dialogs.answers = {csv, json};
    EXPECT_EQ(await(_controller.exportCsv()), DataOpResult::error);
    // The reason depends on how the folder runs out of room: a full file system reports the first
    // text, a file size limit the second.
    EXPECT_TRUE(_controller.lastError().contains(full.isFullFileSystem() ? QStringLiteral("No space left on device")
                                                                         : QStringLiteral("File too large")))
        << _controller.lastError().toStdString();
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::error);
    EXPECT_EQ(readFile(csv), "an older export\n");
    EXPECT_EQ(full.entries(), QStringList{QStringLiteral("zorbel-export.csv")});
}

// Cancel pressed while the export waits for the database: it ends as cancelled, its temporary
// file gone and the file already at the chosen name as it was; meanwhile every other action is
// refused at once, without a dialog.
TEST_F(DataManagementControllerTest, ACancelledExportLeavesTheChosenFileAsItWasAndOthersWaitForIt) {
    const QString existing = path(QStringLiteral("zorbel-export.json"));
    testing::writeFile(existing, "an older export");
    _dialogs.answers = {existing};
    QStringList started;
    QObject::connect(&_controller, &DataManagementController::exportStarted,
                     [&] { started << QStringLiteral("started"); });
    QObject::connect(&_controller, &DataManagementController::exportEnded, [&] { started << QStringLiteral("ended"); });
    // Declared outside the block so that the task outlives the worker's hold: it starts inside and
    // is awaited after it.
    std::optional<QCoro::Task<DataOpResult>> running;
    {
        testing::WorkerHold hold(_stack.database);
        // A QCoro task starts running at the call and returns at its first suspension, so the
        // dialog is already answered and the start signalled on the next line.
        running.emplace(_controller.exportJson());
        EXPECT_EQ(started, QStringList{QStringLiteral("started")});
        EXPECT_EQ(_controller.running(), DataManagementController::Action::exporting);
        ASSERT_NE(_controller.exportProgress(), nullptr);
        EXPECT_EQ(_controller.exportProgress()->percent(), -1) << "not counted yet";
        // The temporary file exists before a single session has been read.
        EXPECT_EQ(filesInFolder().filter(QStringLiteral(".part")).size(), 1);
        // The running export's own action is in the list too: a second JSON export is refused like
        // the others.
        for (auto action : {&DataManagementController::exportCsv, &DataManagementController::exportJson,
                            &DataManagementController::backup, &DataManagementController::restore})
            EXPECT_EQ(await((_controller.*action)()), DataOpResult::refused);
        EXPECT_EQ(_dialogs.asked.size(), 1) << "no dialog for a refused action";
        _controller.cancelExport();
    }
    // Awaited once the hold is released, since the export cannot end while the worker is kept
    // busy. The result differs from the plain "cancelled" of a dismissed dialog.
    EXPECT_EQ(await(std::move(*running)), DataOpResult::exportCancelled);
    EXPECT_EQ(started, (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_EQ(readFile(existing), "an older export");
    EXPECT_TRUE(filesInFolder().filter(QStringLiteral(".part")).isEmpty()) << filesInFolder().join(u' ').toStdString();
    EXPECT_EQ(_controller.exportProgress(), nullptr);
    EXPECT_EQ(_controller.running(), DataManagementController::Action::none);
    // Free again.
    _dialogs.answers = {existing};
    EXPECT_EQ(await(_controller.exportJson()), DataOpResult::success);
    EXPECT_EQ(readFile(existing), await(_stack.exporter.exportJson()));
}

TEST_F(DataManagementControllerTest, ExportThatFailsLeavesTheChosenFileUntouched) {
    FailingSessions failing;
    testing::FakeFileDialogs dialogs;
    // A controller of its own, because the fixture's is tied to the readable sessions. The failing
    // source is declared before it and so outlives it.
    DataManagementController controller(DataExportService(failing, _stack.projects, _stack.clock),
                                        BackupService(_stack.database), dialogs);
    const QString existing = path(QStringLiteral("keep.csv"));
    testing::writeFile(existing, "precious");
    dialogs.answers = {existing};
    EXPECT_EQ(await(controller.exportCsv()), DataOpResult::error);
    EXPECT_EQ(readFile(existing), QByteArray("precious"));
}

}  // namespace
}  // namespace zorbel
