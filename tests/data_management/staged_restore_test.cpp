#include <filesystem>
#include <map>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data_test_support.h"
#include "features/data_management/data/staged_restore.h"

namespace zorbel {
namespace {

using testing::readFile;
using testing::writeFile;

// The database folder as names (after "zorbel.sqlite") and contents. Two names of one file show
// the same content.
using Folder = std::map<QString, QByteArray>;

const QString kDatabase = QStringLiteral("zorbel.sqlite");

Folder folderAt(const QString& dir) {
    Folder folder;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        EXPECT_TRUE(name.startsWith(kDatabase)) << name.toStdString();
        folder[name.mid(kDatabase.size())] = readFile(dir + u'/' + name);
    }
    return folder;
}

std::string describe(const Folder& folder) {
    std::string text;
    for (const auto& [name, content] : folder) text += "[" + name.toStdString() + "]=" + content.toStdString() + " ";
    return text;
}

// Stops the swap right after its n-th change on the disk, as a kill there would, or makes that
// change fail instead.
class InterruptedFileOperations final : public SwapFileOperations {
public:
    struct Stopped {};
    enum class Mode { stop, fail };

    InterruptedFileOperations(int at, Mode mode) : _at(at), _mode(mode) {}

    bool exists(const QString& path) override { return _disk.exists(path); }
    bool sameFile(const QString& a, const QString& b) override { return _disk.sameFile(a, b); }
    bool rename(const QString& from, const QString& to) override {
        return _change([&] { return _disk.rename(from, to); });
    }
    bool link(const QString& existing, const QString& newName) override {
        return _change([&] { return _disk.link(existing, newName); });
    }
    bool remove(const QString& path) override {
        return _change([&] { return _disk.remove(path); });
    }

private:
    template <typename Change> bool _change(Change change) {
        if (++_changes == _at && _mode == Mode::fail) return false;
        const bool done = change();
        if (_changes == _at) throw Stopped{};
        return done;
    }

    DiskFileOperations _disk;
    int _changes = 0;
    const int _at;
    const Mode _mode;
};

struct Scenario {
    const char* name;
    Folder before;
    Folder after;
};

// Each journal with the data it was written for.
const std::pair<QByteArray, QByteArray> kJournals[] = {
    {"old journal", "old"}, {"earlier journal", "earlier"}, {"oldest journal", "oldest"}};

// What must hold whenever the swap stops: the old data and the restored data are both in the
// folder, a journal never lies beside a file it was not written for, and the earlier kept copy
// goes only once the swap is done.
void expectSafe(const Scenario& scenario, const Folder& folder) {
    const auto holds = [&folder](const QString& name, const QByteArray& content) {
        const auto found = folder.find(name);
        return found != folder.end() && found->second == content;
    };
    const std::string state = describe(folder);
    if (scenario.before.contains(QString())) {
        EXPECT_TRUE(holds({}, "old") || holds(QStringLiteral(".before-restore"), "old")) << state;
        EXPECT_TRUE(folder.contains(QString())) << "a start would find no database: " << state;
    }
    EXPECT_TRUE(holds({}, "restored") || holds(QStringLiteral(".restore"), "restored")) << state;
    const bool done = holds({}, "restored") && !folder.contains(QStringLiteral(".restore"));
    if (!done && scenario.after.contains(QStringLiteral(".before-restore")) &&
        scenario.before.contains(QStringLiteral(".before-restore"))) {
        EXPECT_TRUE(holds(QStringLiteral(".before-restore"), "earlier") ||
                    holds(QStringLiteral(".before-restore.old"), "earlier"))
            << state;
    }
    for (const auto& [name, content] : folder) {
        for (const auto& [journal, data] : kJournals) {
            if (content != journal) continue;
            const QString base = name.chopped(QStringLiteral("-journal").size());
            if (folder.contains(base)) EXPECT_EQ(folder.at(base), data) << name.toStdString() << " in " << state;
        }
    }
}

const Scenario kScenarios[] = {
    {"first restore, a crash left a journal",
     {{"", "old"}, {"-journal", "old journal"}, {".restore", "restored"}},
     {{"", "restored"}, {".before-restore", "old"}, {".before-restore-journal", "old journal"}}},
    {"a kept copy of an earlier restore, with its journal",
     {{"", "old"},
      {".restore", "restored"},
      {".before-restore", "earlier"},
      {".before-restore-journal", "earlier journal"}},
     {{"", "restored"}, {".before-restore", "old"}}},
    {"an earlier swap could not delete the copy it set aside",
     {{"", "old"},
      {"-journal", "old journal"},
      {".restore", "restored"},
      {".before-restore", "earlier"},
      {".before-restore-journal", "earlier journal"},
      {".before-restore.old", "oldest"},
      {".before-restore.old-journal", "oldest journal"}},
     {{"", "restored"}, {".before-restore", "old"}, {".before-restore-journal", "old journal"}}},
    {"no database yet: the earlier kept copy stays",
     {{".restore", "restored"}, {".before-restore", "earlier"}, {".restore.part", "half a copy"}},
     {{"", "restored"}, {".before-restore", "earlier"}}},
    {"a journal left without its kept copy",
     {{"", "old"}, {".restore", "restored"}, {".before-restore-journal", "a journal of nothing"}},
     {{"", "restored"}, {".before-restore", "old"}}},
};

class StagedRestoreSwapTest : public ::testing::Test {
protected:
    void layOut(const Folder& folder) {
        ASSERT_TRUE(QDir(_dir.path()).removeRecursively() && QDir().mkpath(_dir.path()));
        for (const auto& [name, content] : folder) writeFile(_database + name, content);
    }

