/*
 * Checks how the history shows and filters sessions recorded on several computers. Rows are
 * written to a real database, some of them then marked with another computer's id, and a
 * controller loads them for 10 to 12 March. The page's list model, the session dialog and the
 * controller's totals are then compared with what was recorded. Rows and names have to be in the
 * database before the controller loads, since that is when the tests expect them to be picked up.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QtTest/QTest>
#include <SQLiteCpp/Database.h>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "database/app_database.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/history_list.h"
#include "features/history/presentation/history_page.h"
#include "features/history/presentation/session_dialog.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::waitUntil;

DateTime at(int day, int hour) { return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, 0); }

const QString kLaptop = QStringLiteral("0b7e14c2-8d2f-4a51-9c3e-5f6a7b8c9d0e");
// No test gives this id a name, so it stands for a computer of which only sessions have arrived.
const QString kUnnamed = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000001");

// The history over a real file holding sessions of this computer and of others, as the sync
// applier leaves them: the computer's id in `device`, its name (when its status file came) in
// `sync_devices`.
class HistoryComputersTest : public ::testing::Test {
protected:
    // The folder, the database and the clock come before the repositories and the scheduler that
    // are built from them, and so outlive them on destruction.
    testing::TempDatabaseDir dir;
    AppDatabase database{dir.path()};
    testing::ManualClock clock{at(12, 18)};
    testing::ManualScheduler scheduler{clock};
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock, nullptr};
    ProjectRepositoryImpl projects{std::make_unique<ProjectLocalDataSource>(database), clock};
    TaskRepositoryImpl tasks{std::make_unique<TaskLocalDataSource>(database), clock};
    const AppLocalizations& l10n = lookupAppLocalizations(QStringLiteral("en"));

    // A session of an hour starting at `hour` on March `day`, recorded on `device` (none: here).
    void record(int day, int hour, std::optional<QString> device) {
        // Saving sets no other computer, so the row counts as recorded here until the update below
        // changes it.
        await(sessions.saveSession(WorkSession{std::nullopt, at(day, hour), at(day, hour + 1), 1h, {}, {}, {}}));
        if (!device) return;
        await(database.run([device](SQLite::Database& db) {
            // The row just saved is found as the one with the highest id. This holds because the
            // save was awaited first and nothing else writes sessions in between.
            AppDatabase::executeOn(db,
                                   QStringLiteral("UPDATE \"work_sessions\" SET \"device\" = ? WHERE \"id\" = "
                                                  "(SELECT MAX(\"id\") FROM \"work_sessions\");"),
                                   {toSqlValue(*device)});
        }));
    }
    // A row here is enough to make the computer known, even when it has no session.
    void name(const QString& device, const QString& name) {
        await(database.run([device, name](SQLite::Database& db) {
            AppDatabase::executeOn(
                db,
                QStringLiteral("INSERT INTO \"sync_devices\" (\"device\", \"name\", \"seen_at\") VALUES (?, ?, 0);"),
                {toSqlValue(device), toSqlValue(name)});
        }));
    }

    std::unique_ptr<HistoryController> history(ComputerFilter computer = {}) {
        auto made = std::make_unique<HistoryController>(sessions, projects, tasks, clock, scheduler, at(10, 0),
                                                        at(13, 0), std::nullopt);
        // Set before the load, so the first rows and totals to arrive are already narrowed.
        made->setComputerFilter(std::move(computer));
        await(made->load());
        return made;
    }
    // One role of every row, as the list's model gives it to the view and the screen reader.
    static QStringList column(HistoryPage& page, int role) {
        QStringList result;
        // The view is found by its object name, and its model is read directly, so the page need
        // not be shown.
        auto* view = page.findChild<QListView*>(QStringLiteral("sessionList"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            result << view->model()->index(row, 0).data(role).toString();
        return result;
    }
};

TEST_F(HistoryComputersTest, OneComputerAloneIsNamedNowhere) {
    record(10, 9, std::nullopt);
    auto controller = history();
    HistoryPage page(l10n, *controller, [] {});
    // One row with an empty text, not an empty list: the session is there, but no computer is
    // named for it.
    EXPECT_EQ(column(page, HistoryListModel::computerRole), QStringList{QString()});
    EXPECT_FALSE(column(page, Qt::ToolTipRole).at(0).contains(QStringLiteral("Recorded on")));
    SessionDialog dialog(l10n, *controller, controller->sessions().at(0));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("sessionComputer")), nullptr);
}

TEST_F(HistoryComputersTest, RowsAndTheDialogNameTheComputerOnceAnotherIsKnown) {
    record(10, 9, std::nullopt);
    record(11, 9, kLaptop);
    record(12, 9, kUnnamed);
    name(kLaptop, QStringLiteral("Laptop"));
    auto controller = history();
    HistoryPage page(l10n, *controller, [] {});
    // Newest first: the unnamed computer by the start of its id.
    EXPECT_EQ(column(page, HistoryListModel::computerRole),
              (QStringList{"Computer 1a2b3c", "Laptop", "This computer"}));
    // Rows run from the newest down, so row 1 is the laptop's session of the 11th and row 2 the
    // one recorded here on the 10th.
    EXPECT_EQ(column(page, Qt::ToolTipRole).at(1), "No project\nRecorded on Laptop");
    EXPECT_TRUE(column(page, Qt::AccessibleDescriptionRole).at(1).endsWith(QStringLiteral("Recorded on Laptop")));
    EXPECT_TRUE(column(page, Qt::AccessibleTextRole).at(2).endsWith(QStringLiteral("Recorded on This computer")));

    // The dialog gets French texts while the page above has English ones, so its label must come
    // from the localizations passed to it. Session 0 is the newest, that of the unnamed computer.
    SessionDialog dialog(lookupAppLocalizations(QStringLiteral("fr")), *controller, controller->sessions().at(0));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("sessionComputer"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    // The name is made from the first six characters of the id, 1a2b3c.
    EXPECT_EQ(field->text(), "Ordinateur 1a2b3c");
    EXPECT_EQ(field->accessibleName(), "Ordinateur");
}

TEST_F(HistoryComputersTest, AComputerSeenInTheFolderCountsBeforeAnyOfItsSessionsCame) {
    record(10, 9, std::nullopt);
    name(kLaptop, QStringLiteral("Laptop"));
    auto controller = history();
    HistoryPage page(l10n, *controller, [] {});
    // The laptop has no row of its own. Its name alone turns the empty text of the local row into
    // "This computer".
    EXPECT_EQ(column(page, HistoryListModel::computerRole), QStringList{"This computer"});
}

// On the 10th there is one hour from here and two from the laptop, on the 11th one hour from the
// unnamed computer. The day totals for the 10th are therefore 3h for all, 1h for this computer and
// 2h for the laptop.
TEST_F(HistoryComputersTest, TheComputerChoiceNarrowsTheRowsAndTheDayTotals) {
    record(10, 9, std::nullopt);
    record(10, 11, kLaptop);
    record(10, 14, kLaptop);
    record(11, 9, kUnnamed);
    name(kLaptop, QStringLiteral("Laptop"));
    const struct {
        const char* what;
        ComputerFilter filter;
        QStringList computers;
        std::map<LocalDate, Duration> days;
    } cases[] = {
        {"all",
         {},
         {"Computer 1a2b3c", "Laptop", "Laptop", "This computer"},
         {{LocalDate{2026, 3, 10}, 3h}, {LocalDate{2026, 3, 11}, 1h}}},
        {"this", ComputerFilter::thisOne(), {"This computer"}, {{LocalDate{2026, 3, 10}, 1h}}},
        {"other", ComputerFilter::other(kLaptop), {"Laptop", "Laptop"}, {{LocalDate{2026, 3, 10}, 2h}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = history(c.filter);
        HistoryPage page(l10n, *controller, [] {});
        EXPECT_EQ(column(page, HistoryListModel::computerRole), c.computers);
        // The total has to follow the filter too, not only the rows that were loaded.
        EXPECT_EQ(controller->totalCount(), c.computers.size());
        for (const auto& [day, total] : c.days) EXPECT_EQ(controller->dayTotal(day), total);
        // The pages after the first are narrowed alike.
        const SessionsRead second = await(sessions.newestBetween(at(10, 0), at(13, 0), std::nullopt, 1, 10, c.filter));
        // The read skips the newest matching session, so one fewer comes back: 3 for all, 0 for
        // this computer, 1 for the laptop.
        EXPECT_EQ(static_cast<qsizetype>(second.sessions.size()), c.computers.size() - 1);
    }
}

TEST_F(HistoryComputersTest, TheScreensOwnChoiceIsHiddenForOneComputerAndNarrowsTheListFromTheKeyboard) {
    record(10, 9, std::nullopt);
    {
        // This controller and its page are gone before the laptop's session is recorded, so the
        // second page starts from fresh data.
        auto alone = history();
        HistoryPage page(l10n, *alone, [] {});
        // The page itself is never shown, which would make isVisible() false in any case.
        // isVisibleTo() tells whether the box would appear along with the page.
        EXPECT_FALSE(page.findChild<QComboBox*>(QStringLiteral("computerFilter"))->isVisibleTo(&page));
    }
    record(10, 11, kLaptop);
    name(kLaptop, QStringLiteral("Laptop"));
    auto controller = history();
    HistoryPage page(l10n, *controller, [] {});
    ASSERT_TRUE(waitUntil([&] { return column(page, HistoryListModel::computerRole).size() == 2; }));
    auto* choice = page.findChild<QComboBox*>(QStringLiteral("computerFilter"));
    ASSERT_TRUE(choice->isVisibleTo(&page));
    EXPECT_EQ(choice->accessibleName(), "Computer");
    EXPECT_EQ(choice->currentText(), "All computers");
    // Each key press moves one entry down from "All computers", so the second one reaches the
    // laptop.
    QTest::keyClick(choice, Qt::Key_Down);
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(choice->currentText(), "Laptop");
    // The narrowed rows may arrive only after the key press has returned, so the test waits for
    // them before it reads the total.
    ASSERT_TRUE(waitUntil([&] { return column(page, HistoryListModel::computerRole) == QStringList{"Laptop"}; }));
    // Two hours were recorded on that day, one on each computer. Only the laptop's is left.
    EXPECT_EQ(controller->dayTotal(LocalDate{2026, 3, 10}), 1h);
    EXPECT_EQ(choice->currentText(), "Laptop") << "the reload keeps the choice";
}

}  // namespace
}  // namespace zorbel
