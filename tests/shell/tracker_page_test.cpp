/*
 * Shows the tracker page over the board fixture's services and compares its texts, colours and
 * visibility with the state those services are in. Tests change that state by clicking, by ticking
 * time forward, or by writing to the stores behind it, then wait for the service before reading
 * the page. Stored data reaches the tracking service only when it reloads, so several tests close
 * and initialise it again after writing.
 */
#include <set>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/pending_restart.h"
#include "core/platform/update_checker.h"
#include "core/utils/format_hms.h"
#include "core/utils/writes_refused_error.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/refused_change.h"
#include "core/widgets/tabular_label.h"
#include "features/break_reminder/domain/reminder_status.h"
#include "features/goals/presentation/goal_bar.h"
#include "features/projects/presentation/elapsed_text.h"
#include "features/projects/presentation/play_button.h"
#include "features/time_tracking/presentation/status_pill.h"
#include "shell/tracker_page.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::waitUntil;

// Reminder state set by hand. Eye rest mode is derived from the countdown having a value, so a
// countdown of 0 still counts as eye rest, while no countdown does not.
class StubReminders final : public ReminderStatus {
public:
    PomodoroPhase phase() const override { return currentPhase; }
    bool eyeRestMode() const override { return countdown.has_value(); }
    std::optional<int> lookAwaySecondsLeft() const override { return countdown; }
    // Both values are written before the one signal, so a listener that reads them back cannot see
    // a new phase with an old countdown.
    void set(PomodoroPhase p, std::optional<int> c) {
        currentPhase = p;
        countdown = c;
        Q_EMIT changed();
    }
    PomodoroPhase currentPhase = PomodoroPhase::none;
    std::optional<int> countdown;
};

// Counts the paint events each widget receives.
class PaintCounter : public QObject {
public:
    // Keyed by address, so the widgets must still exist when a test reads their names from the
    // map.
    std::map<QWidget*, int> painted;
    // Returns false so that the event still reaches its receiver; true would swallow the paint
    // being counted. Receivers that are not widgets are passed over.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(watched)) ++painted[w];
        return false;
    }
};

class TrackerPageTest : public testing::BoardFixture {
protected:
    // Builds the new page before the previous one is destroyed by the assignment. Widget pointers
    // obtained from the earlier page dangle after a second call and must be looked up again.
    TrackerPage* showPage(const char* language = "en", ReminderStatus* reminders = nullptr,
                          PendingRestart* restart = nullptr) {
        page = std::make_unique<TrackerPage>(lookupAppLocalizations(QLatin1String(language)), tracking, board, updates,
                                             reminders, restart);
        page->resize(520, 900);
        page->show();
        testing::drainEvents();
        return page.get();
    }
    template <typename W = QLabel> W* named(const char* name) {
        auto* w = page->findChild<W*>(QLatin1String(name));
        // Reports the missing widget by name but still returns null, so the caller must not use
        // the result blindly.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString shown(const char* name) {
        // isVisibleTo() asks whether the label would show along with the page, whatever the state
        // of the page itself. The marker text keeps a hidden label apart from a visible one that
        // is empty.
        auto* label = named(name);
        return label && label->isVisibleTo(page.get()) ? label->text() : QStringLiteral("<hidden>");
    }

    UpdateChecker updates;
    std::unique_ptr<TrackerPage> page;
};