    QTemporaryDir _dir;
    QString _database = _dir.filePath(kDatabase);
};

// Stopped after every k-th change of each start, for every k, the swap goes on at each next
// start until it is done, and both copies are there whenever it stops.
TEST_F(StagedRestoreSwapTest, StoppedAtAnyStepIsCarriedOnAtTheNextStart) {
    for (const Scenario& scenario : kScenarios) {
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(std::string(scenario.name) + ", stopped after every " + std::to_string(k) + " changes");
            layOut(scenario.before);
            int starts = 0;
            for (bool done = false; !done;) {
                ASSERT_LT(++starts, 20) << "the swap makes no progress: " << describe(folderAt(_dir.path()));
                InterruptedFileOperations files(k, InterruptedFileOperations::Mode::stop);
                try {
                    applyStagedRestore(_database, files);
                    done = true;
                } catch (const InterruptedFileOperations::Stopped&) {}
                expectSafe(scenario, folderAt(_dir.path()));
            }
            EXPECT_EQ(folderAt(_dir.path()), scenario.after) << describe(folderAt(_dir.path()));
        }
    }
}

// A step that fails leaves the database usable as it is, with its own journal beside it, and
// the next start finishes the swap.
TEST_F(StagedRestoreSwapTest, FailedStepLeavesAUsableDatabaseAndTheNextStartFinishes) {
    for (const Scenario& scenario : kScenarios) {
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(std::string(scenario.name) + ", change " + std::to_string(k) + " fails");
            layOut(scenario.before);
            InterruptedFileOperations failing(k, InterruptedFileOperations::Mode::fail);
            applyStagedRestore(_database, failing);
            const Folder afterFailure = folderAt(_dir.path());
            expectSafe(scenario, afterFailure);
            if (afterFailure.contains(QString()) && afterFailure.at(QString()) == "old") {
                EXPECT_EQ(afterFailure.contains(QStringLiteral("-journal")),
                          scenario.before.contains(QStringLiteral("-journal")))
                    << describe(afterFailure);
            } else {
                EXPECT_FALSE(afterFailure.contains(QStringLiteral("-journal"))) << describe(afterFailure);
            }
            applyStagedRestore(_database);
            EXPECT_EQ(folderAt(_dir.path()), scenario.after) << describe(folderAt(_dir.path()));
        }
    }
}

// Nothing staged: a start changes nothing but what a stopped restore or swap left over.
TEST_F(StagedRestoreSwapTest, WithNothingStagedOnlyLeftoversGo) {
    const Folder kept{{"", "restored"}, {".before-restore", "old"}};
    for (const auto& [leftovers, after] : std::initializer_list<std::pair<Folder, Folder>>{
             {{{".restore.part", "half a copy"}}, kept},
             {{{".before-restore.old", "earlier"}, {".before-restore.old-journal", "earlier journal"}}, kept},
         }) {
        Folder before = kept;
        before.insert(leftovers.begin(), leftovers.end());
        layOut(before);
        applyStagedRestore(_database);
        EXPECT_EQ(folderAt(_dir.path()), after) << describe(folderAt(_dir.path()));
    }
    // A swap that never finished (its staged file was taken away by hand): the kept name is still
    // the database's second name, and the copy set aside is the only one left of the earlier data.
    const Folder abandoned{{"", "old"}, {".before-restore.old", "earlier"}};
    layOut(abandoned);
    std::filesystem::create_hard_link(_database.toStdString(), keptBeforeRestorePath(_database).toStdString());
    applyStagedRestore(_database);
    EXPECT_EQ(folderAt(_dir.path()).at(QStringLiteral(".before-restore.old")), "earlier");
}

}  // namespace
}  // namespace zorbel
