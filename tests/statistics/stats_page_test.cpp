/*
 * Drives the statistics screen end to end: real widgets, controllers and repositories over a
 * temporary SQLite database, with the clock, the retry timer and the file dialogs replaced by test
 * doubles. The fixture seeds two projects and three sessions, and the expected figures derive from
 * them. A test usually adds its own rows, calls open(), waits with settle() for the main figures,
 * then clicks or types and compares labels and accessible texts. The heatmap and the project list
 * are waited for separately. Foreign lock holders and a folder without room provoke the failure
 * paths.
 */
#include <cstdlib>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/retry_once.h"
#include "core/widgets/load_error_view.h"
#include "data_test_support.h"
#include "features/projects/application/projects_controller.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/statistics/data/breakdown_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "features/statistics/presentation/breakdown_list.h"
#include "features/statistics/presentation/breakdown_panel.h"
#include "features/statistics/presentation/heatmap_card.h"
#include "features/statistics/presentation/project_filter.h"
#include "features/statistics/presentation/project_filter_popup.h"
#include "features/statistics/presentation/stat_card.h"
#include "features/statistics/presentation/stats_chart.h"
#include "features/statistics/presentation/stats_controller.h"
#include "features/statistics/presentation/stats_page.h"
#include "manual_time.h"
#include "no_room_folder.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using testing::await;
using testing::waitUntil;

// Expected labels are written out for this date: its week runs from Monday 14 to Sunday 20
// December, and the day before is Tuesday the 15th. Moving it means rewriting them.
constexpr LocalDate kToday{2026, 12, 16};  // a Wednesday

