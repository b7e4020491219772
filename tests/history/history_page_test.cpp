/*
 * Drives the history page, its controller and the session dialog over a real database, with a
 * clock and a scheduler that move when a test moves them. The fixture stores two sessions, builds
 * the controller and then the page on it, and waits for the first load. Tests act through keys,
 * buttons and dialog fields or call the controller, wait for the result to arrive, then compare
 * the list model's roles with what the repository holds. The page is mostly never shown, so
 * visibility is asked relative to it. The daylight-saving cases need the process to run in Paris
 * time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <SQLiteCpp/Database.h>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async.h"
#include "core/utils/retry_once.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/message_bar.h"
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

// A local time on 10 March 2026. No clock change falls on that day, so at(0) + 24h is exactly the
// next midnight, and the tests use that as the end of the day.
DateTime at(int hour, int minute = 0) { return DateTime::fromLocal(LocalDate{2026, 3, 10}, hour, minute); }

// The history screen over a real database: a day with two sessions, one of them on a project.
class HistoryPageTest : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the page goes before the controller it refers to, the controller before the
    // repositories, and the database before its directory.
    testing::TempDatabaseDir dir;
    // Another connection's lock fails a statement after a fraction of a second, not ten.
    AppDatabase database{dir.path(), 300};
    // Now is 18:00, later than both stored sessions. An end typed as 19:00 is therefore in the
    // future, while 16:00 or 17:00 is not.
    testing::ManualClock clock{at(18)};
    // A delay scheduled here ends when a test calls advance, so a retry can be held between its
    // first and second attempt.
    testing::ManualScheduler scheduler{clock};
    SessionStoreEvents events;
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock, &events};
    ProjectRepositoryImpl projects{std::make_unique<ProjectLocalDataSource>(database), clock};
    TaskRepositoryImpl tasks{std::make_unique<TaskLocalDataSource>(database), clock};
    // English wording, which the literal texts expected below depend on.
    const AppLocalizations& l10n = lookupAppLocalizations(QStringLiteral("en"));
    std::unique_ptr<HistoryController> controller;
    std::unique_ptr<HistoryPage> page;
    // How many times sessionsChanged was emitted since the end of the set-up.
    int announced = 0;

    // On the empty database the project gets id 1, which the 09:00 session refers to. That session
    // is 50 minutes active and 10 idle; the 14:00 one is an hour active with no project.
    void SetUp() override {
        await(projects.create(Project{std::nullopt, QStringLiteral("Writing"), std::nullopt, false}));
        await(sessions.saveSession(WorkSession{std::nullopt, at(9), at(10), 50min, 10min, 1, {}}));
        await(sessions.saveSession(WorkSession{std::nullopt, at(14), at(15), 1h, {}, {}, {}}));
        // Connected after the two saves above, so the count covers what a test changes and not its
        // starting data.
        QObject::connect(&events, &SessionStoreEvents::sessionsChanged, [this] { ++announced; });
        announced = 0;
        // The period is the one day, and the last argument, left empty, is the project filter.
        controller = std::make_unique<HistoryController>(sessions, projects, tasks, clock, scheduler, at(0),
                                                         at(0) + 24h, std::nullopt);
        page = std::make_unique<HistoryPage>(l10n, *controller, [] {});
        // The load runs asynchronously, so the test body must not start before both rows are in. A
        // fatal failure here makes gtest skip the body.
        ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 2; }));
    }

    // The rows are painted by the list's delegate: these read them from the list's model, as
    // the list shows them (none while the list is hidden behind an error).
    static QListView* list(QWidget& on) { return on.findChild<QListView*>(QStringLiteral("sessionList")); }
    // One role read down the rows, in the order of the list. Values come back as text, so a
    // boolean role gives "true" or "false", which the helpers below compare with.
    static QStringList column(QWidget& on, int role) {
        QStringList result;
        QListView* view = list(on);
        // isHidden and not !isVisible: in a page that was never shown no child is visible, yet the
        // list counts as hidden only when it was itself put away.
        if (!view || view->isHidden()) return result;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            result << view->model()->index(row, 0).data(role).toString();
        return result;
    }
    std::vector<QString> spans() const {
        const QStringList shown = column(*page, HistoryListModel::spanRole);
        return {shown.begin(), shown.end()};
    }
    // The whole names, as read out; the row itself may show them cut.
    QStringList names() const { return column(*page, HistoryListModel::namesRole); }
    // Each day's total, as its heading shows it.
    QStringList dayTotals() const {
        QStringList result;
        // Both columns are read from the same rows, so index i means the same session in each.
        // Rows that do not open a day are skipped, which leaves one total per day.
        const QStringList first = column(*page, HistoryListModel::firstOfDayRole);
        const QStringList totals = column(*page, HistoryListModel::dayTotalRole);
        for (int i = 0; i < first.size(); ++i)
            if (first[i] == u"true") result << totals[i];
        return result;
    }
    // Counts marked rows, not pairs: two sessions that overlap each other give 2.
    int overlapMarks() const { return column(*page, HistoryListModel::overlapsRole).count(QStringLiteral("true")); }
    // The row's menu, opened from the keyboard on it.
    static QMenu* openMenu(QWidget& on, int row) {
        QListView* view = list(on);
        // The key press carries no position, so the row has to be made current first. Rows count
        // from the newest, so row 1 is the 09:00 session.
        view->setCurrentIndex(view->model()->index(row, 0));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event may live on the stack and the menu
        // can be looked up right after. The result is null when no menu was opened.
        QApplication::sendEvent(view, &press);
        return view->findChild<QMenu*>(QStringLiteral("sessionMenuPopup"));
    }
    // Asks the repository and not the controller, so a test sees what was really written. The
    // order is oldest first, the opposite of the list: index 0 is the 09:00 session.
    std::vector<WorkSession> stored() { return await(sessions.sessionsBetween(at(0), at(0) + 24h)); }
};

// The total counts active time alone: 50 minutes and 1 hour make 01:50:00, and the 10 idle minutes
// are left out.
TEST_F(HistoryPageTest, ListsNewestFirstWithNamesAndTheDayTotal) {
    EXPECT_EQ(spans(), (std::vector<QString>{"14:00–15:00", "09:00–10:00"}));
    EXPECT_EQ(names(), (QStringList{"No project", "Writing"}));
    EXPECT_EQ(dayTotals().at(0), "01:50:00");
    EXPECT_EQ(overlapMarks(), 0);
}

TEST_F(HistoryPageTest, ALockOutlastingTheRetryShowsTheErrorAndRetryListsTheSessions) {
    // A second connection to the same file. Its exclusive transaction stays open until the COMMIT
    // below, so the first read and its retry both meet the lock.
    SQLite::Database other(dir.path().toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE;");
    // Detached, because the load cannot finish until the scheduler is advanced further down.
    // Awaiting it here would never get that far.
    startDetached(page->controller().load(), "reloading the history under a lock");
    // One active timer shows that the first read has failed and its retry is scheduled. Advancing
    // before that would move the time with no timer there to fire.
    ASSERT_TRUE(waitUntil([&] { return scheduler.activeTimers() == 1; })) << "the first read waits to retry";
    scheduler.advance(kLoadRetryDelay);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<LoadErrorView*>(QStringLiteral("loadError")); }));
    EXPECT_TRUE(spans().empty()) << "no stale rows beside the error";
    // A failed read must not pass for an empty period, so the message for no sessions has to be
    // absent too.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("emptyHistory")), nullptr);

    // The lock has to go before the save, which would run into it as well. The third session then
    // proves that the retry read the database again: the two old rows alone could not make three.
    other.exec("COMMIT;");
    await(sessions.saveSession(WorkSession{std::nullopt, at(16), at(17), 1h, {}, {}, {}}));
    page->findChild<QPushButton*>(QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return spans().size() == 3; }));
    EXPECT_TRUE(page->controller().loadError().isEmpty());
    EXPECT_EQ(page->findChild<LoadErrorView*>(QStringLiteral("loadError")), nullptr);
}

// Compares the stored rows before and after, id included, so an undo that saved the session as a
// new one would fail.
TEST_F(HistoryPageTest, DeleteThenUndoPutsBackTheSameValues) {
    const std::vector<WorkSession> before = stored();
    QMenu* menu = openMenu(*page, 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible()) << "the button opens its menu";
    menu->actions().at(1)->trigger();  // Delete, on the 09:00 session
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 1; }));
    // isVisibleTo asks whether the bar would show if the page did, as the page itself is not on
    // screen.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("undoBar"))->isVisibleTo(page.get()));
    // The row leaves the database at once; the delete does not wait for the undo offer to lapse.
    EXPECT_EQ(stored().size(), 1u);
    page->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 2; }));
    const std::vector<WorkSession> after = stored();
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].startedAt, before[i].startedAt);
        EXPECT_EQ(after[i].endedAt, before[i].endedAt);
        EXPECT_EQ(after[i].activeDuration, before[i].activeDuration);
        EXPECT_EQ(after[i].idleDuration, before[i].idleDuration);
        EXPECT_EQ(after[i].projectId, before[i].projectId);
    }
    // One signal for the delete and one for the undo.
    EXPECT_EQ(announced, 2);
}

// A restore waits for the restart: the delete is refused and said so, and no undo is offered for
// what was not deleted.
TEST_F(HistoryPageTest, DeleteRefusedWhileARestoreWaitsSaysSoAndOffersNoUndo) {
    // From here on a restore is pending for the rest of the test, and writes to the sessions are
    // refused while reads still work, as the last check needs.
    await(database.replaceAtNextStart([] {}));
    openMenu(*page, 1)->actions().at(1)->trigger();
    MessageBar* bar = nullptr;
    // The lambda also stores what it finds, so the bar that ended the wait is the one examined
    // below.
    ASSERT_TRUE(waitUntil([&] { return (bar = page->findChild<MessageBar*>()) != nullptr; }));
    EXPECT_EQ(bar->text(), QStringLiteral("Not saved — restart Zorbel to finish the restore first"));
    // Holds whether there is no undo bar at all or one that is kept hidden.
    for (QWidget* undoBar : page->findChildren<QWidget*>(QStringLiteral("undoBar")))
        EXPECT_FALSE(undoBar->isVisibleTo(page.get()));
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(HistoryPageTest, ASecondDeletionKeepsTheFirstOnesUndo) {
    const auto deleteRow = [&](int index) { openMenu(*page, index)->actions().at(1)->trigger(); };
    deleteRow(1);  // 09:00
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 1; }));
    // The 14:00 session was row 0 from the start and is now the one row left.
    deleteRow(0);  // 14:00
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().empty(); }));
    const auto buttons = page->findChildren<QPushButton*>(QStringLiteral("undoButton"));
    ASSERT_EQ(buttons.size(), 2);
    // The first button found belongs to the first deletion, so the 09:00 session comes back
    // although the 14:00 one was deleted last.
    buttons.at(0)->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 1; }));
    EXPECT_EQ(spans(), std::vector<QString>{"09:00–10:00"}) << "the first deletion is the one undone";
    // Lets pending events run, deferred deletions among them, before the remaining buttons are
    // counted.
    testing::drainEvents();
    EXPECT_EQ(page->findChildren<QPushButton*>(QStringLiteral("undoButton")).size(), 1) << "the second keeps its own";
}

TEST_F(HistoryPageTest, TheTitleNamesThePeriodAndTheFilteredProjectWhichAnAddedSessionStartsWith) {
    // Two days back from 10 March and five days on: midnight of 8 March up to midnight of 15
    // March. Project 1 is the filter, which leaves the 09:00 session out of the two.
    HistoryController week(sessions, projects, tasks, clock, scheduler, at(0) - 24h * 2, at(0) + 24h * 5, 1);
    HistoryPage filtered(l10n, week, [] {});
    auto* title = filtered.findChild<QLabel*>(QStringLiteral("title"));
    // Read before events have run, so the load is still under way. The label that reports an empty
    // period says "Loading" until then.
    EXPECT_EQ(filtered.findChild<QLabel*>(QStringLiteral("emptyHistory"))->text(), "Loading");
    ASSERT_TRUE(waitUntil([&] { return filtered.controller().sessions().size() == 1; }));
    // The end of the period is the first moment outside it, so midnight of 15 March is shown as
    // Mar 14.
    EXPECT_EQ(title->accessibleName(), "Sessions · Mar 8 – Mar 14 · Writing");
    EXPECT_EQ(title->accessibleName(), title->toolTip());

    filtered.findChild<QToolButton*>(QStringLiteral("addSessionButton"))->click();
    // The click returns with the dialog open, as a child of the page, so the test can go on and
    // examine it.
    auto* dialog = filtered.findChild<SessionDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The first box holds the project and the second the task; the other tests rely on this order
    // too.
    EXPECT_EQ(dialog->findChildren<QComboBox*>().at(0)->currentText(), "Writing");
    dialog->reject();
}

// The dialog is answered the way a user would: fields typed, Save pressed.
TEST_F(HistoryPageTest, EditingShortensTheSpanAndRefusesWhatCannotBe) {
    // Row 1 of the newest-first list, copied, so that the dialog works on values of its own.
    WorkSession first = page->controller().sessions().at(1);  // 09:00–10:00, 50 active, 10 idle
    SessionDialog dialog(l10n, page->controller(), first);
    auto fields = dialog.findChildren<QDateTimeEdit*>();
    // The fields are used by position from here on: 0 and 1 are the start date and time, 2 and 3
    // the end date and time. The names checked next pin that order down.
    ASSERT_EQ(fields.size(), 4);
    QStringList names;
    for (auto* f : fields) names << f->accessibleName();
    EXPECT_EQ(names, (QStringList{"Start date", "Start time", "End date", "End time"})) << "each field read apart";
    EXPECT_EQ(fields[0]->text(), "3/10/2026") << "the whole year";
    EXPECT_TRUE(fields[0]->calendarPopup());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("dialogHeading"))->text(), "Edit session");
    QPushButton* save = nullptr;
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Save") save = b;
    ASSERT_NE(save, nullptr);
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("dialogError"));

    // An end that must be refused, and the message it must give.
    struct Attempt {
        QDate endDate;
        QTime endTime;
        QString message;
    };
    // The start stays at 09:00 on 10 March throughout. 08:30 comes before it, 02:30 on 29 March
    // falls in the hour skipped in Paris, and 19:00 is past the clock's 18:00.
    for (const Attempt& a :
         std::vector<Attempt>{{{2026, 3, 10}, {8, 30}, "The end must come after the start"},
                              {{2026, 3, 29}, {2, 30}, "This date or time does not exist"},  // skipped by the clocks
                              {{2026, 3, 10}, {19, 0}, "The end cannot be in the future"}}) {
        fields[2]->setDate(a.endDate);
        fields[3]->setTime(a.endTime);
        save->click();
        // An open dialog has the result Rejected from the beginning, so this says that Save did
        // not accept it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(error->text(), a.message);
    }
    // The last attempt left the end date on 10 March, so the time is enough. The span shrinks from
    // 60 to 55 minutes, and the 5 lost come off the 10 idle ones.
    fields[3]->setTime({9, 55});
    dialog.findChildren<QComboBox*>().at(0)->setCurrentIndex(0);  // No project
    save->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting the dialog writes nothing: it hands over a session, and the controller saves it.
    await(page->controller().save(dialog.session()));
    const WorkSession edited = stored().at(0);
    EXPECT_EQ(edited.endedAt, at(9, 55));
    EXPECT_EQ(edited.activeDuration, 50min);
    EXPECT_EQ(edited.idleDuration, 5min) << "idle gives way first";
    EXPECT_EQ(edited.projectId, std::nullopt);
}

// Saved untouched, a session keeps what the dialog cannot show: its seconds, and a project or
// task that is archived or no longer exists.
TEST_F(HistoryPageTest, SavingUnchangedKeepsSecondsAndTheSessionsOwnProjectAndTask) {
    await(projects.create(Project{std::nullopt, QStringLiteral("Old client"), std::nullopt, true}));  // id 2
    await(tasks.create(Task{std::nullopt, 2, QStringLiteral("Draft"), true}));  // id 1
    // The span runs from 09:15:42 to 09:15:58, and both ends read 09:15 to the minute. Taken back
    // from the fields, the end would no longer come after the start and Save would refuse it.
    const DateTime start = at(9, 15) + 42s;
    // The ids stored with the session, then how the dialog and the list must name them.
    struct Case {
        std::optional<std::int64_t> project, task;
        QString projectShown, taskShown, listed;
        QStringList offered;  // archived projects only when the session's own
    };
    // The first case refers to rows that exist but are archived. The second uses ids that were
    // never created, which the store accepts and the page words as deleted. There the archived
    // "Old client" is missing from the offer, as it is not the session's own.
    for (const Case& c : std::vector<Case>{
             {2,
              1,
              "Old client (archived)",
              "Draft (archived)",
              "Old client · Draft",
              {"No project", "Old client (archived)", "Writing"}},
             {99,
              98,
              "Deleted project",
              "Deleted task",
              "Deleted project · Deleted task",
              {"No project", "Writing", "Deleted project"}},
         }) {
        // Each case starts with an empty day, so index 0 below can be no other session. A session
        // read from the store has its id set, so it can be dereferenced.
        for (const WorkSession& s : stored()) await(sessions.removeSession(*s.id));
        await(sessions.saveSession(WorkSession{std::nullopt, start, start + 16s, 12s, 4s, c.project, c.task}));
        // Awaited, so the controller's sessions and the list are up to date before they are read.
        await(page->controller().load());
        ASSERT_EQ(page->controller().sessions().size(), 1u);
        EXPECT_EQ(names(), QStringList{c.listed});

        const WorkSession before = page->controller().sessions().at(0);
        SessionDialog dialog(l10n, page->controller(), before);
        auto combos = dialog.findChildren<QComboBox*>();
        ASSERT_EQ(combos.size(), 2);
        EXPECT_EQ(combos[0]->currentText(), c.projectShown);
        EXPECT_EQ(combos[1]->currentText(), c.taskShown);
        QStringList offered;
        for (int i = 0; i < combos[0]->count(); ++i) offered << combos[0]->itemText(i);
        EXPECT_EQ(offered, c.offered);
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (b->text() == "Save") b->click();
        // On failure the dialog's own message is printed, which tells why Save was refused.
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.findChild<QLabel*>("dialogError")->text().toStdString();
        await(page->controller().save(dialog.session()));
        const WorkSession after = stored().at(0);
        EXPECT_EQ(after.startedAt, start);
        EXPECT_EQ(after.endedAt, start + 16s);
        EXPECT_EQ(after.activeDuration, 12s);
        EXPECT_EQ(after.idleDuration, 4s);
        EXPECT_EQ(after.projectId, c.project);
        EXPECT_EQ(after.taskId, c.task);
    }
}

TEST_F(HistoryPageTest, TheDialogOffersNamesAsAPersonSortsThemInAListThatOpensUnderItsBox) {
    // Created from 30 down to 1, so that neither the ids nor the order of creation match the
    // expected order. "Writing" already has id 1; Client 30 gets 2 and Client 10 gets 22.
    for (int p = 30; p >= 1; --p)  // Client p gets the id 32 - p
        await(projects.create(Project{std::nullopt, QStringLiteral("Client %1").arg(p), std::nullopt, false}));
    // Mixed case and numbers on purpose: compared character by character, "Step 10" would come
    // before "step 2", and capitals before small letters.
    for (const char* name : {"Step 10", "step 2", "Step 1"})
        await(tasks.create(Task{std::nullopt, 22, QString::fromUtf8(name), false}));  // Client 10's
    await(page->controller().load());
    // Opened on project 22, so the second box offers the tasks of Client 10.
    SessionDialog dialog(l10n, page->controller(), WorkSession{std::nullopt, at(9), at(10), 1h, {}, 22, {}});
    const auto offered = [](const QComboBox& box) {
        QStringList names;
        for (int i = 0; i < box.count(); ++i) names << box.itemText(i);
        return names;
    };
    auto combos = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 2);
    const QStringList projectNames = offered(*combos[0]);
    // Thirty clients, "Writing" and the "No project" entry. That entry takes index 0, so Client 9
    // sits at index 9.
    ASSERT_EQ(projectNames.size(), 32);
    EXPECT_EQ(projectNames.mid(0, 4), (QStringList{"No project", "Client 1", "Client 2", "Client 3"}));
    EXPECT_EQ(projectNames.mid(9, 3), (QStringList{"Client 9", "Client 10", "Client 11"}));
    EXPECT_EQ(projectNames.last(), "Writing");
    EXPECT_EQ(offered(*combos[1]), (QStringList{"No task", "Step 1", "step 2", "Step 10"}));

    // Opened, the list of 32 shows a few rows under the box, not a column as high as the screen.
    dialog.show();
    combos[0]->showPopup();
    // The list of a combo box lives in a popup window of its own, and the height that counts is
    // that of the window.
    QWidget* popup = combos[0]->view()->window();
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    // The box's own limit of visible rows, with one row's height to spare for the frame around
    // them.
    EXPECT_LE(popup->height(), (combos[0]->maxVisibleItems() + 1) * combos[0]->view()->sizeHintForRow(0));
    combos[0]->hidePopup();
    dialog.reject();
}

TEST_F(HistoryPageTest, AChangedEndIsReadToTheMinuteWhileTheUntouchedStartKeepsItsSeconds) {
    WorkSession session = page->controller().sessions().at(0);  // 14:00–15:00
    // Changed in the copy alone and never stored: the dialog gets a start of 14:00:42, which its
    // field shows as 14:00.
    session.startedAt = session.startedAt + 42s;
    SessionDialog dialog(l10n, page->controller(), session);
    dialog.findChildren<QDateTimeEdit*>().at(3)->setTime({14, 30});
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Save") b->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Each end is decided by itself. The start was not touched and keeps its 42 seconds; the end
    // was typed and becomes 14:30:00 exactly.
    EXPECT_EQ(dialog.session().startedAt, at(14) + 42s);
    EXPECT_EQ(dialog.session().endedAt, at(14, 30));
}

// 25 October 2026 in Paris: 02:00 to 03:00 comes twice, first in summer time (UTC+2), then in
// winter time (UTC+1). A time typed there takes the pass of the moment it replaces, the button
// under it names the pass and takes the other, in the dialog's language.
TEST_F(HistoryPageTest, ATimeInTheRepeatedHourNamesItsPassAndItsButtonTakesTheOther) {
    // The fixture's clock stands in March, where these October sessions would be refused as lying
    // in the future.
    clock.set(DateTime::fromLocal(LocalDate{2026, 10, 26}, 12));
    const DateTime firstPass = DateTime::fromMillisSinceEpoch(1'792'888'200'000);  // 02:30, 00:30 UTC
    // An hour of real time later the wall clock reads 02:30 again, now 01:30 UTC.
    const DateTime secondPass = firstPass + 1h;
    // Finds the button by its label in the dialog's own language, and tells whether the dialog
    // accepted.
    const auto save = [](SessionDialog& dialog, const AppLocalizations& language) {
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (b->text() == language.saveAction()) b->click();
        return dialog.result() == QDialog::Accepted;
    };
    // The text of a pass button, or an empty string when it is absent or hidden, so a time that
    // comes once can be checked in the same way.
    const auto shown = [](SessionDialog& dialog, const char* name) {
        auto* pass = dialog.findChild<QPushButton*>(QLatin1String(name));
        return pass && pass->isVisibleTo(&dialog) ? pass->text() : QString();
    };
    struct Language {
        const char* code;
        QString first, second;
    };
    for (const Language& language :
         {Language{"en", "UTC+02:00, the first of two", "UTC+01:00, the second of two"},
          Language{"fr", "UTC+02:00, la première des deux", "UTC+01:00, la seconde des deux"}}) {
        SCOPED_TRACE(language.code);
        const AppLocalizations& words = lookupAppLocalizations(QLatin1String(language.code));
        // From 01:00 to 04:00 on this day is 4 hours of real time, as the hour from 02:00 runs
        // twice. That is why the sessions below have 4h active.
        const DateTime one = DateTime::fromLocal(LocalDate{2026, 10, 25}, 1);
        const DateTime four = DateTime::fromLocal(LocalDate{2026, 10, 25}, 4);
        {
            SessionDialog dialog(words, page->controller(), WorkSession{std::nullopt, one, four, 4h, {}, {}, {}});
            EXPECT_EQ(shown(dialog, "startPass"), QString()) << "01:00 comes once";
            EXPECT_EQ(shown(dialog, "endPass"), QString());
            // The end being replaced, 04:00, comes once and so counts as a first pass; 02:30 typed
            // over it lands on the first one.
            dialog.findChildren<QDateTimeEdit*>().at(3)->setTime({2, 30});
            EXPECT_EQ(shown(dialog, "endPass"), language.first);
            ASSERT_TRUE(save(dialog, words));
            EXPECT_EQ(dialog.session().endedAt, firstPass);
        }
        {
            SessionDialog dialog(words, page->controller(), WorkSession{std::nullopt, one, four, 4h, {}, {}, {}});
            dialog.findChildren<QDateTimeEdit*>().at(3)->setTime({2, 30});
            // Keeps the 02:30 typed and moves the instant an hour on, from 00:30 to 01:30 UTC.
            dialog.findChild<QPushButton*>(QStringLiteral("endPass"))->click();
            EXPECT_EQ(shown(dialog, "endPass"), language.second);
            ASSERT_TRUE(save(dialog, words));
            EXPECT_EQ(dialog.session().endedAt, secondPass);
        }
        {
            // Stored on the second pass: a correction within the hour stays on it.
            SessionDialog dialog(words, page->controller(),
                                 WorkSession{1, secondPass - 20min, secondPass + 20min, 40min, {}, {}, {}});
            // The session runs from 02:10 to 02:50, both in winter time, so both buttons show from
            // the start.
            EXPECT_EQ(shown(dialog, "startPass"), language.second);
            EXPECT_EQ(shown(dialog, "endPass"), language.second);
            dialog.findChildren<QDateTimeEdit*>().at(1)->setTime({2, 20});
            EXPECT_EQ(shown(dialog, "startPass"), language.second);
            ASSERT_TRUE(save(dialog, words));
            // 02:20 on the second pass is 10 minutes before 02:30. Had the correction fallen back
            // to the first pass, the start would be an hour earlier.
            EXPECT_EQ(dialog.session().startedAt, secondPass - 10min);
            EXPECT_EQ(dialog.session().endedAt, secondPass + 20min) << "untouched";
        }
    }
}

TEST_F(HistoryPageTest, ALongNameIsCutSoTheTimesAndMenuStayInsideANarrowWindow) {
    // Far wider than the window in any usual font, so the name cannot fit without being cut.
    const QString longName = QString(u'W').repeated(200);
    await(projects.create(Project{std::nullopt, longName, std::nullopt, false}));  // id 2
    await(sessions.saveSession(WorkSession{std::nullopt, at(11), at(12), 1h, {}, 2, {}}));
    await(page->controller().load());
    page->resize(380, 600);
    // Shown and given its events, so that the layout has run and the rectangles read below are
    // those of the narrow window.
    page->show();
    QApplication::processEvents();
    const QRect inside = page->rect();
    // Each row's parts, where the list's delegate paints them, in the page's coordinates.
    QListView* view = list(*page);
    // The delegate that paints the rows also reports where their parts go, so the check follows
    // the painting.
    auto* rows = qobject_cast<SessionRowDelegate*>(view->itemDelegate());
    ASSERT_NE(rows, nullptr);
    // The parts come in the coordinates of the list's viewport; the corner is mapped to the page
    // before comparing with its bounds.
    const auto within = [&](const QRect& r) {
        return inside.contains(QRect(view->viewport()->mapTo(page.get(), r.topLeft()), r.size()));
    };
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const SessionRowDelegate::Parts parts = rows->parts(view->visualRect(index), index);
        if (index.data(HistoryListModel::namesRole).toString() == longName) {
            EXPECT_TRUE(parts.shownNames.endsWith(QChar(0x2026))) << "the name is cut with an ellipsis";
            // The cut is for display alone: the model still gives the whole name, here as the
            // tooltip.
            EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), longName);
        }
        EXPECT_TRUE(within(parts.active));
        EXPECT_TRUE(within(parts.more));
        // A row that does not open a day has no heading, and its null rectangle is left out of the
        // check.
        if (!parts.heading.isNull()) EXPECT_TRUE(within(parts.heading));
    }
    for (auto* bar : page->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->orientation() == Qt::Horizontal && bar->isVisible()) << "never scrolls sideways";

    // Its session opened for editing: the dialog fits the narrow window too, the name cut in the box.
    WorkSession session;
    // The long-named project has id 2, after "Writing", and just one session refers to it.
    for (const WorkSession& s : page->controller().sessions())
        if (s.projectId == 2) session = s;
    SessionDialog dialog(l10n, page->controller(), session);
    // Takes the size the dialog asks for itself, without showing it, so a long entry that widened
    // the box would be noticed.
    dialog.adjustSize();
    EXPECT_LE(dialog.width(), 380);
    EXPECT_EQ(dialog.findChildren<QComboBox*>().at(0)->currentText(), longName);
}

TEST_F(HistoryPageTest, AnAddedSessionIsAllActiveAndOverlapsAreMarked) {
    // Without an id the session counts as new. The 5 active and 5 idle minutes passed in are
    // replaced by the whole span, 14:30 to 16:00, as 90 active minutes.
    await(page->controller().save(WorkSession{std::nullopt, at(14, 30), at(16), 5min, 5min, {}, {}}));
    const auto all = stored();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].activeDuration, 90min);
    EXPECT_EQ(all[2].idleDuration, 0min);
    // The new session shares 14:30 to 15:00 with the stored one, and both rows carry the mark.
    EXPECT_EQ(overlapMarks(), 2);

    // Pointed at, the mark says what it means; the rest of the row, whose names it holds.
    page->resize(440, 600);
    page->show();
    QListView* view = list(*page);
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 3 && view->isVisible(); }));
    auto* delegate = qobject_cast<SessionRowDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Row 0 is the added session, the newest by its start.
    const QModelIndex marked = view->model()->index(0, 0);
    ASSERT_TRUE(marked.data(HistoryListModel::overlapsRole).toBool());
    const SessionRowDelegate::Parts parts = delegate->parts(view->visualRect(marked), marked);
    // Sends the viewport the event Qt sends when the pointer rests, at a point in the viewport's
    // coordinates, and reads the tip the list puts up in answer.
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::text();
    };
    EXPECT_EQ(tipAt(parts.overlap.center()), "Overlaps another session");
    EXPECT_EQ(tipAt(parts.span.center()), marked.data(HistoryListModel::namesRole).toString());
    // The tooltip is global to the application, so it is put away before the next test.
    QToolTip::hideText();
}

// A period larger than a page: the first rows come alone, the day totals and overlaps already
// count every session, and scrolling to the end reads the rest in order, none twice, none lost,
// past a row that cannot be read.
TEST_F(HistoryPageTest, ALongPeriodIsReadAPageAtATimeAsTheListScrollsWithTotalsOfWholeDays) {
    constexpr int kPerDay = 150;  // three days of ten-minute sessions, more than two pages
    const DateTime first = at(0) + 24h;
    // A connection past the repository, to write a row the repository itself would not produce.
    SQLite::Database raw(dir.path().toStdString(), SQLite::OPEN_READWRITE);
    for (int day = 0; day < 3; ++day)
        for (int i = 0; i < kPerDay; ++i) {
            // Five minutes long and starting every six, the sessions leave a minute between them
            // and never overlap. 150 of them take 15 hours, so each set stays within its own day.
            const DateTime start = first + 24h * day + 6min * i;
            await(sessions.saveSession(WorkSession{std::nullopt, start, start + 5min, 4min, 1min, {}, {}}));
        }
    // One overlap far from the first page, between the two oldest sessions.
    await(sessions.saveSession(WorkSession{std::nullopt, first + 1min, first + 3min, 2min, {}, {}, {}}));
    // A row no session can stand for, on the oldest day.
    raw.exec("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES (" +
             std::to_string((first + 6min * 100 + 1s).millisSinceEpochFloor()) + ", 'x', 0, 0, 0)");
    // 3 × 150 and the short overlapping session make 451. The unreadable row is not part of the
    // count.
    const int total = 3 * kPerDay + 1;

    HistoryController period(sessions, projects, tasks, clock, scheduler, first, first + 72h, std::nullopt);
    HistoryPage busy(l10n, period, [] {});
    busy.resize(480, 600);
    busy.show();
    ASSERT_TRUE(waitUntil([&] { return period.loaded(); }));
    EXPECT_EQ(period.sessions().size(), std::size_t{HistoryController::kPageSize}) << "one page, not the period";
    EXPECT_EQ(period.totalCount(), total);
    // Each day's total among the rows read so far, taken once before the scrolling starts.
    const QStringList headings = [&] {
        QStringList result;
        QListView* view = list(busy);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data(HistoryListModel::firstOfDayRole).toBool())
                result << index.data(HistoryListModel::dayTotalRole).toString();
        }
        return result;
    }();
    // The newest day whole and the middle one begun; the middle day's total counts its unread rows.
    EXPECT_EQ(headings, (QStringList{"10:00:00", "10:00:00"}));
    // The oldest day, with none of its rows read yet: 150 sessions of 4 active minutes and the
    // extra one of 2 make 602 minutes.
    EXPECT_EQ(period.dayTotal(first.localDate()), 150 * 4min + 2min);
    EXPECT_EQ(period.overlapping().size(), 2u) << "known before its rows are read";

    QScrollBar* bar = list(busy)->verticalScrollBar();
    // Each page that arrives makes the list longer and moves the end of the bar, so every poll
    // scrolls to the new maximum until nothing is left to fetch.
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return !period.canFetchMore();
    }));
    ASSERT_EQ(period.sessions().size(), std::size_t(total));
    // Strictly falling starts rule out a row read twice, and the count checked above rules out a
    // lost one.
    for (std::size_t i = 1; i < period.sessions().size(); ++i)
        EXPECT_GT(period.sessions()[i - 1].startedAt, period.sessions()[i].startedAt) << "newest first, at " << i;
    EXPECT_EQ(column(busy, HistoryListModel::overlapsRole).count(QStringLiteral("true")), 2);
}

// The keys act on the current row: Enter opens it for editing, Delete deletes it with its undo.
TEST_F(HistoryPageTest, EnterEditsTheCurrentRowAndDeleteDeletesIt) {
    QListView* view = list(*page);
    // Makes the row current before the key is sent, as the list acts on its current row.
    const auto press = [&](int row, Qt::Key key) {
        view->setCurrentIndex(view->model()->index(row, 0));
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    press(1, Qt::Key_Return);
    auto* dialog = page->findChild<SessionDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->session().startedAt, at(9)) << "the row's own session";
    // Closed unanswered, so the session stays as it was and the keys go on to the list.
    dialog->reject();
    press(0, Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return page->controller().sessions().size() == 1; }));
    // Row 0 was the 14:00 session, so the 09:00 one is what remains.
    EXPECT_EQ(spans(), std::vector<QString>{"09:00–10:00"});
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("undoButton")), nullptr);
}

}  // namespace
}  // namespace zorbel
