/*
 * Drives the sync settings panel and the line about sessions on other computers through simulated
 * clicks and keys, against real engines, databases and preference files in a temporary folder. A
 * click goes from the widget to the engine, and the tests then read the outcome from the engine's
 * status, the stored preferences and the widgets' text. Syncing finishes later than the click that
 * starts it, so those tests wait for a status or await a sync before checking. The clock is set by
 * hand, which keeps displayed times independent of how long a test runs.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/preferences_store.h"
#include "core/widgets/tabular_label.h"
#include "database/app_database.h"
#include "features/sync/application/sync_engine.h"
#include "features/sync/presentation/remote_sessions_line.h"
#include "features/sync/presentation/sync_settings_panel.h"
#include "manual_time.h"

namespace zorbel {
namespace {

using testing::waitUntil;

const DateTime kNow = DateTime::fromMillisSinceEpoch(1'700'000'000'000);

// The panel over a real engine, database and preferences file; the folder dialog is answered by
// the test.
class SyncSettingsPanelTest : public ::testing::Test {
protected:
    // Adds a panel to the window in the given language and shows it. The window owns the panel, so
    // a test keeps no pointer to delete.
    SyncSettingsPanel* build(const char* language) {
        // The answer is read when the dialog would open, not when the panel is built, so a test
        // can change it between two clicks. An empty optional stands for a cancelled dialog.
        const auto chooser = [this]() -> QCoro::Task<std::optional<QString>> { co_return _answer; };
        auto* panel = new SyncSettingsPanel(lookupAppLocalizations(QLatin1String(language)), _engine, chooser,
                                            &_window);
        panel->setGeometry(0, 0, 480, 320);
        _window.show();
        return panel;
    }
    // Looks a widget up by object name and type, and gives null when either doesn't match.
    // Renaming an object in the panel therefore breaks these tests at the first use of the
    // pointer.
    template <typename T> T* child(const char* name) { return _window.findChild<T*>(QLatin1String(name)); }
    QString statusText() { return child<QLabel>("syncStatus")->text(); }
    // Gives the path without creating the folder; a test that needs it on disk makes it first.
    QString folder() const { return _home.filePath(QStringLiteral("shared")); }

    // Declaration order matters from here on: the files below live in this folder, the engine
    // refers to the database, preferences and clock, and the window comes last. Destruction runs
    // the other way, so the panel goes before the engine it uses, and the folder is removed last.
    QTemporaryDir _home;
    testing::ManualClock _clock{kNow};
    PreferencesStore _preferences{_home.filePath(QStringLiteral("preferences.ini"))};
    AppDatabase _database{_home.filePath(QStringLiteral("zorbel.sqlite"))};
    SyncEngine _engine{_database, _preferences, _clock};
    std::optional<QString> _answer;
    QWidget _window;
};

TEST_F(SyncSettingsPanelTest, ChoosingAFolderTurnsSyncOnAndClearingItTurnsItOff) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    build("en");
    EXPECT_EQ(statusText(), QStringLiteral("Off"));
    EXPECT_FALSE(child<QToolButton>("turnSyncOffButton")->isEnabled());

    // A cancelled dialog changes nothing.
    QTest::mouseClick(child<QPushButton>("chooseSyncFolderButton"), Qt::LeftButton);
    // Lets anything the click left queued run first; without it the check could pass merely
    // because the answer had not been handled yet.
    QApplication::processEvents();
    EXPECT_FALSE(_engine.status().enabled);

    _answer = folder();
    QTest::mouseClick(child<QPushButton>("chooseSyncFolderButton"), Qt::LeftButton);
    // The folder is accepted at the click but the first sync ends later. The status text checked
    // below depends on that sync having a time, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return _engine.status().lastSync.has_value(); }));
    EXPECT_EQ(_preferences.getString(QStringLiteral("sync_folder")), folder());
    EXPECT_EQ(child<QLineEdit>("syncFolder")->text(), folder());
    EXPECT_EQ(child<QLineEdit>("syncFolder")->accessibleDescription(), folder());
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("Last sync at "))) << statusText().toStdString();
    // The shared folder was just made and no second engine writes to it, so the first sync finds
    // nobody else.
    EXPECT_TRUE(statusText().endsWith(QStringLiteral("no other computer yet"))) << statusText().toStdString();
    EXPECT_EQ(child<QLabel>("syncStatus")->accessibleDescription(), statusText());

    QTest::mouseClick(child<QToolButton>("turnSyncOffButton"), Qt::LeftButton);
    // There is no wait after this click: the preference, the engine and the labels must all have
    // changed by the time it returns. A null and an empty QString compare equal here.
    EXPECT_EQ(_preferences.getString(QStringLiteral("sync_folder")), QString());
    EXPECT_FALSE(_engine.status().enabled);
    EXPECT_EQ(statusText(), QStringLiteral("Off"));
    EXPECT_TRUE(child<QLineEdit>("syncFolder")->text().isEmpty());
}

TEST_F(SyncSettingsPanelTest, TheComputerNameIsStoredAndTheHostNameIsTheDefault) {
    build("en");
    QLineEdit* name = child<QLineEdit>("computerName");
    EXPECT_TRUE(name->text().isEmpty());
    // The default appears as a placeholder and the field itself stays empty, so a computer without
    // a chosen name can be told from one whose name was typed.
    EXPECT_EQ(name->placeholderText(), _engine.computerName()) << "the host name, until one is typed";
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("laptop"));
    // Return ends the edit. The stored preference, the engine's name and the accessible
    // description are then read at once, with no event loop in between.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(_preferences.getString(QStringLiteral("sync_device_name")), QStringLiteral("laptop"));
    EXPECT_EQ(_engine.computerName(), QStringLiteral("laptop"));
    EXPECT_EQ(name->accessibleDescription(), QStringLiteral("laptop"));
}

// What to do, in the user's language, when the folder is gone.
TEST_F(SyncSettingsPanelTest, AMissingFolderSaysWhatToDoInFrench) {
    build("fr");
    // Set on the engine directly, past the dialog, as the panel has to follow a folder it did not
    // choose itself.
    _engine.setFolder(folder());  // never made
    ASSERT_TRUE(waitUntil([&] { return !_engine.status().problems.empty(); }));
    EXPECT_TRUE(statusText().contains(QStringLiteral("Le dossier de synchronisation est introuvable")))
        << statusText().toStdString();
    // The missing folder stays in the field, so the user can see which path the message is about.
    EXPECT_EQ(child<QLineEdit>("syncFolder")->text(), folder());
}

// Each control is named for a screen reader and reached with Tab in reading order.
TEST_F(SyncSettingsPanelTest, EveryControlIsNamedAndReachedInReadingOrder) {
    build("en");
    _window.activateWindow();
    // Qt reports no focus widget while the application has no active window, so the Tab steps
    // below would have nothing to start from.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
    // This is the expected Tab order, and the status label belongs to it: a screen reader user
    // must be able to land on the text.
    const std::vector<QWidget*> order{child<QLineEdit>("syncFolder"), child<QPushButton>("chooseSyncFolderButton"),
                                      child<QLineEdit>("computerName"), child<QLabel>("syncStatus")};
    for (QWidget* widget : order)
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    order.front()->setFocus();
    // The clear button is disabled while sync is off, and skipped.
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Stops here rather than sending a key to a null widget.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << i;
        // Tab goes to whichever widget really has the focus, so each step continues from where the
        // previous one ended. The loop starts at 1 because the first widget got its focus
        // directly.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

// Another computer's running session shows on this one's tracker, with its name and minutes, and
// goes when it stops there.
TEST(RemoteSessionsLine, ShowsTheSessionAnotherComputerRunsUntilItStops) {
    // Declared first so that it is removed last, after both databases in it are closed.
    QTemporaryDir root;
    const QString shared = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    testing::ManualClock clock{kNow};
    PreferencesStore laptopPreferences{root.filePath(QStringLiteral("laptop.ini"))};
    AppDatabase laptopDatabase{root.filePath(QStringLiteral("laptop.sqlite"))};
    // The two engines stand for two computers: each has its own database and preferences, and they
    // share the folder and the clock.
    SyncEngine laptop{laptopDatabase, laptopPreferences, clock};
    PreferencesStore deskPreferences{root.filePath(QStringLiteral("desk.ini"))};
    AppDatabase deskDatabase{root.filePath(QStringLiteral("desk.sqlite"))};
    SyncEngine desk{deskDatabase, deskPreferences, clock};
    laptop.setComputerName(QStringLiteral("laptop"));
    laptop.setFolder(shared);
    desk.setFolder(shared);

    QWidget window;
    auto* line = new RemoteSessionsLine(lookupAppLocalizations(QStringLiteral("fr")), desk, clock, &window);
    window.show();
    // A first sync with no session running on the laptop shows that the line starts out hidden, so
    // its later appearance comes from the session.
    testing::await(desk.syncNow());
    EXPECT_FALSE(line->isVisibleTo(&window));

    // The session began 42 * 60 * 1000 = 2,520,000 ms before the fixed time and was active
    // throughout, which the line must show as 00:42.
    laptop.setRunningSession(LocalRunningSession{QStringLiteral("Writing"), QString(),
                                                 kNow.millisSinceEpochFloor() - 42 * 60 * 1000, 42 * 60 * 1000});
    // The laptop has to sync first to put its session in the folder, and the desk second to pick
    // it up. In the other order the desk would read the folder before the session is there.
    testing::await(laptop.syncNow());
    testing::await(desk.syncNow());
    ASSERT_TRUE(line->isVisibleTo(&window));
    const auto* text = window.findChild<TabularLabel*>(QStringLiteral("remoteSession"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Suivi aussi sur laptop : Writing · 00:42"));

    // No value means that nothing runs any more. The same two syncs, in the same order, carry that
    // to the desk.
    laptop.setRunningSession(std::nullopt);
    testing::await(laptop.syncNow());
    testing::await(desk.syncNow());
    EXPECT_FALSE(line->isVisibleTo(&window));
}

}  // namespace
}  // namespace zorbel