TEST_F(TrackerPageTest, FreshStartThenTrackingThenAutomaticPauseThenStop) {
    settings.threshold = 60s;
    save(testing::local(14, 8), 2h, std::nullopt, std::nullopt);
    // The row was saved behind the tracking service's back, so its own total is still zero until
    // it is initialised again.
    ASSERT_TRUE(waitUntil([&] { return tracking.todayActive() == 0s; }));
    tracking.onClose();
    tracking.onInit();  // picks up the session saved above as today's total
    ASSERT_TRUE(waitUntil([&] { return tracking.todayActive() == 2h; }));
    showPage();
    auto* running = named<TabularLabel>("runningTime");
    auto* today = named<TabularLabel>("todayTotal");
    auto* pill = named<StatusPill>("statusPill");
    auto* button = named<QPushButton>("trackButton");
    EXPECT_EQ(running->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(today->text(), QStringLiteral("02:00:00"));
    EXPECT_EQ(shown("todayCaption"), QStringLiteral("TODAY"));
    EXPECT_EQ(pill->label(), QStringLiteral("IDLE"));
    // The top byte is the alpha: 0x5C is 92 of 255, white at about 36 per cent. fromRgba() keeps
    // it, whereas building a QColor directly from the number would make it opaque.
    EXPECT_EQ(pill->color(), QColor::fromRgba(0x5CFFFFFF));
    EXPECT_EQ(shown("reminderLine"), QStringLiteral("<hidden>"));
    EXPECT_EQ(shown("autoPauseLine"), QStringLiteral("<hidden>"));
    EXPECT_FALSE(named<QWidget>("goal")->isVisibleTo(page.get())) << "no daily goal, no bar";
    EXPECT_TRUE(named<QWidget>("noGoalGap")->isVisibleTo(page.get()));
    EXPECT_EQ(button->text(), QStringLiteral("Start tracking"));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background: #FFFFFF")));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::running; }));
    tick(3s);
    EXPECT_EQ(pill->label(), QStringLiteral("REC"));
    EXPECT_EQ(pill->color(), QColor::fromRgba(0xFF32D74B));
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background: #1E1E22")));
    // The session starts from zero while the total adds it to the two stored hours: 3 s here, 2 h
    // + 3 s below.
    EXPECT_EQ(running->text(), QStringLiteral("00:00:03"));
    EXPECT_EQ(today->text(), QStringLiteral("02:00:03"));

    // Left alone past the threshold: the threshold's worth moves to idle time.
    idle.idle = [] { return 65.0; };
    // 65 s without input is past the 60 s threshold, so this tick pauses the session.
    tick(2s);
    EXPECT_EQ(pill->label(), QStringLiteral("PAUSE"));
    EXPECT_EQ(pill->color(), QColor::fromRgba(0xFFFF9F0A));
    // Compares just the fixed start, 14 characters including both spaces around the dot; what
    // follows is left open.
    EXPECT_EQ(shown("autoPauseLine").left(14), QStringLiteral("Auto-paused · "));
    EXPECT_NE(shown("autoPauseLine"), QStringLiteral("<hidden>"));

    // A click is input too, so the idle time returns to zero before it, as on a real desktop.
    idle.idle = [] { return 0.0; };
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::stopped; }));
    testing::drainEvents();
    EXPECT_EQ(running->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(shown("autoPauseLine"), QStringLiteral("<hidden>"));
    // The pause has moved counted time to idle, so the expected text comes from the service's own
    // total instead of a fixed figure.
    EXPECT_EQ(today->text(), formatHms(tracking.todayTotal()));
    EXPECT_EQ(button->text(), QStringLiteral("Start tracking"));
}

// Tab from the top buttons lands on Start tracking: no stop on something unseen and unnamed.
TEST_F(TrackerPageTest, TabGoesFromTheTopButtonsStraightToStart) {
    showPage();
    QWidget* w = named<QWidget>("statsButton");
    // The focus chain is a ring that also holds hidden widgets and ones Tab skips, so the loop
    // passes over those. Stopping at the page ends the walk when nothing qualifies, and the check
    // below then fails with the class name of what was reached.
    do {
        w = w->nextInFocusChain();
    } while (w != page.get() && !((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page.get())));
    EXPECT_EQ(w->objectName(), QStringLiteral("trackButton")) << w->metaObject()->className();
}

