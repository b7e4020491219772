#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/l10n/app_localizations.h"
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
    ProjectBoardList* showList(const char* language = "en") {
        list = std::make_unique<ProjectBoardList>(true, lookupAppLocalizations(QLatin1String(language)), board,
                                                  tracking);
        list->resize(440, 600);
        list->show();
        testing::drainEvents();
        return list.get();
    }
    // The elapsed text and play button of the project or task called `owner`.
    ElapsedText* elapsedOf(const QString& owner) { return ownedBy<ElapsedText>(owner); }
    PlayButton* playOf(const QString& owner) { return ownedBy<PlayButton>(owner); }
    template <typename W> W* ownedBy(const QString& owner) {
        for (W* w : list->findChildren<W*>())
            if (w->accessibleDescription() == owner && w->isVisibleTo(list.get())) return w;
        ADD_FAILURE() << "nothing for " << owner.toStdString();
        return nullptr;
    }
    std::unique_ptr<ProjectBoardList> list;
};

TEST_F(BoardViewsTest, EmptyBoardAndEmptyProjectSayItInTheirLanguage) {
    for (const auto& [language, noProjects, noTasks] :
         {std::tuple{"en", "No projects yet", "No tasks yet"}, std::tuple{"fr", "Aucun projet", "Aucune tâche"}}) {
        await(board.load());
        showList(language);
        auto* none = list->findChild<QLabel*>(QStringLiteral("noProjects"));
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->text(), QString::fromUtf8(noProjects));
        EXPECT_TRUE(none->isVisible());

        await(board.createProject(QString::fromUtf8(language)));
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
    ASSERT_TRUE(waitUntil([&] { return board.projectToday(alpha) == 1h + 3s; }));
    tick(2s);
    check({{"Alpha", true, "01:00:05", true}, {"Write", false, "01:00:03", false}, {"Read", false, "00:00:00", false}});

    // Pressing the green button stops.
    QTest::mouseClick(playOf(QStringLiteral("Alpha")), Qt::LeftButton);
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
    EXPECT_FALSE(card->findChild<TaskRowView*>()->isVisible());

    // Another project appears: the list is rebuilt, the collapsed card stays collapsed.
    await(board.createProject(QStringLiteral("Beta")));
    ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 2; }));
    for (ProjectCard* c : list->findChildren<ProjectCard*>())
        EXPECT_EQ(c->expanded(), c->project().name == QStringLiteral("Beta")) << c->project().name.toStdString();

    // The menus: the project's lists its two entries, the task's deletes the task.
    auto* alphaMenu = ownedBy<MoreMenu>(QStringLiteral("Alpha"));
    ASSERT_TRUE(alphaMenu);
    EXPECT_EQ(alphaMenu->openMenu(), nullptr);
    QTest::mouseClick(alphaMenu, Qt::LeftButton);
    ASSERT_NE(alphaMenu->openMenu(), nullptr);
    QStringList labels;
    for (QAction* a : alphaMenu->openMenu()->actions()) labels << a->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Add task"), QStringLiteral("Delete")}));
    EXPECT_EQ(alphaMenu->accessibleName(), QStringLiteral("More actions for Alpha"));
    alphaMenu->openMenu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return board.projects().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return list->findChildren<ProjectCard*>().size() == 1; }));
    EXPECT_EQ(list->findChild<ProjectCard*>()->project().name, QStringLiteral("Beta"));
}

TEST_F(BoardViewsTest, LongAndUnusualNamesStayOnOneElidedLineWithTheFullNameInTheTooltip) {
    const QString longName = QString(500, u'W');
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
        ASSERT_TRUE(waitUntil([&] { return (dialog = host.findChild<SingleFieldDialog*>()) && dialog->isVisible(); }));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Projects"));
        EXPECT_EQ(dialog->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("Project name"));
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>());
        c.act(*dialog);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        if (c.expected) {
            EXPECT_EQ(submitted, std::vector<QString>{*c.expected});
        } else {
            EXPECT_TRUE(submitted.empty());
        }
        ASSERT_TRUE(waitUntil([&] { return host.findChild<SingleFieldDialog*>() == nullptr; }));
    }
}

}  // namespace
}  // namespace zorbel