// The screen over a real database, as the registry would build it.
class StatsPageTest : public ::testing::Test {
protected:
    // Leaves 02:30:00 for today (90 minutes of writing, 60 of admin) and 05:30:00 in all with
    // yesterday's three hours. Most expected totals, shares and heatmap texts below are sums of
    // these three sessions.
    void SetUp() override {
        // Local hours and day limits depend on the zone, so a run under another one stops here: a
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
        await(_projectRepository.create(
            Project{std::nullopt, QStringLiteral("Research & writing"), std::nullopt, false}));
        await(_projectRepository.create(Project{std::nullopt, QStringLiteral("Admin"), std::nullopt, false}));
        const auto projects = await(_projectRepository.activeProjects());
        // Admin comes first although it was created second: the ids are picked by position in the
        // returned list, so a change in that order would swap the two projects in every test.
        _admin = *projects.at(0).id;
        _writing = *projects.at(1).id;
        save(DateTime::fromLocal(kToday, 14, 10), minutes(90), _writing);
        save(DateTime::fromLocal(kToday, 9, 0), minutes(60), _admin);
        save(DateTime::fromLocal(kToday.addDays(-1), 10, 0), hours(3), _writing);
    }
    // Waits for the write to finish, so the row is in the database before the next statement runs.
    void save(DateTime start, Duration active, std::int64_t project) {
        WorkSession s;
        s.startedAt = start;
        s.activeDuration = active;
        s.projectId = project;
        await(_sessions.saveSession(s));
    }
    // A task of the writing project whose name needs quoting in CSV, with half an hour on it today.
    void addDraftTask() {
        // Written straight to the table with a fixed id, which lets the session below name its
        // task without reading the id back. Today then totals 03:00:00, two hours of it writing:
        // 90 minutes without a task and 30 on this one.
        await(_db.execute(QStringLiteral("INSERT INTO tasks (id, project_id, name, archived, created_at) "
                                         "VALUES (500, ?, 'Draft, \"v2\"', 0, 0);"),
                          {SqlValue{_writing}}));
        WorkSession s;
        s.startedAt = DateTime::fromLocal(kToday, 11, 0);
        s.activeDuration = minutes(30);
        s.projectId = _writing;
        s.taskId = 500;
        await(_sessions.saveSession(s));
    }
    // Name and figures of each row of the time-per-project panel, in order.
    // The list's rows as a screen reader that starts now reads them. Without an accessibility
    // bridge Qt does not tell its cached rows of a reload, so the cached ones are dropped first.
    static QAccessibleInterface* freshAccessible(QObject* object) {
        // Dropping the cached interface invalidates pointers obtained from an earlier call for the
        // same object, so fetch the list again rather than keep one across calls.
        if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        return QAccessible::queryAccessibleInterface(object);
    }
    // As assistive technology reads them.
    QStringList breakdownRows() const {
        // One string per row, "name | description", so that a whole panel can be compared with a
        // single list, order included.
        QStringList rows;
        QAccessibleInterface* list = freshAccessible(child<BreakdownList>("breakdownList"));
        for (int i = 0; i < list->childCount(); ++i) {
            rows << list->child(i)->text(QAccessible::Name) + QStringLiteral(" | ") +
                        list->child(i)->text(QAccessible::Description);
        }
        return rows;
    }
    void clickBreakdownRow(int row) const {
        // The click goes to the viewport at the centre of the row's rectangle, so the row has to
        // be scrolled into view for it to land.
        auto* list = child<BreakdownList>("breakdownList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // The filter's list opened as a click does.
    ProjectFilterPopup* openFilter() const {
        auto* filter = child<ProjectFilter>("projectFilter");
        QTest::mouseClick(filter, Qt::LeftButton);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(waitUntil([&] { return filter->popup()->isVisible(); }));
        return filter->popup();
    }
    // Reads the entries through accessibility and marks the checked one, so a comparison covers
    // the names, their order and the current choice together.
    static QStringList choices(const ProjectFilterPopup& popup) {
        QStringList names;
        QAccessibleInterface* list = freshAccessible(popup.list());
        for (int i = 0; i < list->childCount(); ++i) {
            names << list->child(i)->text(QAccessible::Name) +
                         (list->child(i)->state().checked ? QStringLiteral(" (checked)") : QString());
        }
        return names;
    }
    static void clickChoice(const ProjectFilterPopup& popup, int row) {
        QListView* list = popup.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // Builds controllers and page afresh in the given language. The page is shown before onInit()
    // starts the loads, which lets a test look at the state before any figure has arrived. Rows
    // and clock changes meant for the first load must therefore be in place before the call.
    void open(const QString& language) {
        _l10n = &lookupAppLocalizations(language);
        _controller = std::make_unique<StatsController>(GetPeriodStats(_stats), GetPeriodBreakdown(_breakdown),
                                                        GetDailyActivity(_stats), _clock, _scheduler);
        _projects = std::make_unique<ProjectsController>(_projectRepository);
        _page = std::make_unique<StatsPage>(*_l10n, *_controller, *_projects, _dialogs, [this] { ++_backs; });
        _page->resize(700, 760);
        _page->show();
        _controller->onInit();
        _projects->onInit();
    }
    // Finds a widget below the page by object name and type. A miss is recorded as a failure
    // carrying the name, and null is returned.
    template <typename T> T* child(const char* name) const {
        T* found = _page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString card(const char* name) const { return child<StatCard>(name)->value(); }
    QString range() const { return child<QLabel>("rangeLabel")->text(); }
    // Waits until no load is running and figures are present. Called right after a click, it
    // relies on loading() being true already; otherwise the old figures would satisfy it at once.
    // A timeout fails the test but returns only from this function, so the caller's remaining
    // lines still run.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !_controller->loading() && _controller->stats(); }));
    }

    // Members are built from top to bottom and destroyed in reverse, so the order counts: the
    // folder outlives the database, the database outlives the repositories, and the page goes
    // before the controllers it was built on.
    testing::TempDatabaseDir _dir;
    // Another connection's lock fails a statement after a fraction of a second, not ten.
    AppDatabase _db{_dir.path(), 300};
    // Four in the afternoon, after both of today's sessions.
    testing::ManualClock _clock{DateTime::fromLocal(kToday, 16)};
    // The retry after a failed load waits on this scheduler, so a test fires it with advance()
    // instead of sleeping.
    testing::ManualScheduler _scheduler{_clock};
    SessionRepositoryImpl _sessions{std::make_unique<SessionLocalDataSource>(_db), _clock};
    ProjectRepositoryImpl _projectRepository{std::make_unique<ProjectLocalDataSource>(_db), _clock};
    StatsRepositoryImpl _stats{_sessions};
    BreakdownRepositoryImpl _breakdown{_db};
    // Takes its replies from a list the test fills beforehand, one for each dialog in order, and
    // keeps the names it was asked with.
    testing::FakeFileDialogs _dialogs;
    std::int64_t _admin = 0;
    std::int64_t _writing = 0;
    const AppLocalizations* _l10n = nullptr;
    std::unique_ptr<StatsController> _controller;
    std::unique_ptr<ProjectsController> _projects;
    std::unique_ptr<StatsPage> _page;
    // Counts calls of the back callback handed to the page in open().
    int _backs = 0;
};

// Follows one page through the empty state, today, yesterday, the week and the month, so each
// block starts from the period the block before it left.
TEST_F(StatsPageTest, ShowsTheSpinnerThenTodaysFiguresWithTheirAccessibleValues) {
    open(QStringLiteral("en"));
    // Before the first load completes: no label, next disabled, the spinner.
    EXPECT_EQ(range(), QString());
    EXPECT_FALSE(child<QToolButton>("nextButton")->isEnabled());
    auto* stack = child<QStackedWidget>("bodyStack");
    EXPECT_TRUE(stack->currentWidget()->findChild<QWidget*>(QStringLiteral("spinner")));

    settle();
    EXPECT_EQ(range(), QStringLiteral("Wednesday 16 December"));
    // Still disabled after the load, now because today is the newest day: there is no later period
    // to go to.
    EXPECT_FALSE(child<QToolButton>("nextButton")->isEnabled());
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("statsBody"));
    EXPECT_EQ(card("totalCard"), QStringLiteral("02:30:00"));
    EXPECT_EQ(card("sessionsCard"), QStringLiteral("2"));
    // The 14:10 session counts whole in the hour it starts. Split by the clock, 14h would hold 50
    // minutes and 15h 40, and the 60 minutes at 9h would win.
    EXPECT_EQ(card("busiestCard"), QStringLiteral("14h"));
    EXPECT_EQ(child<StatCard>("totalCard")->accessibleName(), QStringLiteral("Total"));
    EXPECT_EQ(child<StatCard>("totalCard")->accessibleDescription(), QStringLiteral("02:30:00"));
    EXPECT_EQ(child<StatsChart>("statsChart")->accessibleDescription(), QStringLiteral("Busiest 14h, total 02:30:00"));
    EXPECT_TRUE(child<QPushButton>("daySegment")->isChecked());
    // Qt reads a button's text to assistive technology when no accessible name is set, so either
    // source is accepted here.
    EXPECT_EQ(child<QPushButton>("daySegment")->accessibleName().isEmpty()
                  ? child<QPushButton>("daySegment")->text()
                  : child<QPushButton>("daySegment")->accessibleName(),
              QStringLiteral("Day"));
    EXPECT_EQ(child<QToolButton>("previousButton")->accessibleName(), QStringLiteral("Previous period"));

    // The heatmap: 371 days ending today, scrolled to its newest weeks, with its summary.
    ASSERT_TRUE(waitUntil([&] { return child<HeatmapCard>("heatmapCard")->grid().columns > 0; }));
    EXPECT_EQ(child<HeatmapCard>("heatmapCard")->grid().last, kToday);
    // Yesterday's 180 minutes beat today's 150, and together they make 330 minutes, or 05:30:00.
    EXPECT_EQ(child<HeatmapCard>("heatmapCard")->accessibleDescription(),
              QStringLiteral("Busiest Dec 15, total 05:30:00"));
    auto* scroll = child<QScrollArea>("heatmapScroll")->horizontalScrollBar();
    // Both conditions are needed: before the layout has run the maximum can be 0, and a value of 0
    // would then pass as scrolled to the end.
    ASSERT_TRUE(waitUntil([&] { return scroll->maximum() > 0 && scroll->value() == scroll->maximum(); }));

    // Yesterday, then back.
    QTest::mouseClick(child<QToolButton>("previousButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(range(), QStringLiteral("Tuesday 15 December"));
    EXPECT_TRUE(child<QToolButton>("nextButton")->isEnabled());
    // Yesterday holds a single session, the three hours from 10:00.
    EXPECT_EQ(card("busiestCard"), QStringLiteral("10h"));
    QTest::mouseClick(child<QToolButton>("nextButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(range(), QStringLiteral("Wednesday 16 December"));

    // The week, busiest on Tuesday.
    QTest::mouseClick(child<QPushButton>("weekSegment"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(child<QPushButton>("weekSegment")->isChecked());
    EXPECT_FALSE(child<QPushButton>("daySegment")->isChecked());
    EXPECT_EQ(range(), QStringLiteral("Dec 14 – Dec 20"));
    // The week view compares days rather than hours: Tuesday's three hours against Wednesday's two
    // and a half.
    EXPECT_EQ(card("busiestCard"), QStringLiteral("Tue"));
    EXPECT_EQ(card("totalCard"), QStringLiteral("05:30:00"));

    // An assistive technology toggles rather than clicks; the chosen segment cannot be switched off.
    child<QPushButton>("monthSegment")->toggle();
    settle();
    EXPECT_EQ(range(), QStringLiteral("December 2026"));
    child<QPushButton>("monthSegment")->toggle();
    EXPECT_TRUE(child<QPushButton>("monthSegment")->isChecked());
    EXPECT_FALSE(child<QPushButton>("weekSegment")->isChecked());
    EXPECT_EQ(_controller->period(), StatsPeriod::month);

    QTest::mouseClick(child<QToolButton>("backButton"), Qt::LeftButton);
    EXPECT_EQ(_backs, 1);
}

// The day split by project, largest first and adding up to the Total card; choosing a project
// filters the screen on it and splits it by task.
TEST_F(StatsPageTest, TimePerProjectThenPerTaskOfTheChosenProject) {
    addDraftTask();
    open(QStringLiteral("en"));
    settle();
    EXPECT_EQ(card("totalCard"), QStringLiteral("03:00:00"));
    EXPECT_EQ(child<QLabel>("breakdownTitle")->text(), QStringLiteral("BY PROJECT"));
    // Shares of the day's 180 minutes: 120 is 66.7, shown as 67 %, and 60 is 33.3, shown as 33 %.
    EXPECT_EQ(breakdownRows(), QStringList({QStringLiteral("Research & writing | 02:00:00 (67 %)"),
                                            QStringLiteral("Admin | 01:00:00 (33 %)")}));

    clickBreakdownRow(0);
    settle();
    EXPECT_EQ(_controller->projectFilter(), _writing);
    EXPECT_EQ(card("totalCard"), QStringLiteral("02:00:00"));
    EXPECT_EQ(child<QLabel>("breakdownTitle")->text(), QStringLiteral("BY TASK"));
    // With the filter on, the shares are taken of the project's own 120 minutes: 90 is 75 % and 30
    // is 25 %. Time without a task gets a row of its own, so the rows still add up to the card.
    EXPECT_EQ(breakdownRows(), QStringList({QStringLiteral("No task | 01:30:00 (75 %)"),
                                            QStringLiteral("Draft, \"v2\" | 00:30:00 (25 %)")}));
    // A task row leads nowhere further.
    clickBreakdownRow(0);
    EXPECT_EQ(_controller->projectFilter(), _writing);
}

// A day spent on 500 projects: the split lists every one of them as assistive technology reads
// them, without a widget per line, in a panel of ten lines' height; the keyboard walks it (the
// list scrolling along) and filters on the line it stands on.
TEST_F(StatsPageTest, ASplitOfFiveHundredProjectsIsOneListTheKeyboardWalks) {
    // All the generated sessions start at local midnight today, which puts them in the day the
    // screen opens on.
    const std::int64_t first = DateTime::fromLocal(kToday, 0).millisSinceEpochFloor();
    // The recursion starts at 1000 and adds one while the id is below 1499, which gives 500 rows.
    // The high ids keep clear of the fixture's projects and allow the next statement to select
    // these rows with a simple comparison.
    await(_db.execute(QStringLiteral(
        "WITH RECURSIVE p(id) AS (SELECT 1000 UNION ALL SELECT id + 1 FROM p WHERE id < 1499) "
        "INSERT INTO projects (id, name, archived, created_at) SELECT id, 'Client ' || id, 0, 0 FROM p;")));
    // Client 1000 has one minute and each next one a second more: after the fixture's two
    // projects, the list runs from Client 1499 down to Client 1000.
    await(_db.execute(QStringLiteral("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                                     "project_id, created_at) SELECT ?, ? + 600000, 60000 + (id - 1000) * 1000, 0, "
                                     "id, 0 FROM projects WHERE id >= 1000;"),
                      {SqlValue{first}, SqlValue{first}}));
    open(QStringLiteral("en"));
    settle();
    const QStringList rows = breakdownRows();
    // The 500 clients plus the fixture's two projects, which take rows 0 and 1 with 90 and 60
    // minutes.
    ASSERT_EQ(rows.size(), 502);
    // Client 1499 has 60 + 499 = 559 seconds, which is 9 minutes 19.
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("Client 1499 | 00:09:19 ("))) << rows.at(2).toStdString();
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("Client 1000 | 00:01:00 (")));
    auto* panel = child<BreakdownPanel>("breakdownPanel");
    // The limit is far below the 502 rows, so a return to one widget per row would fail here.
    EXPECT_LT(panel->findChildren<QWidget*>().size(), 20);

    auto* list = child<BreakdownList>("breakdownList");
    // Ten rows have nine gaps between them, hence the one spacing taken off.
    EXPECT_EQ(list->height(),
              10 * (BreakdownList::kRowHeight + BreakdownList::kRowSpacing) - BreakdownList::kRowSpacing);
    list->setFocus(Qt::TabFocusReason);
    // Focus can arrive some event loop turns after setFocus(), so it is awaited before any key is
    // sent.
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    QTest::keyClick(list, Qt::Key_End);
    // Rows count from 0, so the last of 502 is 501, Client 1000, whose id the filter must hold
    // after Return.
    EXPECT_EQ(list->currentIndex().row(), 501);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(_controller->projectFilter(), 1000);
}

// The filter's list at the keyboard: arrows move through it, Escape closes it with nothing
// chosen, and a search that finds no project says so.
TEST_F(StatsPageTest, TheFilterListAtTheKeyboard) {
    open(QStringLiteral("fr"));
    settle();
    auto* filter = child<ProjectFilter>("projectFilter");
    // Three rows are the "all projects" entry and the two projects. The list loads apart from the
    // figures, so settle() alone does not guarantee it.
    ASSERT_TRUE(waitUntil([&] { return filter->popup()->choices().rowCount() == 3; }));
    ProjectFilterPopup* popup = openFilter();
    EXPECT_EQ(popup->search()->placeholderText(), QStringLiteral("Rechercher un projet"));
    EXPECT_TRUE(popup->search()->hasFocus());
    // The keys go to the search field, which keeps the focus; the popup passes the arrows on to
    // its list. Row 0 is current on opening, so one step down gives row 1.
    QTest::keyClick(popup->search(), Qt::Key_Down);
    EXPECT_EQ(popup->list()->currentIndex().row(), 1);
    QTest::keyClick(popup->search(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    // Escape came while row 1 was current, so this shows that moving through the list does not
    // choose by itself.
    EXPECT_EQ(_controller->projectFilter(), std::nullopt);

    popup = openFilter();
    // The abandoned move to row 1 is forgotten: the list opens again on the choice in force.
    EXPECT_EQ(popup->list()->currentIndex().row(), 0);
    QTest::keyClicks(popup->search(), QStringLiteral("zzz"));
    // The "all projects" entry stays through a search that matches nothing, so the list always has
    // something to choose and the notice is shown beside it.
    EXPECT_EQ(choices(*popup), QStringList{QStringLiteral("Tous les projets (checked)")});
    EXPECT_TRUE(popup->findChild<QLabel*>(QStringLiteral("noProjectMatches"))->isVisible());
    // With one entry left, the second Down has nowhere further to go, and Return picks "all
    // projects", which is the filter without a value.
    QTest::keyClick(popup->search(), Qt::Key_Down);
    QTest::keyClick(popup->search(), Qt::Key_Down);
    QTest::keyClick(popup->search(), Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(_controller->projectFilter(), std::nullopt);
}

// What Copy puts on the clipboard, in both languages: the period, then a line a project with its
// tasks indented beneath.
TEST_F(StatsPageTest, CopyPutsThePeriodSummaryOnTheClipboardInBothLanguages) {
    addDraftTask();
    struct Case {
        const char* language;
        const char* noTask;
        const char* copied;
    };
    // Both languages run over the same rows, so the copied text may differ in the date label and
    // the word for time without a task, while the figures stay equal.
    for (const Case c : {Case{"en", "No task", "Summary copied"}, Case{"fr", "Sans tâche", "Résumé copié"}}) {
        SCOPED_TRACE(c.language);
        open(QString::fromLatin1(c.language));
        settle();
        // Emptied on each pass, so the text of the first language cannot stand in for a copy that
        // failed in the second.
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>("copySummaryButton"), Qt::LeftButton);
        const QString noTask = QString::fromUtf8(c.noTask);
        // Tasks are shares of the whole period here, unlike in the panel filtered on a project: of
        // 180 minutes, 90 is 50 % and 30 is 17 %, adding up to the project's 67 %. A project
        // without tasks still gets its one indented line.
        EXPECT_EQ(QApplication::clipboard()->text(),
                  range() + QStringLiteral("\nResearch & writing — 02:00:00 (67 %)\n    ") + noTask +
                      QStringLiteral(
                          " — 01:30:00 (50 %)\n    Draft, \"v2\" — 00:30:00 (17 %)\nAdmin — 01:00:00 (33 %)\n    ") +
                      noTask + QStringLiteral(" — 01:00:00 (33 %)\n"));
        EXPECT_EQ(child<QLabel>("breakdownStatus")->text(), QString::fromUtf8(c.copied));
        // Wrapping one side in std::string compares the characters; two plain literals would be
        // compared by address.
        EXPECT_EQ(child<QPushButton>("copySummaryButton")->accessibleName(),
                  c.language == std::string("en") ? QStringLiteral("Copy") : QStringLiteral("Copier"));
    }
}

// Export writes the week's summary where the user chose, exactly the golden bytes; a cancelled
// dialog writes nothing and a file that cannot be written says so on the screen.
TEST_F(StatsPageTest, ExportWritesTheSummaryCsvOrSaysWhyNot) {
    // Its name holds a comma and quotes, so the export has to quote the field and double the
    // quotes inside it.
    addDraftTask();
    open(QStringLiteral("en"));
    settle();
    QTest::mouseClick(child<QPushButton>("weekSegment"), Qt::LeftButton);
    settle();
    const QString path = _dir.filePath(QStringLiteral("summary.csv"));
    // One answer per click below: a cancelled dialog, a path that can be written, and one in a
    // folder that does not exist.
    _dialogs.answers = {std::nullopt, path, _dir.filePath(QStringLiteral("missing/folder/summary.csv"))};

    auto* exportButton = child<QPushButton>("exportSummaryButton");
    EXPECT_EQ(exportButton->accessibleName(), QStringLiteral("Export summary…"));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // Three answers fall to two once the first dialog has taken its own, which is the sign that
    // the cancellation was delivered.
    ASSERT_TRUE(waitUntil([&] { return _dialogs.answers.size() == 2; }));
    // The next checks are about things that must not happen, so pending events are run first to
    // give a wrong write or message the chance to appear.
    testing::drainEvents();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(child<QLabel>("breakdownStatus")->isHidden());

    QTest::mouseClick(exportButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    EXPECT_EQ(testing::readFile(path),
              testing::readFile(QStringLiteral(ZORBEL_SOURCE_DIR "/tests/statistics/golden/week_summary.csv")));
    // Entry 1 is the second dialog. The suggested name carries the first day of the week shown,
    // Monday 14 December, not today's date.
    EXPECT_EQ(_dialogs.asked.value(1), QStringLiteral("zorbel-summary-2026-12-14.csv"));
    EXPECT_EQ(child<QLabel>("breakdownStatus")->text(), QStringLiteral("Summary exported"));

    QTest::mouseClick(exportButton, Qt::LeftButton);
    // The label still shows the success of the export before, so being visible proves nothing; the
    // wait is for its text to change.
    ASSERT_TRUE(
        waitUntil([&] { return child<QLabel>("breakdownStatus")->text() != QStringLiteral("Summary exported"); }));
    // Only the beginning is compared, since the reason after it comes from the failed write.
    EXPECT_TRUE(child<QLabel>("breakdownStatus")->text().startsWith(QStringLiteral("Could not export the summary: ")))
        << child<QLabel>("breakdownStatus")->text().toStdString();
    EXPECT_TRUE(child<QLabel>("breakdownStatus")->isVisible());
}

// The write fails after the file can be opened, unlike the missing folder above, so the cleanup of
// what was begun matters as well as the message.
TEST_F(StatsPageTest, ExportToAFullDiskSaysWhyAndLeavesNoFile) {
    addDraftTask();
    open(QStringLiteral("en"));
    settle();
    testing::NoRoomFolder full(_dir.filePath(QStringLiteral("full")));
    full.fill();
    const QString path = _dir.filePath(QStringLiteral("full/summary.csv"));
    _dialogs.answers = {path};
    QTest::mouseClick(child<QPushButton>("exportSummaryButton"), Qt::LeftButton);
    auto* status = child<QLabel>("breakdownStatus");
    ASSERT_TRUE(waitUntil([&] { return status->isVisible(); }));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Could not export the summary: ")))
        << status->text().toStdString();
    // The helper folder may be a file system that is really full or another kind of limit, and the
    // system words the two failures differently.
    EXPECT_TRUE(status->text().contains(full.isFullFileSystem() ? QStringLiteral("No space left on device")
                                                                : QStringLiteral("File too large")))
        << status->text().toStdString();
    // Looks at the folder's entries rather than the target path alone, so a leftover under another
    // name would count too.
    EXPECT_TRUE(full.entries().isEmpty());
}

// Tells two kinds of nothing apart: a day with a session but no active time keeps its chart, while
// a day without sessions shows the message.
TEST_F(StatsPageTest, EmptyPeriodAndZeroActiveSessionsInFrench) {
    save(DateTime::fromLocal({2026, 11, 3}, 8), Duration::zero(), _admin);
    // Set before open(), because the page starts on the clock's current day. Noon is after the
    // session saved at 8.
    _clock.set(DateTime::fromLocal({2026, 11, 3}, 12));
    open(QStringLiteral("fr"));
    settle();
    EXPECT_EQ(range(), QStringLiteral("mardi 3 novembre"));
    // Sessions without active time: the chart, not the empty message, with an axis of 1 minute.
    auto* chart = child<StatsChart>("statsChart");
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(child<QLabel>("emptyMessage")->isVisible());
    EXPECT_EQ(card("totalCard"), QStringLiteral("00:00:00"));
    EXPECT_EQ(card("sessionsCard"), QStringLiteral("1"));
    // The session is counted, but with no active time no hour stands out, so the card shows a dash
    // instead of an hour.
    EXPECT_EQ(card("busiestCard"), QStringLiteral("—"));
    EXPECT_EQ(child<StatCard>("busiestCard")->accessibleName(), QStringLiteral("Pic"));

    QTest::mouseClick(child<QToolButton>("previousButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(range(), QStringLiteral("lundi 2 novembre"));
    EXPECT_TRUE(child<QLabel>("emptyMessage")->isVisible());
    EXPECT_EQ(child<QLabel>("emptyMessage")->text(), QStringLiteral("Aucune activité sur cette période"));
    EXPECT_EQ(card("sessionsCard"), QStringLiteral("0"));
}

// One popup is opened twice: first to search and choose by keyboard, then to check what is
// remembered and go back to all projects by mouse.
TEST_F(StatsPageTest, ProjectFilterMenuListsAllProjectsFirstAndFilters) {
    open(QStringLiteral("en"));
    settle();
    auto* filter = child<ProjectFilter>("projectFilter");
    ASSERT_TRUE(waitUntil([&] { return filter->popup()->choices().rowCount() == 3; }));
    EXPECT_EQ(filter->text(), QStringLiteral("All projects"));
    ProjectFilterPopup* popup = openFilter();
    // As shown: "&" is no shortcut marker.
    EXPECT_EQ(choices(*popup), (QStringList{QStringLiteral("All projects (checked)"), QStringLiteral("Admin"),
                                            QStringLiteral("Research & writing")}));
    for (int row = 0; row < 3; ++row) {
        // Every entry has the same fixed height, the "all projects" one included.
        EXPECT_EQ(popup->list()->visualRect(popup->list()->model()->index(row, 0)).height(),
                  ProjectFilterPopup::kEntryHeight)
            << row;
    }
    // Typed in any case, then Enter on the first project found.
    QTest::keyClicks(popup->search(), QStringLiteral("WRIT"));
    EXPECT_EQ(choices(*popup),
              (QStringList{QStringLiteral("All projects (checked)"), QStringLiteral("Research & writing")}));
    QTest::keyClick(popup->search(), Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    settle();
    // A button takes a single "&" as a shortcut marker, so the text doubles it to show one. The
    // accessible name is read as it stands and keeps the plain form.
    EXPECT_EQ(filter->text(), QStringLiteral("Research && writing"));
    EXPECT_EQ(filter->accessibleName(), QStringLiteral("Research & writing"));
    // Writing has 90 minutes today. With yesterday's 180 the heatmap comes to 270, the 04:30:00
    // awaited below, and that wait is separate because settle() does not cover it.
    EXPECT_EQ(card("totalCard"), QStringLiteral("01:30:00"));
    ASSERT_TRUE(waitUntil([&] {
        return child<HeatmapCard>("heatmapCard")->accessibleDescription() ==
               QStringLiteral("Busiest Dec 15, total 04:30:00");
    }));

    popup = openFilter();
    EXPECT_EQ(choices(*popup), (QStringList{QStringLiteral("All projects"), QStringLiteral("Admin"),
                                            QStringLiteral("Research & writing (checked)")}));
    // The search of the last opening is gone, and the keyboard starts on the current choice.
    EXPECT_TRUE(popup->search()->text().isEmpty());
    EXPECT_EQ(popup->list()->currentIndex().row(), 2);
    clickChoice(*popup, 0);  // All projects
    settle();
    EXPECT_EQ(filter->text(), QStringLiteral("All projects"));
    EXPECT_EQ(card("totalCard"), QStringLiteral("02:30:00"));

    // A project deleted meanwhile: the filter reads as all projects, and its figures are empty.
    _controller->setProjectFilter(4242);
    settle();
    EXPECT_EQ(filter->text(), QStringLiteral("All projects"));
    EXPECT_EQ(card("sessionsCard"), QStringLiteral("0"));
}

// A comparison by character code would put "Client 10" before "Client 9", "client 2" after
// "Research & writing" and "Été" last. The order expected here ignores case, reads digits as
// numbers and files É with E.
TEST_F(StatsPageTest, TheFilterListsNamesAsAPersonSortsThem) {
    for (const char* name : {"Client 10", "client 2", "Client 9", "Été"})
        await(_projectRepository.create(Project{std::nullopt, QString::fromUtf8(name), std::nullopt, false}));
    open(QStringLiteral("en"));
    settle();
    auto* filter = child<ProjectFilter>("projectFilter");
    // Seven rows: "all projects", the fixture's two and the four added here.
    ASSERT_TRUE(waitUntil([&] { return filter->popup()->choices().rowCount() == 7; }));
    EXPECT_EQ(choices(*openFilter()),
              (QStringList{QStringLiteral("All projects (checked)"), QStringLiteral("Admin"),
                           QStringLiteral("client 2"), QStringLiteral("Client 9"), QStringLiteral("Client 10"),
                           QStringLiteral("Été"), QStringLiteral("Research & writing")}));
}

// Another program holds the database with an exclusive transaction, as a backup or sync tool
// may.
class ForeignLock {
public:
    // Opened without the create flag, so the database file must exist already. The transaction
    // begins in the constructor, and from then on the screen's own connection is refused.
    explicit ForeignLock(const QString& path) : _other(path.toStdString(), SQLite::OPEN_READWRITE) {
        _other.exec("BEGIN EXCLUSIVE;");
    }
    // Ends the transaction and with it the lock. If it is not called, closing the connection rolls
    // the transaction back, so the lock does not outlive the object.
    void release() { _other.exec("COMMIT;"); }

private:
    SQLite::Database _other;
};

// The first read fails, a retry is scheduled, the lock goes, and the retry succeeds; the user sees
// no more than a longer spinner.
TEST_F(StatsPageTest, ALockReleasedBeforeTheRetryShowsTheFiguresWithoutAnError) {
    ForeignLock lock(_dir.path());
    open(QStringLiteral("en"));
    // The failure takes real time, the database's short lock timeout, while the retry waits on the
    // manual clock. One active timer therefore means that the first attempt is over and the second
    // has not begun.
    ASSERT_TRUE(waitUntil([&] { return _scheduler.activeTimers() == 1; })) << "the first read failed and waits";
    auto* stack = child<QStackedWidget>("bodyStack");
    EXPECT_TRUE(stack->currentWidget()->findChild<QWidget*>(QStringLiteral("spinner")));
    // Released before the clock moves, since advancing it starts the retry, which would meet the
    // lock again.
    lock.release();
    _scheduler.advance(kLoadRetryDelay);
    settle();
    EXPECT_TRUE(_controller->loadError().isEmpty());
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("statsBody"));
    EXPECT_EQ(card("totalCard"), QStringLiteral("02:30:00"));
}

// Each language goes through the whole sequence: first failure with a notice, second failure with
// the error view, then a retry by hand that loads the figures.
TEST_F(StatsPageTest, ALockOutlastingTheRetrySaysTheDataIsBusyThenShowsTheErrorWhoseRetryLoadsTheFigures) {
    struct Case {
        const char* language;
        QString stillTrying;
        QString message;
        QString retry;
    };
    const Case cases[] = {
        {"en", QStringLiteral("Another program is using your data. Still trying…"),
         QStringLiteral("Another program is using your data"), QStringLiteral("Retry")},
        {"fr", QStringLiteral("Un autre programme utilise vos données. Nouvel essai en cours…"),
         QStringLiteral("Un autre programme utilise vos données"), QStringLiteral("Réessayer")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        // Taken before the page opens so that its very first read fails, and taken anew for each
        // language because the round before released its own.
        ForeignLock lock(_dir.path());
        open(QString::fromLatin1(k.language));
        ASSERT_TRUE(waitUntil([&] { return _scheduler.activeTimers() == 1; }));
        // Waiting for the retry: the spinner, and why it spins.
        auto* stack = child<QStackedWidget>("bodyStack");
        auto* notice = child<QLabel>("busyNotice");
        EXPECT_TRUE(stack->currentWidget()->findChild<QWidget*>(QStringLiteral("spinner")));
        EXPECT_TRUE(notice->isVisibleTo(_page.get()));
        EXPECT_EQ(notice->text(), k.stillTrying);
        // The lock is still held, so this second attempt fails too, and that turns the waiting
        // notice into an error.
        _scheduler.advance(kLoadRetryDelay);
        ASSERT_TRUE(waitUntil([&] { return !_controller->loadError().isEmpty(); }));
        EXPECT_FALSE(_controller->loading());

        auto* failed = child<LoadErrorView>("loadError");
        // The error view replaces the spinner in the same stack, and settle() would not return
        // here: no load is running, but there are no figures either.
        EXPECT_EQ(stack->currentWidget(), failed);
        auto* message = child<QLabel>("loadErrorMessage");
        EXPECT_EQ(message->text(), k.message);
        EXPECT_EQ(failed->accessibleName(), k.message);
        // SQLite's English words only where the user asks for the details.
        EXPECT_FALSE(child<QLabel>("loadErrorReason")->isVisibleTo(_page.get()));
        // The raw SQLite message is kept in the tooltip, out of the visible text.
        EXPECT_TRUE(message->toolTip().contains(QStringLiteral("locked"))) << message->toolTip().toStdString();
        EXPECT_FALSE(notice->isVisibleTo(_page.get()));
        auto* retry = child<QPushButton>("retryButton");
        EXPECT_EQ(retry->text(), k.retry);
        EXPECT_EQ(retry->accessibleName(), k.retry);

        // Freed before the click, as the button starts a load at once.
        lock.release();
        QTest::mouseClick(retry, Qt::LeftButton);
        settle();
        EXPECT_TRUE(_controller->loadError().isEmpty());
        EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("statsBody"));
        EXPECT_EQ(card("totalCard"), QStringLiteral("02:30:00"));
        // The page goes before the controller it was built on, and both are gone before the next
        // language opens a new pair.
        _page.reset();
        _controller.reset();
    }
}

// At the default window width, in French, with a long project filter, the header still shows
// its whole title: the history button is an icon and the filter's label is cut.
TEST_F(StatsPageTest, TheHeaderKeepsItsTitleBesideALongFilter) {
    const QString longName = QStringLiteral("Refonte complète du site de l’association des riverains");
    await(_projectRepository.create(Project{std::nullopt, longName, std::nullopt, false}));
    open(QStringLiteral("fr"));
    // Narrower than the 700 that open() sets, so the title, the filter and the history button have
    // to compete for the width.
    _page->resize(440, 720);
    settle();
    auto* filter = child<ProjectFilter>("projectFilter");
    ASSERT_TRUE(waitUntil([&] { return filter->popup()->choices().rowCount() == 4; }));
    // The rows are "all projects", Admin, the long name, then "Research & writing": "Ref" sorts
    // before "Res".
    clickChoice(*openFilter(), 2);  // the long one, sorted after Admin
    settle();
    // Lets the pending layout run, since the label is cut to the width the button is given.
    QApplication::processEvents();
    auto* title = child<QLabel>("title");
    EXPECT_EQ(title->text(), QStringLiteral("Statistiques"));
    EXPECT_EQ(filter->accessibleName(), longName);
    EXPECT_EQ(filter->toolTip(), longName);
    // The visible text ends in an ellipsis character, while the tooltip and the accessible name
    // checked above keep the full name.
    EXPECT_TRUE(filter->text().endsWith(QChar(0x2026)));
    auto* sessions = child<QToolButton>("sessionsButton");
    EXPECT_EQ(sessions->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(sessions->accessibleName(), QStringLiteral("Sessions"));
    EXPECT_EQ(sessions->toolTip(), QStringLiteral("Sessions"));
}

}  // namespace
}  // namespace zorbel

namespace zorbel {
namespace {

// Today's afternoon session was recorded on another computer, as the sync applier leaves it: the
// screen offers the computer choice, and every figure follows it.
TEST_F(StatsPageTest, TheComputerChoiceNarrowsEveryFigureAndShowsOnlyOnceAnotherIsKnown) {
    open(QStringLiteral("en"));
    settle();
    auto* choice = child<QComboBox>("computerFilter");
    EXPECT_FALSE(choice->isVisibleTo(_page.get())) << "one computer alone sees nothing new";

    const QString laptop = QStringLiteral("0b7e14c2-8d2f-4a51-9c3e-5f6a7b8c9d0e");
    // Finds the session by its start time, the 90 minutes of writing at 14:10, and gives it a
    // device id. The other two sessions stay with this computer.
    await(_db.execute(QStringLiteral("UPDATE work_sessions SET device = ? WHERE started_at = ?;"),
                      {SqlValue{laptop}, SqlValue{DateTime::fromLocal(kToday, 14, 10).millisSinceEpochFloor()}}));
    // Gives that device id a name to show; the choice lists "Laptop" and not the id.
    await(_db.execute(QStringLiteral("INSERT INTO sync_devices (device, name, seen_at) VALUES (?, 'Laptop', 0);"),
                      {SqlValue{laptop}}));
    // The rows were changed by direct statements, so the load is started by hand to pick up the
    // new computer and its session.
    await(_controller->load());
    settle();
    ASSERT_TRUE(choice->isVisibleTo(_page.get()));
    EXPECT_EQ(choice->accessibleName(), QStringLiteral("Computer"));
    QStringList offered;
    for (int i = 0; i < choice->count(); ++i) offered << choice->itemText(i);
    EXPECT_EQ(offered, (QStringList{"All computers", "This computer", "Laptop"}));

    // This computer keeps 60 minutes today and 180 yesterday, 04:00:00 in the heatmap. The laptop
    // has today's 90 alone, so its busiest day moves to December 16. The cases follow the order of
    // the entries in the choice, because each is reached from the one before.
    const struct {
        const char* chosen;
        const char* total;
        QStringList split;
        const char* heatmap;
    } cases[] = {
        {"All computers",
         "02:30:00",
         {"Research & writing | 01:30:00 (60 %)", "Admin | 01:00:00 (40 %)"},
         "Busiest Dec 15, total 05:30:00"},
        {"This computer", "01:00:00", {"Admin | 01:00:00 (100 %)"}, "Busiest Dec 15, total 04:00:00"},
        {"Laptop", "01:30:00", {"Research & writing | 01:30:00 (100 %)"}, "Busiest Dec 16, total 01:30:00"},
    };
    // The keys below go to the choice itself, so it takes the focus first.
    choice->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Chosen from the keyboard, one step down each time.
        if (choice->currentText() != QLatin1String(c.chosen)) QTest::keyClick(choice, Qt::Key_Down);
        // On the first pass "All computers" is already current, no key is sent and this returns at
        // once; on the others it waits for the load the new choice started.
        settle();
        EXPECT_EQ(choice->currentText(), QLatin1String(c.chosen));
        EXPECT_EQ(card("totalCard"), QLatin1String(c.total));
        EXPECT_EQ(breakdownRows(), c.split);
        // The heatmap follows the choice by a load of its own, so its text is awaited rather than
        // read straight after settle().
        ASSERT_TRUE(waitUntil(
            [&] { return child<HeatmapCard>("heatmapCard")->accessibleDescription() == QLatin1String(c.heatmap); }));
    }
}

}  // namespace
}  // namespace zorbel