TEST_F(TrackerPageTest, GoalBarShowsTheRoundedShareAndStaysFullBeyondTheGoal) {
    struct Case {
        Duration goal;
        Duration tracked;
        double fraction;
        const char* text;
    };
    // The fraction is capped but not rounded, the text is rounded: 9 h of 8 h would be 1.125 and
    // stays at 1.0; 72 s of 28800 s is 0.0025, or 0.25 per cent, shown as 0; 1 s of 200 s is
    // 0.005, and that half per cent rounds up to 1.
    for (const Case& c : {Case{8h, 2h, 0.25, "25% of daily goal"}, Case{8h, 9h, 1.0, "100% of daily goal"},
                          Case{3h, 1h, 1.0 / 3, "33% of daily goal"}, Case{8h, 1min + 12s, 0.0025, "0% of daily goal"},
                          Case{200s, 1s, 0.005, "1% of daily goal"}}) {
        SCOPED_TRACE(c.text);
        settings.goal = c.goal;
        await(sessions.saveSession(
            WorkSession{std::nullopt, testing::local(14, 1), std::nullopt, c.tracked, 0s, std::nullopt, std::nullopt}));
        tracking.onClose();
        tracking.onInit();
        // Waits for the total and the goal together, since a page checked with only one of them
        // renewed would show a wrong share.
        ASSERT_TRUE(waitUntil([&] { return tracking.todayActive() == c.tracked && tracking.dailyGoal() == c.goal; }));
        showPage();
        EXPECT_TRUE(named<QWidget>("goal")->isVisibleTo(page.get()));
        EXPECT_FALSE(named<QWidget>("noGoalGap")->isVisibleTo(page.get()));
        EXPECT_DOUBLE_EQ(named<GoalBar>("goalBar")->fraction(), c.fraction);
        EXPECT_EQ(shown("goalText"), QString::fromUtf8(c.text));
        // Empties the table for the next case. Otherwise the second case would find 2 h + 9 h = 11
        // h and its wait for 9 h would fail.
        await(database.execute(QStringLiteral("DELETE FROM work_sessions;")));
    }
}

// The line under the button says what a crash would lose, and what the last run left that was
// not counted; each goes when it no longer holds.
TEST_F(TrackerPageTest, StorageWarningSaysWhatIsAtRiskAndWhatWasSetAside) {
    // The last run left a checkpoint claiming years of work in twenty seconds.
    checkpoints.stored = SessionCheckpoint{testing::local(14, 8), testing::local(14, 8) + 20s, 100000h, 0s, 1, {}};
    // Closing and initialising again stands for a new run, which is when a leftover checkpoint is
    // examined.
    tracking.onClose();
    tracking.onInit();
    ASSERT_TRUE(waitUntil([&] { return !tracking.recoveryProblem().isEmpty(); }));
    // The claimed hours were not turned into a stored session.
    EXPECT_TRUE(storedToday().empty());
    showPage();
    const QString setAside = QStringLiteral(
        "A session left by the last run could not be read and was not counted; its values are kept in memory.");
    EXPECT_EQ(shown("storageWarning"), setAside);
    EXPECT_EQ(named("storageWarning")->accessibleName(), setAside);

    // From here on checkpoints fail to save, so a running session has no copy to recover from.
    checkpoints.failSaves = true;
    auto* button = named<QPushButton>("trackButton");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::running; }));
    // Both warnings hold at once: the present risk comes first, the older notice follows on its
    // own line.
    EXPECT_EQ(shown("storageWarning"),
              QStringLiteral("The running session is not protected against a crash: memory cannot be written.\n") +
                  setAside);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::stopped; }));
    EXPECT_EQ(shown("storageWarning"), setAside) << "nothing is at risk once the session is stored";

    // Destroys the page that button belongs to. The notice must survive this, as it comes from the
    // tracking service, and be worded in the new page's language.
    page.reset();
    showPage("fr");
    EXPECT_EQ(shown("storageWarning"),
              QStringLiteral("Une session laissée par la dernière exécution était illisible et n’a pas été comptée ; "
                             "ses valeurs sont conservées dans memory."));
}

