/*
 * Drives the board's widgets over the fixture's controllers and stores, and checks what a user
 * sees: names, times, play and stop, folding, menus, filtering, and which cards get built as the
 * view scrolls. Typically a test changes data through a controller or store, awaits that, shows a
 * ProjectBoardList in `list`, and reads its child widgets back. The widgets follow the data only
 * once events have run, so tests drain events or wait on a condition before they look. A change
 * can rebuild the cards, so pointers to them are fetched again after it.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/preferences_store.h"
#include "core/widgets/elided_label.h"
#include "features/projects/presentation/elapsed_text.h"
#include "features/projects/presentation/more_menu.h"
#include "features/projects/presentation/play_button.h"
#include "features/projects/presentation/project_board_list.h"
#include "features/projects/presentation/project_card.h"
#include "features/projects/presentation/single_field_dialog.h"
#include "features/projects/presentation/task_row_view.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::waitUntil;

// The board's views over the real controllers, on the offscreen platform.
class BoardViewsTest : public testing::BoardFixture {
protected:
    // The old list is destroyed only when the new one is assigned, so both exist for a moment, and
    // widget pointers taken from the old one dangle afterwards. Draining events lets the layout
    // settle before the caller looks.
    ProjectBoardList* showList(const char* language = "en") {
        list = std::make_unique<ProjectBoardList>(true, lookupAppLocalizations(QLatin1String(language)), board,
                                                  tracking);
        list->resize(440, 600);
        list->show();
        testing::drainEvents();
        return list.get();
    }
    // 150 projects of 4 tasks on the board's own page: far more than it builds at once.
    void showLargeBoard() {
        // Writes straight to the store instead of through the controller. The first load below is
        // needed to learn the ids the store gave the projects; the second brings in the tasks
        // created under them.
        for (int p = 0; p < 150; ++p)
            await(projectStore.create(Project{std::nullopt, QStringLiteral("Project %1").arg(p), std::nullopt, false}));
        await(board.load());
        for (const Project& project : board.projects())
            for (int t = 0; t < 4; ++t)
                await(taskStore.create(
                    Task{std::nullopt, *project.id, QStringLiteral("%1 task %2").arg(project.name).arg(t), false}));
        await(board.load());
        // Unlike showList, this leaves the events undrained: the caller does that once it has
        // prepared the window.
        list = std::make_unique<ProjectBoardList>(false, lookupAppLocalizations(QStringLiteral("en")), board, tracking);
        list->resize(440, 600);
        list->show();
    }
    // The elapsed text and play button of the project or task called `owner`.
    ElapsedText* elapsedOf(const QString& owner) { return ownedBy<ElapsedText>(owner); }
    PlayButton* playOf(const QString& owner) { return ownedBy<PlayButton>(owner); }
    // Matches on the accessible description, which these widgets fill with the name of their
    // project or task, and returns the first hit, so names must be unique within a test.
    // isVisibleTo ignores scrolling: a built widget outside the view still counts, one in a folded
    // card does not. ADD_FAILURE does not stop the test, so a caller has to check for null before
    // using the result.
    template <typename W> W* ownedBy(const QString& owner) {
        for (W* w : list->findChildren<W*>())
            if (w->accessibleDescription() == owner && w->isVisibleTo(list.get())) return w;
        ADD_FAILURE() << "nothing for " << owner.toStdString();
        return nullptr;
    }
    std::unique_ptr<ProjectBoardList> list;
};

TEST_F(BoardViewsTest, EmptyBoardAndEmptyProjectSayItInTheirLanguage) {
    // The second round uses the same board, so each round has to end with its only project deleted
    // for "No projects" to be true again.
    for (const auto& [language, noProjects, noTasks] :
         {std::tuple{"en", "No projects yet", "No tasks yet"}, std::tuple{"fr", "Aucun projet", "Aucune tâche"}}) {
        await(board.load());
        showList(language);
        auto* none = list->findChild<QLabel*>(QStringLiteral("noProjects"));
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->text(), QString::fromUtf8(noProjects));
        EXPECT_TRUE(none->isVisible());

        await(board.createProject(QString::fromUtf8(language)));
        // The card is built after createProject has finished, so its label can only be looked up
        // once the card is there.
        ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 1; }));
        auto* noTasksLabel = list->findChild<QLabel*>(QStringLiteral("noTasks"));
        ASSERT_NE(noTasksLabel, nullptr);
        EXPECT_EQ(noTasksLabel->text(), QString::fromUtf8(noTasks));
        EXPECT_TRUE(noTasksLabel->isVisible());
        await(board.deleteProject(board.projects().front()));
    }
}

TEST_F(BoardViewsTest, OnlyTheTrackedTargetsTimesAreGreenAndGrow) {
    await(board.createProject(QStringLiteral("Alpha")));
    await(board.createProject(QStringLiteral("Beta")));
    const std::int64_t alpha = idOf(QStringLiteral("Alpha"));
    await(board.createTask(alpha, QStringLiteral("Write")));
    await(board.createTask(alpha, QStringLiteral("Read")));
    const std::int64_t write = *taskNamed(alpha, QStringLiteral("Write")).id;
    // An hour already on record makes the later texts prove that saved and running time are added:
    // 1 h and 3 s must read 01:00:03, for the task and for the project that holds it.
    save(testing::local(14, 9), 1h, alpha, write);
    await(board.refreshToday());
    showList();
    EXPECT_EQ(elapsedOf(QStringLiteral("Write"))->text(), QStringLiteral("01:00:00"));
    EXPECT_EQ(elapsedOf(QStringLiteral("Alpha"))->text(), QStringLiteral("01:00:00"));

    // A task: its row and its project's header are green and grow; only its button shows stop.
    await(board.playTask(alpha, write));
    tick(3s);
    struct Expect {
        const char* owner;
        bool green;
        const char* text;
        bool stop;
    };
    // ASSERT_TRUE returns from this lambda only, so after a missing widget the test itself goes on
    // with its next step.
    const auto check = [&](std::initializer_list<Expect> cases) {
        for (const Expect& e : cases) {
            SCOPED_TRACE(e.owner);
            ElapsedText* elapsed = elapsedOf(QString::fromUtf8(e.owner));
            PlayButton* play = playOf(QString::fromUtf8(e.owner));
            ASSERT_TRUE(elapsed && play);
            EXPECT_EQ(elapsed->tracked(), e.green);
            EXPECT_EQ(elapsed->text(), QString::fromUtf8(e.text));
            EXPECT_EQ(play->showsStop(), e.stop);
            EXPECT_EQ(play->toolTip(), e.stop ? QStringLiteral("Stop") : QStringLiteral("Start tracking"));
            EXPECT_EQ(play->accessibleName(), play->toolTip());
        }
    };
    check({{"Write", true, "01:00:03", true},
           {"Alpha", true, "01:00:03", false},
           {"Read", false, "00:00:00", false},
           {"Beta", false, "00:00:00", false}});

    // The project itself: its tasks stay plain.
    QTest::mouseClick(playOf(QStringLiteral("Alpha")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracking.isTrackingTarget(alpha, std::nullopt); }));
    // The switch has to settle before the clock moves again. The task's 3 s are then part of
    // Alpha's total, 1 h + 3 s, and the next 2 s belong to the project alone: Alpha reaches
    // 01:00:05 while Write stays at 01:00:03.
    ASSERT_TRUE(waitUntil([&] { return board.projectToday(alpha) == 1h + 3s; }));
    tick(2s);
    check({{"Alpha", true, "01:00:05", true}, {"Write", false, "01:00:03", false}, {"Read", false, "00:00:00", false}});

    // Pressing the green button stops.
    QTest::mouseClick(playOf(QStringLiteral("Alpha")), Qt::LeftButton);
    // The status alone is not enough to wait for: the last 2 s must also have reached the day's
    // total, 1 h + 5 s, before the texts are compared.
    ASSERT_TRUE(waitUntil(
        [&] { return tracking.status() == TrackingStatus::stopped && board.projectToday(alpha) == 1h + 5s; }));
    check({{"Alpha", false, "01:00:05", false}, {"Write", false, "01:00:03", false}});
}

TEST_F(BoardViewsTest, CardsCollapseKeepTheirStateAndMenusAct) {
    await(board.createProject(QStringLiteral("Alpha")));
    const std::int64_t alpha = idOf(QStringLiteral("Alpha"));
    await(board.createTask(alpha, QStringLiteral("Write")));
    showList();
    auto* card = list->findChild<ProjectCard*>();
    ASSERT_TRUE(card && card->expanded()) << "cards start expanded";
    auto* expand = card->findChild<QToolButton*>(QStringLiteral("expandButton"));
    EXPECT_TRUE(expand->isChecked());
    QTest::mouseClick(expand, Qt::LeftButton);
    EXPECT_FALSE(card->expanded());
    EXPECT_FALSE(expand->isChecked());
    // The row is dereferenced right after the lookup, so a folded card must keep its rows as
    // children and merely hide them.
    EXPECT_FALSE(card->findChild<TaskRowView*>()->isVisible());

    // Another project appears: the list is rebuilt, the collapsed card stays collapsed.
    await(board.createProject(QStringLiteral("Beta")));
    ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 2; }));
    // The cards are looked up anew because `card` and `expand` may have gone with the rebuild.
    // Only Beta, which is new, may be expanded; Alpha has to carry its folded state over.
    for (ProjectCard* c : list->findChildren<ProjectCard*>())
        EXPECT_EQ(c->expanded(), c->project().name == QStringLiteral("Beta")) << c->project().name.toStdString();

    // The menus: the project's lists its two entries, the task's deletes the task.
    auto* alphaMenu = ownedBy<MoreMenu>(QStringLiteral("Alpha"));
    ASSERT_TRUE(alphaMenu);
    // The menu exists only while open, so null here shows that the click below is what creates it.
    EXPECT_EQ(alphaMenu->openMenu(), nullptr);
    QTest::mouseClick(alphaMenu, Qt::LeftButton);
    ASSERT_NE(alphaMenu->openMenu(), nullptr);
    QStringList labels;
    for (QAction* a : alphaMenu->openMenu()->actions()) labels << a->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Add task"), QStringLiteral("Delete")}));
    EXPECT_EQ(alphaMenu->accessibleName(), QStringLiteral("More actions for Alpha"));
    // Index 1 is "Delete", as the label check above has fixed the order. No question is answered
    // here, so the entry has to delete at once.
    alphaMenu->openMenu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return board.projects().size() == 1; }));
    // The controller's data shrinks first and the cards follow, hence a wait for each.
    ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 1; }));
    EXPECT_EQ(list->findChild<ProjectCard*>()->project().name, QStringLiteral("Beta"));
}

TEST_F(BoardViewsTest, LongAndUnusualNamesStayOnOneElidedLineWithTheFullNameInTheTooltip) {
    // 500 wide letters cannot fit in a list 440 pixels wide, so the label has to elide.
    const QString longName = QString(500, u'W');
    // Right-to-left letters, quotes and an emoji, which takes two UTF-16 units, must come through
    // whole in the tooltip and the accessible name.
    const QString rtl = QStringLiteral("\u05e9\u05dc\u05d5\u05dd, \"\u05e2\u05d5\u05dc\u05dd\" 🚀");
    await(board.createProject(longName));
    await(board.createProject(rtl));
    showList();
    for (ElidedLabel* name : list->findChildren<ElidedLabel*>()) {
        SCOPED_TRACE(name->fullText().left(20).toStdString());
        EXPECT_LE(name->width(), list->width());
        EXPECT_EQ(name->toolTip(), name->fullText());
        EXPECT_EQ(name->accessibleName(), name->fullText());
        EXPECT_LE(name->height(), 2 * name->fontMetrics().height()) << "one line";
    }
    for (ProjectCard* card : list->findChildren<ProjectCard*>()) {
        // A label that claimed the width of its full text would widen the card past the list and
        // push its buttons out of reach.
        EXPECT_LE(card->width(), list->width());
        EXPECT_TRUE(card->findChild<PlayButton*>()->isVisible()) << "the buttons stay in view";
    }
}

TEST_F(BoardViewsTest, TheNameDialogSubmitsOnlyWhatIsConfirmed) {
    QWidget host;
    host.resize(400, 300);
    host.show();
    std::vector<QString> submitted;
    struct Case {
        const char* name;
        std::function<void(SingleFieldDialog&)> act;
        // nullopt means that the submit callback must not run at all, which differs from
        // submitting an empty text.
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"Enter in the field",
         [](SingleFieldDialog& d) {
             QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("Alpha"));
             QTest::keyClick(d.findChild<QLineEdit*>(), Qt::Key_Return);
         },
         QStringLiteral("Alpha")},
        {"confirm button",
         [](SingleFieldDialog& d) {
             // Blank text is handed on exactly as typed: the dialog neither trims nor refuses it,
             // so whoever receives the name has to deal with that.
             QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("  "));
             QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
         },
         QStringLiteral("  ")},
        {"cancel button",
         [](SingleFieldDialog& d) {
             QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("Beta"));
             QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
         },
         std::nullopt},
        {"Escape",
         [](SingleFieldDialog& d) {
             QTest::keyClicks(d.findChild<QLineEdit*>(), QStringLiteral("Gamma"));
             QTest::keyClick(d.findChild<QLineEdit*>(), Qt::Key_Escape);
         },
         std::nullopt},
        {"closed", [](SingleFieldDialog& d) { d.close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        submitted.clear();
        bool done = false;
        // A coroutine lambda keeps its captures in the closure object, not in the coroutine's
        // frame, so `run` needs a name and must outlive the task. `task` in turn is held while the
        // coroutine waits for the dialog's answer.
        auto run = [&]() -> QCoro::Task<void> {
            co_await showSingleFieldDialog(
                host, QStringLiteral("Cancel"), QStringLiteral("Add"), QStringLiteral("Project name"),
                [&](QString text) -> QCoro::Task<void> {
                    submitted.push_back(text);
                    co_return;
                },
                QStringLiteral("Projects"));
            done = true;
        };
        auto task = run();
        SingleFieldDialog* dialog = nullptr;
        // The call hands out no pointer to the dialog and finishes only once it is answered, so
        // the test finds it as a child of the host.
        ASSERT_TRUE(waitUntil([&] { return (dialog = host.findChild<SingleFieldDialog*>()) && dialog->isVisible(); }));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Projects"));
        EXPECT_EQ(dialog->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("Project name"));
        // QWidget::focusWidget names the child that would have the focus in this window, so the
        // check also holds when the window is not the active one.
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>());
        c.act(*dialog);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        if (c.expected) {
            EXPECT_EQ(submitted, std::vector<QString>{*c.expected});
        } else {
            EXPECT_TRUE(submitted.empty());
        }
        // The answered dialog must be gone before the next case starts, or findChild could return
        // it in place of the new one.
        ASSERT_TRUE(waitUntil([&] { return host.findChild<SingleFieldDialog*>() == nullptr; }));
    }
}

TEST_F(BoardViewsTest, ALargeBoardBuildsOnlyTheCardsNearTheViewAndFollowsTheScrollAndTheRunningRow) {
    showLargeBoard();
    testing::drainEvents();
    auto* scroll = list->findChild<QScrollArea*>(QStringLiteral("boardScroll"));
    ASSERT_NE(scroll, nullptr);
    const auto cardNames = [&] {
        QStringList names;
        for (ProjectCard* card : list->findChildren<ProjectCard*>())
            if (card->isVisibleTo(list.get())) names << card->project().name;
        return names;
    };
    // The cards a screen reader can reach right away, each with its name; far fewer than 150.
    QStringList names = cardNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Project 0"))) << names.join(u',').toStdString();
    // A view 600 pixels high needs only a handful of cards, so a bound of 20 fails as soon as
    // building stops following the view.
    EXPECT_LT(names.size(), 20);
    // The board is as tall as all its cards: the scroll bar reaches the last one.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 150 * 40);

    // Scrolled to the end: the last cards are built, the first ones gone.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    testing::drainEvents();
    names = cardNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Project 149"))) << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Project 0")));
    EXPECT_LT(names.size(), 40);
    // Every built card is where the scroll shows it: the last one ends at the bottom of the view.
    ProjectCard* last = nullptr;
    for (ProjectCard* card : list->findChildren<ProjectCard*>())
        if (card->project().name == QStringLiteral("Project 149")) last = card;
    ASSERT_NE(last, nullptr);
    // Mapped into the viewport's coordinates, so contains() asks for the whole card in view, not
    // just its top edge. A wrong height for the cards that are not built would show here as a last
    // card cut off or out of place.
    const QRect lastInView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(lastInView)) << lastInView.y() << " " << lastInView.height();

    // Tracking started elsewhere (the tray, the command line) on a task of a card out of view.
    const Project& target = board.projects()[40];
    // Names sort by the value of their numbers, so index 40 is "Project 40" and index 3 its
    // "Project 40 task 3", far from the end where the view now stands. The task is a copy because
    // its name is read again after the await.
    const Task task = board.tasksOf(*target.id)[3];
    await(tracking.playTarget(*target.id, task.id));
    testing::drainEvents();
    // playOf finds only widgets that exist, so a result shows that the list built the card by
    // itself; the rectangle below shows that it also scrolled to it.
    PlayButton* play = playOf(task.name);
    ASSERT_NE(play, nullptr);
    const QRect playInView(play->mapTo(scroll->viewport(), QPoint(0, 0)), play->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(playInView)) << playInView.y();
    EXPECT_TRUE(play->showsStop());
}

TEST_F(BoardViewsTest, TheFocusedCardOfALargeBoardOutlivesScrollingAway) {
    showLargeBoard();
    // hasFocus() is true only in the active window, so without this the focus checks below would
    // fail whatever the list did.
    list->activateWindow();
    testing::drainEvents();
    auto* scroll = list->findChild<QScrollArea*>(QStringLiteral("boardScroll"));
    ASSERT_NE(scroll, nullptr);
    // Counts instead of searching, because a kept card and a newly built one for the same project
    // would give 2, which a plain lookup would miss.
    const auto cardsOf = [&](const QString& name) {
        int n = 0;
        for (ProjectCard* card : list->findChildren<ProjectCard*>())
            if (card->project().name == name && card->isVisibleTo(list.get())) ++n;
        return n;
    };

    // A QPointer turns null when its widget is deleted, which tells a destroyed button from one
    // that is merely out of view.
    QPointer<PlayButton> focused = playOf(QStringLiteral("Project 1 task 2"));
    ASSERT_NE(focused, nullptr);
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus());
    // The wheel takes the view far away, by steps and at once: the card that holds the keyboard stays.
    for (int step = 0; step < 5; ++step) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 600);
        // Events are drained after each 600 pixel step so that the list updates its cards five
        // times over; otherwise the steps would merge into a single jump.
        testing::drainEvents();
    }
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    testing::drainEvents();
    ASSERT_FALSE(focused.isNull());
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_TRUE(cardsOf(QStringLiteral("Project 149")) == 1);

    // Back at the top, it is the card shown there, once, still focused, and Tab goes on in it.
    scroll->verticalScrollBar()->setValue(0);
    testing::drainEvents();
    ASSERT_FALSE(focused.isNull());
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(cardsOf(QStringLiteral("Project 1")), 1);
    EXPECT_TRUE(focused->isVisibleTo(list.get()));
    const QRect inView(focused->mapTo(scroll->viewport(), QPoint(0, 0)), focused->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << inView.y();
    QTest::keyClick(focused.data(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    // The widgets of a row share their task's name as description, so a match shows that Tab went
    // on from the kept card and did not start over elsewhere in the window.
    EXPECT_EQ(next->accessibleDescription(), QStringLiteral("Project 1 task 2"))
        << next->accessibleName().toStdString();

    // Once the keyboard is elsewhere, a card out of view goes as the others do.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    testing::drainEvents();
    // The view is already far away and does not move again, so the loss of focus itself has to
    // release the card; a list that tidies up only on scrolling would fail here.
    list->findChild<QLineEdit*>(QStringLiteral("boardFilter"))->setFocus();
    testing::drainEvents();
    EXPECT_EQ(cardsOf(QStringLiteral("Project 1")), 0);
}

// Counts the task rows shown anywhere, each polished as it first shows.
class TaskRowCounter : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget. ChildPolished
    // reaches the parent when the child is fully constructed; at ChildAdded the child may still be
    // a bare QObject or QWidget, and the cast to TaskRowView would fail. The result of the base
    // class lets the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            if (auto* row = qobject_cast<TaskRowView*>(static_cast<QChildEvent*>(event)->child())) _seen.insert(row);
        }
        return QObject::eventFilter(watched, event);
    }
    int rows() const { return int(_seen.size()); }

private:
    // A set, so that a row polished more than once counts once. Only its size is read, so a row
    // deleted in the meantime still counts as built.
    QSet<QObject*> _seen;
};

// At start-up the projects come before their tasks: the cards then built are a header tall, and
// once the tasks come only the cards near the view build their rows.
TEST_F(BoardViewsTest, WhenTheTasksComeOnlyTheCardsNearTheViewBuildTheirRows) {
    for (int p = 0; p < 60; ++p)
        await(projectStore.create(Project{std::nullopt, QStringLiteral("Project %1").arg(p), std::nullopt, false}));
    // The ids come from the store, since no controller has been loaded yet. With 20 tasks for each
    // of 60 projects, building everything would make 1200 rows.
    for (const Project& project : await(projectStore.activeProjects()))
        for (int t = 0; t < 20; ++t)
            await(taskStore.create(Task{std::nullopt, *project.id, QStringLiteral("Task %1").arg(t), false}));
    // A board that has never loaded, as at start-up.
    ProjectBoardController starting{projectStore, taskStore, sessions, tracking, clock, scheduler};
    // Declared after `starting`, so that it is destroyed first: the list refers to that
    // controller.
    ProjectBoardList shown(false, lookupAppLocalizations(QStringLiteral("en")), starting, tracking);
    shown.resize(440, 600);
    shown.show();
    testing::drainEvents();
    TaskRowCounter counter;
    // Installed right before the load, so the counter sees only rows that the arriving data
    // causes.
    qApp->installEventFilter(&counter);
    await(starting.load());
    testing::drainEvents();
    qApp->removeEventFilter(&counter);
    // The view shows one card of twenty rows and a part of the next.
    EXPECT_GT(counter.rows(), 0);
    // Three cards of 20 rows make 60 out of 1200, which leaves some room around the two cards in
    // view.
    EXPECT_LE(counter.rows(), 3 * 20);
}

TEST_F(BoardViewsTest, FoldedCardsStayFoldedAfterARestart) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("preferences.ini"));
    {
        PreferencesStore preferences(file);
        board.rememberExpandedIn(preferences);
        await(board.createProject(QStringLiteral("Alpha")));
        await(board.createProject(QStringLiteral("Beta")));
        showList();
        for (ProjectCard* card : list->findChildren<ProjectCard*>())
            if (card->project().name == QStringLiteral("Alpha"))
                QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("expandButton")), Qt::LeftButton);
        // Destroyed here and not by the next showList, which builds the new list before it drops
        // the old one: the second run must take its state from the file, not from widgets still
        // around.
        list.reset();
    }
    // The next run reads the file again, before its first board is built.
    PreferencesStore again(file);
    // Only folded projects are stored, here as the digits of a single id. Beta is absent because
    // expanded is the default.
    EXPECT_EQ(again.getString(QString::fromLatin1(ProjectBoardController::kCollapsedKey)),
              QString::number(idOf(QStringLiteral("Alpha"))));
    board.rememberExpandedIn(again);
    showList();
    ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 2; }));
    for (ProjectCard* card : list->findChildren<ProjectCard*>())
        EXPECT_EQ(card->expanded(), card->project().name == QStringLiteral("Beta"))
            << card->project().name.toStdString();

    // Opened again, it is opened at the next start too.
    for (ProjectCard* card : list->findChildren<ProjectCard*>())
        if (card->project().name == QStringLiteral("Alpha"))
            QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("expandButton")), Qt::LeftButton);
    // With no card folded the value is empty again. It is read at once through another store on
    // the same path, so the click itself must have saved the change.
    EXPECT_EQ(PreferencesStore(file).getString(QString::fromLatin1(ProjectBoardController::kCollapsedKey)), QString());
}

TEST_F(BoardViewsTest, NamesSortWithTheirNumbersByValue) {
    // Created out of order, so that the order of creation cannot pass for sorting.
    for (const char* name : {"Task 10", "task 2", "Task 1", "Écrire", "Admin"})
        await(board.createProject(QString::fromUtf8(name)));
    QStringList order;
    for (const Project& p : board.projects()) order << p.name;
    // Comparing character codes would give Admin, Task 1, Task 10, task 2, Écrire. The expected
    // order ignores case, files É under E and takes 2 as less than 10.
    EXPECT_EQ(order, (QStringList{"Admin", "Écrire", "Task 1", "task 2", "Task 10"}));
    const std::int64_t admin = idOf(QStringLiteral("Admin"));
    for (const char* name : {"Step 10", "Step 9", "Step 1"}) await(board.createTask(admin, QString::fromUtf8(name)));
    QStringList tasks;
    for (const Task& t : board.tasksOf(admin)) tasks << t.name;
    // Tasks follow the same rule: compared as plain text, "Step 10" would come before "Step 9".
    EXPECT_EQ(tasks, (QStringList{"Step 1", "Step 9", "Step 10"}));
}

TEST_F(BoardViewsTest, PastTenProjectsAFilterFindsProjectsAndTasksWhateverTheirCaseAndAccents) {
    for (const auto& [language, placeholder, noMatch] :
         {std::tuple{"en", "Filter projects and tasks", "No project or task matches “nothing here”"},
          std::tuple{"fr", "Filtrer les projets et les tâches",
                     "Aucun projet ni tâche ne correspond à «\u00A0nothing here\u00A0»"}}) {
        SCOPED_TRACE(language);
        // Exactly ten projects, the largest board that shows no filter. Both languages share one
        // board, so each round deletes all its projects at the end.
        for (int p = 0; p < 10; ++p) await(board.createProject(QStringLiteral("Client %1").arg(p)));
        showList(language);
        auto* filter = list->findChild<QLineEdit*>(QStringLiteral("boardFilter"));
        ASSERT_NE(filter, nullptr);
        EXPECT_FALSE(filter->isVisible()) << "ten projects need no filter";

        await(board.createProject(QStringLiteral("Été")));
        await(board.createTask(idOf(QStringLiteral("Client 3")), QStringLiteral("Café menu")));
        await(board.createTask(idOf(QStringLiteral("Client 3")), QStringLiteral("Invoice")));
        // The eleventh project brings the filter up. The pointer taken earlier is still used, so
        // the field has to outlive any rebuilding of the cards.
        ASSERT_TRUE(waitUntil([&] { return filter->isVisible(); }));
        EXPECT_EQ(filter->placeholderText(), QString::fromUtf8(placeholder));
        EXPECT_EQ(filter->accessibleName(), QString::fromUtf8(placeholder));

        // Ctrl+F puts the keyboard in it.
        list->activateWindow();
        QTest::keySequence(list.get(), QKeySequence::Find);
        EXPECT_TRUE(filter->hasFocus());

        // Lists the visible cards first and the visible rows after them, so an expected list names
        // projects before tasks.
        const auto shown = [&] {
            QStringList names;
            for (ProjectCard* card : list->findChildren<ProjectCard*>())
                if (card->isVisibleTo(list.get())) names << card->project().name;
            for (TaskRowView* row : list->findChildren<TaskRowView*>())
                if (row->isVisibleTo(list.get())) names << row->task().name;
            return names;
        };
        struct Case {
            const char* typed;
            QStringList expected;
        };
        // "ETE" finds "Été" with case and accents set aside. " cafe " is trimmed and matches a
        // task, which brings its project along while the sibling "Invoice" stays hidden. "client
        // 1" finds a single card because the names end at "Client 9", and that card has no tasks
        // to list.
        for (const Case& c : {Case{"ETE", {"Été"}}, Case{" cafe ", {"Client 3", "Café menu"}},
                              Case{"client 1", {"Client 1"}}, Case{"nothing here", {}}}) {
            SCOPED_TRACE(c.typed);
            filter->setText(QString::fromUtf8(c.typed));
            testing::drainEvents();
            EXPECT_EQ(shown(), c.expected);
            // An empty board says why, on screen and to a screen reader in the field.
            auto* none = list->findChild<QLabel*>(QStringLiteral("noBoardMatch"));
            if (c.expected.isEmpty()) {
                ASSERT_NE(none, nullptr);
                EXPECT_TRUE(none->isVisible());
                EXPECT_EQ(none->text(), QString::fromUtf8(noMatch));
                EXPECT_EQ(filter->accessibleDescription(), QString::fromUtf8(noMatch));
            } else {
                // Both states are fine: the label may not have been created yet, or may be left
                // over from an earlier search and hidden.
                EXPECT_TRUE(none == nullptr || !none->isVisible());
                // The description has to be cleared as well, or a screen reader would go on
                // announcing a failed search.
                EXPECT_EQ(filter->accessibleDescription(), QString());
            }
        }
        // What was typed is cut to fit a narrow window; the tooltip holds all of it.
        const QString longTyped = QString(60, u'x');
        filter->setText(longTyped);
        testing::drainEvents();
        auto* none = list->findChild<QLabel*>(QStringLiteral("noBoardMatch"));
        ASSERT_NE(none, nullptr);
        EXPECT_FALSE(none->text().contains(longTyped));
        EXPECT_TRUE(none->toolTip().contains(longTyped));
        EXPECT_TRUE(none->accessibleName().contains(longTyped));
        // A minimum width of at most 380 pixels fits the 440 pixel list, so a long search text
        // cannot force the window wider.
        EXPECT_LE(none->minimumSizeHint().width(), 380);
        filter->clear();
        testing::drainEvents();
        // "Client 0" to "Client 9" and "Été" make eleven: clearing the field must bring every card
        // back.
        EXPECT_EQ(list->findChildren<ProjectCard*>().size(), 11);
        while (!board.projects().empty()) await(board.deleteProject(board.projects().front()));
    }
}

}  // namespace
}  // namespace zorbel