TEST_F(TrackerPageTest, ReminderLineFollowsTheRemindersAndEveryTextIsFrenchInFrench) {
    StubReminders reminders;
    showPage("fr", &reminders);
    EXPECT_EQ(shown("reminderLine"), QStringLiteral("<hidden>"));
    struct Case {
        PomodoroPhase phase;
        std::optional<int> countdown;
        const char* text;
    };
    // The cases run on one page, so each also tests the change from the one before. A countdown of
    // 0 must clear the line left by 1, and the final case must clear the break text.
    for (const Case& c :
         {Case{PomodoroPhase::none, 17, "Regardez au loin · 17s"},
          Case{PomodoroPhase::none, 1, "Regardez au loin · 1s"}, Case{PomodoroPhase::none, 0, "<hidden>"},
          Case{PomodoroPhase::work, std::nullopt, "Concentration"},
          Case{PomodoroPhase::breakTime, std::nullopt, "Pause"}, Case{PomodoroPhase::none, std::nullopt, "<hidden>"}}) {
        // The signal reaches the page within this call, so the line can be read at once without
        // waiting.
        reminders.set(c.phase, c.countdown);
        EXPECT_EQ(shown("reminderLine"), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(shown("todayCaption"), QStringLiteral("AUJOURD'HUI"));
    EXPECT_EQ(named<QPushButton>("trackButton")->text(), QStringLiteral("Démarrer le suivi"));
    // The pill keeps its English label in French.
    EXPECT_EQ(named<StatusPill>("statusPill")->label(), QStringLiteral("IDLE"));
    EXPECT_EQ(shown("boardTitle"), QStringLiteral("Projets & tâches"));
    // These buttons are checked by accessible name or tooltip, texts that a translation could miss
    // without any visible sign.
    EXPECT_EQ(named<QWidget>("settingsButton")->accessibleName(), QStringLiteral("Réglages"));
    EXPECT_EQ(named<QWidget>("projectsButton")->toolTip(), QStringLiteral("Projets & tâches"));
    EXPECT_EQ(named<QWidget>("statsButton")->toolTip(), QStringLiteral("Statistiques"));
    EXPECT_EQ(named<QWidget>("addProjectButton")->toolTip(), QStringLiteral("Nom du projet"));
    EXPECT_EQ(shown("noProjects"), QStringLiteral("Aucun projet"));
}

TEST_F(TrackerPageTest, ATickRepaintsOnlyTheRunningTimeTodaysTotalAndTheTrackedRow) {
    // Beta and the task Read are never tracked: their rows are there to show that a tick leaves
    // them unpainted.
    await(board.createProject(QStringLiteral("Alpha")));
    await(board.createProject(QStringLiteral("Beta")));
    const std::int64_t alpha = idOf(QStringLiteral("Alpha"));
    await(board.createTask(alpha, QStringLiteral("Write")));
    await(board.createTask(alpha, QStringLiteral("Read")));
    showPage();
    await(board.playTask(alpha, *taskNamed(alpha, QStringLiteral("Write")).id));
    tick(2s);
    // Runs the event loop so that paints still pending from the first display are over before
    // counting starts; they would be blamed on the tick otherwise.
    QTest::qWait(50);

    PaintCounter counter;
    // Installed on the application, the filter sees events for every widget, including ones the
    // test does not know by name.
    qApp->installEventFilter(&counter);
    tick(1s);
    QTest::qWait(50);
    qApp->removeEventFilter(&counter);

    std::set<QString> ticking;
    for (const auto& [widget, count] : counter.painted) {
        if (qobject_cast<TabularLabel*>(widget)) {
            // Both elapsed labels share one object name, so the description tells them apart. An
            // empty description leaves a trailing space, as in the expected entry for the running
            // time.
            ticking.insert(widget->objectName() + u' ' + widget->accessibleDescription());
            continue;
        }
        // Containers repaint only the area behind the ticking labels; no control repaints.
        EXPECT_FALSE(qobject_cast<PlayButton*>(widget) || qobject_cast<StatusPill*>(widget) ||
                     qobject_cast<QPushButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                     qobject_cast<GoalBar*>(widget))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    // Playing a task makes two rows tick, its own and that of its project.
    EXPECT_EQ(ticking, (std::set<QString>{QStringLiteral("runningTime "), QStringLiteral("todayTotal Today"),
                                          QStringLiteral("elapsed Alpha"), QStringLiteral("elapsed Write")}));

    // Hidden (in the tray), nothing paints while the time runs on.
    page->hide();
    // Lets the events caused by hiding pass before the second counter is installed.
    testing::drainEvents();
    PaintCounter hidden;
    qApp->installEventFilter(&hidden);
    tick(2s);
    QTest::qWait(50);
    qApp->removeEventFilter(&hidden);
    EXPECT_TRUE(hidden.painted.empty());
    // 2 s before counting, 1 s while counted and 2 s while hidden make 5 s.
    EXPECT_EQ(named<TabularLabel>("runningTime")->text(), QStringLiteral("00:00:05")) << "the values still follow";
}

// Rows another tool or a damaged file left beside a good hour: TODAY keeps the hour, never goes
// negative or wraps, and says how many rows it left out, in both languages.
TEST_F(TrackerPageTest, StoredRowsThatCannotBeReadAreLeftOutOfTodayAndCounted) {
    save(testing::local(14, 8), 1h, std::nullopt, std::nullopt);
    const std::int64_t nine = testing::local(14, 9).millisSinceEpochFloor();
    // The second value is only 807 below the largest 64-bit integer, so adding the good hour's
    // 3,600,000 ms to it would overflow. The third is text, which SQLite accepts in a numeric
    // column. Three rows go in, yet two are expected to be reported as unreadable.
    for (const char* active : {"-500000", "9223372036854775000", "'abc'"}) {
        // The active time is placed into the statement as written, so the quoted text arrives as
        // text; the two timestamps are bound as usual.
        await(database.execute(QStringLiteral("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                                              "created_at) VALUES (?, ?, %1, 0, 0);")
                                   .arg(QLatin1String(active)),
                               {SqlValue{nine}, SqlValue{nine + 1000}}));
    }
    // These rows bypassed the service, so it has to be told to read the day again.
    tracking.reloadToday();
    ASSERT_TRUE(waitUntil([&] { return tracking.unreadableToday() == 2; }));
    EXPECT_NO_THROW(await(board.refreshToday())) << "the board loads past them";
    showPage();
    EXPECT_EQ(named<TabularLabel>("todayTotal")->text(), QStringLiteral("01:00:00"));
    EXPECT_EQ(shown("unreadableToday"), QStringLiteral("2 stored sessions could not be read"));
    // Replaces the English page while the service keeps its count, so the same number must appear
    // in the other language.
    showPage("fr");
    EXPECT_EQ(shown("unreadableToday"), QStringLiteral("2 sessions enregistrées n’ont pas pu être lues"));
}

TEST_F(TrackerPageTest, AfterARestoreIsStagedStopKeepsTheSessionAndTheScreenOffersTheRestart) {
    int restarts = 0;
    // The callback counts calls where an application would restart.
    PendingRestart restart([&restarts] { ++restarts; });
    showPage("en", nullptr, &restart);
    // The banner exists from the start and is merely hidden, so one pointer serves for the whole
    // test.
    auto* banner = page->findChild<QWidget*>(QStringLiteral("restartBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisibleTo(page.get()));

    await(tracking.toggle());
    tick(5s);
    // Staged, as a restore does: from here on the database takes no more changes.
    await(database.replaceAtNextStart([] {}));
    // Staging makes the database refuse changes; this separate signal is what brings up the
    // banner, and it does so before the call returns.
    restart.setNeeded();
    EXPECT_TRUE(banner->isVisibleTo(page.get()));
    EXPECT_EQ(shown("restartText"), QStringLiteral("Restart Zorbel to finish the restore"));

    QTest::mouseClick(named<QPushButton>("trackButton"), Qt::LeftButton);
    // The database refuses the session, but stopping must not hang or fail on that: the session
    // goes to the checkpoint store's unsaved list instead.
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::stopped; })) << "Stop stops";
    EXPECT_TRUE(waitUntil([&] { return tracking.keptUntilRestart(); }));
    EXPECT_EQ(shown("storageWarning"), QStringLiteral("Session kept — it will be saved after the restart"));
    EXPECT_EQ(checkpoints.unsavedSessions.size(), 1u);
    // The 5 s are in no database row, so the total has to include the kept session.
    ASSERT_TRUE(waitUntil([&] { return tracking.todayActive() == 5s; })) << "today's total still counts it";
    EXPECT_EQ(named<TabularLabel>("todayTotal")->text(), QStringLiteral("00:00:05"));

    // A board change is refused, and said so.
    startChange(*page, lookupAppLocalizations(QStringLiteral("en")), board.createProject(QStringLiteral("Alpha")),
                "adding a project");
    MessageBar* bar = nullptr;
    // The bar appears once the refusal has come back, so the condition searches again on each try
    // and keeps the pointer it finds.
    ASSERT_TRUE(waitUntil([&] { return (bar = page->findChild<MessageBar*>()) != nullptr; }));
    EXPECT_EQ(bar->text(), QStringLiteral("Not saved — restart Zorbel to finish the restore first"));
    // The refused project must not linger in the board's list either.
    EXPECT_TRUE(board.projects().empty());

    QTest::mouseClick(named<QPushButton>("restartNowButton"), Qt::LeftButton);
    EXPECT_EQ(restarts, 1);
}

}  // namespace
}  // namespace zorbel
