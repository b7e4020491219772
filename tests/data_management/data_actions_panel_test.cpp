/*
 * Clicks the export, backup and restore buttons and checks what shows afterwards: a message bar, a
 * failure view with Retry, or export progress with Cancel. In the panel tests a click takes its
 * file path from a queue of answers, which has to be filled beforehand, and the outcome reaches
 * the widgets through the event loop, so the checks wait for it. Holding the database worker keeps
 * an export unfinished while a test looks at it. The screen tests run the whole application
 * instead and use QPointer to see whether the controller lives or goes with its screen.
 */
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app_shell.h"
#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/preferences_store.h"
#include "core/theme/app_theme.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/navigator.h"
#include "core/widgets/zorbel_app.h"
#include "data_test_support.h"
#include "engine/binary_messenger.h"
#include "features/data_management/data_management_module.h"
#include "features/data_management/presentation/data_actions_panel.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "shell/app_bindings.h"

namespace zorbel {
namespace {

using testing::waitUntil;

// The panel over the real controller and a real database, with the dialogs answered by the test.
class DataActionsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        _stack.open();
        // The module takes ownership of the dialogs, so their address is kept first. Moving the
        // unique_ptr leaves the object where it is, and _dialogs stays valid as long as _data
        // lives.
        auto dialogs = std::make_unique<testing::FakeFileDialogs>();
        _dialogs = dialogs.get();
        _data = std::make_unique<DataManagementModule>(_stack.database, _stack.sessions, _stack.projects, _stack.clock,
                                                       std::move(dialogs));
        _controller = _data->makeController();
        _window.resize(440, 720);
    }
    // The panel belongs to _window and works on the fixture's one controller, so several panels
    // can be built in turn, or at once, over the same state. A test that builds one per language
    // deletes it before the next, as button() searches the whole window by name.
    DataActionsPanel* build(const char* language) {
        auto* panel = new DataActionsPanel(lookupAppLocalizations(QLatin1String(language)), *_controller, nullptr,
                                           &_window);
        panel->setGeometry(24, 24, 392, 200);
        _window.show();
        panel->show();
        return panel;
    }
    QPushButton* button(const char* name) { return _window.findChild<QPushButton*>(QLatin1String(name)); }
    MessageBar* bar() { return _window.findChild<MessageBar*>(); }
    // A bar that has timed out can still be found as a child of the window, so its text counts
    // only while it is visible.
    bool barShows(const QString& text) { return bar() && bar()->isVisible() && bar()->text() == text; }
    LoadErrorView* failure() { return _window.findChild<LoadErrorView*>(QStringLiteral("loadError")); }
    // An empty string stands both for no failure view and for a hidden one, so a test can check
    // that a failure has gone without caring which of the two it is.
    QString failureShown() {
        if (!failure() || !failure()->isVisible()) return {};
        return failure()->findChild<QLabel*>(QStringLiteral("loadErrorMessage"))->text();
    }

    // Members are destroyed from the last to the first: the window and the panels in it go before
    // the controller they refer to, then the module that made the controller, and the database
    // stack last. Keep this order when adding a member.
    testing::DataStack _stack;
    testing::FakeFileDialogs* _dialogs = nullptr;
    std::unique_ptr<DataManagementModule> _data;
    std::unique_ptr<DataManagementController> _controller;
    QWidget _window;
};

TEST_F(DataActionsPanelTest, FourNamedButtonsInBothLanguagesWrappingWith8PxGaps) {
    struct Language {
        const char* code;
        QStringList names;
    };
    for (const Language& language : {Language{"en", {"Export CSV", "Export JSON", "Backup", "Restore"}},
                                     Language{"fr", {"Export CSV", "Export JSON", "Sauvegarder", "Restaurer"}}}) {
        DataActionsPanel* panel = build(language.code);
        QStringList names;
        for (const char* name : {"exportCsvButton", "exportJsonButton", "backupButton", "restoreButton"}) {
            QPushButton* b = panel->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_NE(b, nullptr) << name;
            // The visible text and the name a screen reader gets have to agree, so a translation
            // applied to only one of them fails here.
            EXPECT_EQ(b->text(), b->accessibleName());
            EXPECT_TRUE(b->isEnabled());
            names << b->accessibleName();
        }
        EXPECT_EQ(names, language.names);
        delete panel;
    }

    DataActionsPanel* panel = build("en");
    QPushButton* csv = button("exportCsvButton");
    QPushButton* json = button("exportJsonButton");
    QPushButton* restore = button("restoreButton");
    // The height comes from the width, as it would in a layout: a row that wraps needs more height
    // than a single line.
    panel->resize(2000, panel->heightForWidth(2000));
    QTest::qWait(0);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A button at x 0 and
    // 100 wide has right() 99, so the next one starts at 99 + 1 + 8 = 108.
    EXPECT_EQ(json->x(), csv->geometry().right() + 1 + 8);
    EXPECT_EQ(restore->y(), csv->y()) << "one line when wide";
    // Exactly two buttons and the gap between them: widths of 90 and 100 give 198. The second
    // still fits on the first line and the third has to wrap.
    const int narrow = csv->width() + json->width() + 8;
    panel->resize(narrow, panel->heightForWidth(narrow));
    QTest::qWait(0);
    EXPECT_EQ(json->y(), csv->y());
    EXPECT_EQ(button("backupButton")->x(), csv->x()) << "wrapped onto a new line";
    EXPECT_EQ(button("backupButton")->y(), csv->geometry().bottom() + 1 + 8);
}

TEST_F(DataActionsPanelTest, SuccessesShowTheirMessageForThreeSecondsAndCancelShowsNothing) {
    build("en");
    // A nullopt answer is the user closing the dialog without choosing. The emptied queue below
    // proves that the dialog was asked, so the missing bar is due to the cancel and not to a click
    // that did nothing.
    _dialogs->answers = {std::nullopt};
    QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(_dialogs->answers.empty());
    EXPECT_EQ(bar(), nullptr);

    _dialogs->answers = {_stack.dir.filePath(QStringLiteral("zorbel-export.csv"))};
    QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return barShows(QStringLiteral("Done")); }));
    EXPECT_EQ(bar()->accessibleName(), QStringLiteral("Done"));
    // In a window 720 high the bar's lower edge has to be at 696 or further down.
    EXPECT_GE(bar()->y() + bar()->height(), _window.height() - 24) << "at the bottom of the window";
    // The message has to go by itself; four seconds give it one second of slack over its three.
    // Waiting for it also keeps this "Done" from being taken for the one the backup shows next.
    ASSERT_TRUE(waitUntil([&] { return !bar()->isVisible(); }, std::chrono::seconds(4)));

    const QString backup = _stack.dir.filePath(QStringLiteral("b.sqlite"));
    // The same path serves both clicks: the backup writes the file and the restore then reads it,
    // so the restore gets a file that it accepts. The two clicks can't change places.
    _dialogs->answers = {backup, backup};
    QTest::mouseClick(button("backupButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return barShows(QStringLiteral("Done")); }));
    QTest::mouseClick(button("restoreButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return barShows(QStringLiteral("Restored — restart the app to load it")); }));
}

TEST_F(DataActionsPanelTest, AFailureStaysWithItsReasonAndRetryRunsTheSameActionAgain) {
    build("en");
    // A folder that does not exist: the export cannot be written.
    const QString nowhere = _stack.dir.filePath(QStringLiteral("missing/e.csv"));
    _dialogs->answers = {nowhere};
    QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !failureShown().isEmpty(); }));
    EXPECT_EQ(failureShown(), QStringLiteral("Something went wrong"));
    // The view's message is general, so the path that could not be written has to be found in its
    // reason.
    EXPECT_TRUE(failure()->reason().contains(nowhere)) << failure()->reason().toStdString();
    auto* retry = failure()->findChild<QPushButton*>(QStringLiteral("retryButton"));
    EXPECT_EQ(retry->accessibleName(), QStringLiteral("Retry"));
    EXPECT_FALSE(bar() && bar()->isVisible()) << "said once, where it stays";

    const QString there = _stack.dir.filePath(QStringLiteral("e.csv"));
    // The first answer is used up, so the retry needs a new one before it is clicked. It names a
    // folder that exists, which lets the same action succeed this time.
    _dialogs->answers = {there};
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return barShows(QStringLiteral("Done")); }));
    EXPECT_EQ(_dialogs->asked.size(), 2) << "the export again, not another action";
    // The list of asked dialogs holds the file name each one proposed, not the path answered. A
    // retry that ran another action would have proposed something else.
    EXPECT_EQ(_dialogs->asked.last(), QStringLiteral("zorbel-export.csv"));
    EXPECT_TRUE(QFile::exists(there));
    EXPECT_TRUE(failureShown().isEmpty());
}

// While the export waits for the database, its progress shows with a Cancel button, in both
// languages, and the other actions say what they wait for; Cancel ends it with "Export cancelled".
TEST_F(DataActionsPanelTest, AnExportUnderWayShowsItsProgressAndCancelStopsIt) {
    struct Language {
        const char* code;
        QString progressName, cancelName, exporting, refused, cancelled;
    };
    for (const Language& language :
         {Language{"en", QStringLiteral("Export progress"), QStringLiteral("Cancel the export"),
                   QStringLiteral("Exporting…"),
                   QStringLiteral("An export is under way — wait for it to finish or cancel it"),
                   QStringLiteral("Export cancelled")},
          Language{"fr", QStringLiteral("Progression de l’export"), QStringLiteral("Annuler l’export"),
                   QStringLiteral("Export en cours…"),
                   QStringLiteral("Un export est en cours — attendez qu’il se termine ou annulez-le"),
                   QStringLiteral("Export annulé")}}) {
        DataActionsPanel* panel = build(language.code);
        // This local hides the fixture's bar() inside the loop. barShows() still reads the message
        // bar, while bar here is the progress bar.
        auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("exportProgress"));
        auto* cancel = panel->findChild<QPushButton*>(QStringLiteral("cancelExportButton"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_FALSE(bar->isVisible());
        const QString target = _stack.dir.filePath(QStringLiteral("e.csv"));
        {
            // The held worker can't run the export, which therefore stays under way for all the
            // checks in this block. The hold ends with the block, after Cancel has been clicked,
            // and only then is the export's end waited for.
            testing::WorkerHold hold(_stack.database);
            _dialogs->answers = {target};
            QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && cancel->isVisible(); }));
            EXPECT_EQ(bar->accessibleName(), language.progressName);
            EXPECT_EQ(bar->accessibleDescription(), language.exporting);
            // Before its rows are counted it runs as a thin bar along its track, not a filled box.
            const QImage drawn = bar->grab().toImage();
            // Counts the pixels of the primary colour along the middle row. For a bar 200 pixels
            // wide, from 1 to 149 of them may be filled: none would mean that no progress is
            // drawn, and 150 or more a box that looks nearly complete.
            int filled = 0;
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, drawn.height() / 2) == QColor::fromRgba(AppTheme::Color::primary)) ++filled;
            EXPECT_GT(filled, 0);
            EXPECT_LT(filled, drawn.width() * 3 / 4);
            EXPECT_EQ(cancel->accessibleName(), language.cancelName);
            EXPECT_TRUE(cancel->focusPolicy() & Qt::TabFocus);
            EXPECT_EQ(button("restoreButton")->nextInFocusChain(), cancel) << "after the buttons, as it shows";

            // Built again over the same controller, as a change of language does, the panel
            // shows the export it did not start.
            auto* again = new DataActionsPanel(lookupAppLocalizations(QLatin1String(language.code)), *_controller,
                                               nullptr, &_window);
            again->show();
            EXPECT_TRUE(again->findChild<QProgressBar*>(QStringLiteral("exportProgress"))->isVisible());
            // The second panel goes before the next click, so that the window holds one button of
            // each name again. Its end must not stop the export, which the first panel still has
            // to cancel.
            delete again;

            // The queue of answers is empty here, so the backup has to be refused before it opens
            // a dialog. The count of asked dialogs below confirms it.
            QTest::mouseClick(button("backupButton"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return barShows(language.refused); }));
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return barShows(language.cancelled); }));
        EXPECT_FALSE(bar->isVisible());
        // A cancelled export leaves no file under the chosen name.
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(_dialogs->asked.size(), 1) << "the refused backup asked for no file";
        delete panel;
        // The fixture lives through both languages, so the list is emptied for the count of one to
        // hold again in the second pass.
        _dialogs->asked.clear();
    }
}

TEST_F(DataActionsPanelTest, AnExportStartedAtTheFoldOfAScrolledScreenScrollsItsProgressIntoView) {
    // The panel at the end of a screen taller than its window, the buttons' last row on the
    // bottom edge of the view.
    QScrollArea screen(&_window);
    // The content follows the view's width and its own needed height, so it can grow when the
    // progress row appears. The scroll area is a local with _window as its parent: it is destroyed
    // first and leaves the window's children, so it is not deleted twice.
    screen.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* above = new QWidget;
    // More than twice the height of the 400-pixel scroll area, so the panel starts out below the
    // fold.
    above->setFixedHeight(900);
    column->addWidget(above);
    auto* panel = new DataActionsPanel(lookupAppLocalizations(QStringLiteral("en")), *_controller, nullptr);
    column->addWidget(panel);
    column->addStretch(1);
    screen.setWidget(content);
    screen.setGeometry(0, 0, 440, 400);
    _window.show();
    // The scroll range is zero until the content has been laid out, and a value set before that
    // would be clamped to it.
    ASSERT_TRUE(waitUntil([&] { return screen.verticalScrollBar()->maximum() > 0; }));
    testing::drainEvents();
    QPushButton* last = button("restoreButton");
    // The button's lower edge in the content's coordinates, less the height of the view, is the
    // scroll value that puts that edge on the view's bottom. With the edge at 1000 and a view 400
    // high it is 600.
    screen.verticalScrollBar()->setValue(last->mapTo(content, QPoint(0, last->height())).y() -
                                         screen.viewport()->height());
    // The whole widget has to lie inside the viewport; one that is cut at an edge does not count
    // as in view.
    const auto inView = [&](const QWidget& w) {
        return w.isVisible() &&
               screen.viewport()->rect().contains(QRect(w.mapTo(screen.viewport(), QPoint(0, 0)), w.size()));
    };
    // Without this the test could pass for the wrong reason, with the panel scrolled somewhere
    // else from the start.
    ASSERT_TRUE(inView(*last));

    auto* cancel = panel->findChild<QPushButton*>(QStringLiteral("cancelExportButton"));
    {
        testing::WorkerHold hold(_stack.database);
        _dialogs->answers = {_stack.dir.filePath(QStringLiteral("e.csv"))};
        QTest::mouseClick(button("exportCsvButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return cancel->isVisible(); }));
        testing::drainEvents();
        EXPECT_TRUE(waitUntil([&] { return inView(*cancel); }));
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // The export has to end before the test does, as the panel is destroyed with the scroll area.
    ASSERT_TRUE(waitUntil([&] { return !cancel->isVisible(); }));
}

TEST_F(DataActionsPanelTest, FrenchMessages) {
    build("fr");
    _dialogs->answers = {_stack.dir.filePath(QStringLiteral("e.json"))};
    QTest::mouseClick(button("exportJsonButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return barShows(QStringLiteral("Terminé")); }));
    // No answer left: the dialog fails.
    QTest::mouseClick(button("restoreButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return failureShown() == QStringLiteral("Une erreur est survenue"); }));
    EXPECT_EQ(failure()->findChild<QPushButton*>(QStringLiteral("retryButton"))->text(), QStringLiteral("Réessayer"));
}

// The whole application shell: the home screen's data button opens the data screen, whose
// controller lives exactly as long as it does.
TEST(DataScreenScopeTest, ControllerIsBuiltWithTheScreenAndDisposedWhenItCloses) {
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    SharedPrefsSettingsRepository settings(preferences);
    LaunchAtStartupAutostartService autostart;
    auto messengers = engine::BinaryMessenger::createPair();
    // The bindings are given the settings, preferences and messenger declared above, so these come
    // first and outlive the app. The database lies in the temporary folder, so the test starts
    // from an empty one.
    ZorbelApp app(std::make_unique<AppBindings>(settings, autostart, preferences, *messengers.second,
                                                dir.filePath(QStringLiteral("assets")),
                                                dir.filePath(QStringLiteral("zorbel.sqlite"))),
                  QStringLiteral("en"));
    // Searches the current screen only, so a widget of the same name on a screen beneath it is not
    // picked up.
    const auto onTop = [&](const char* name) {
        return app.navigator().currentWidget()->findChild<QWidget*>(QLatin1String(name));
    };

    EXPECT_EQ(app.findChild<DataManagementController*>(), nullptr);
    // The panel lives under the settings screen's Data heading.
    auto* open = qobject_cast<QToolButton*>(onTop("settingsButton"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("settings"));
    ASSERT_NE(app.findChild<DataManagementController*>(), nullptr);
    // A QPointer turns null when its object is deleted, which is how the test later tells that the
    // controller itself went and not just that the search no longer finds it.
    QPointer<DataManagementController> first = app.findChild<DataManagementController*>();
    EXPECT_NE(onTop("dataActions"), nullptr);

    // A language change rebuilds the screen in French over the same controller.
    app.languages().apply(QStringLiteral("fr"));
    EXPECT_EQ(app.findChild<DataManagementController*>(), first.data());
    EXPECT_EQ(qobject_cast<QPushButton*>(onTop("backupButton"))->text(), QStringLiteral("Sauvegarder"));

    QTest::mouseClick(qobject_cast<QToolButton*>(onTop("backButton")), Qt::LeftButton);
    // A depth of 1 is the home screen alone. It is waited for, since the screen need not be gone
    // as soon as the click returns.
    ASSERT_TRUE(waitUntil([&] { return app.navigator().depth() == 1; }));
    EXPECT_TRUE(first.isNull()) << "the controller goes with its screen";
    EXPECT_EQ(app.findChild<DataManagementController*>(), nullptr);
}

// A screen reader can press the settings screen's Back while the Restore dialog covers it, which
// a pointer cannot. The screen and its controller stay until the dialog is answered, and the
// answer (a cancel) lands on them; then Back works again.
TEST(DataScreenScopeTest, BackPressedBeneathTheRestoreDialogLeavesTheScreenAndItsControllerInPlace) {
    testing::AppShell shell;
    ZorbelApp& app = shell.app;
    app.resize(440, 720);
    app.show();
    QTest::mouseClick(shell.onTop<QToolButton>("settingsButton"), Qt::LeftButton);
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("settings"));
    QPointer<DataManagementController> controller = app.findChild<DataManagementController*>();
    QPointer<QToolButton> back = shell.onTop<QToolButton>("backButton");

    // Answered from the event loop, whether the dialog runs one of its own or not.
    QPointer<QFileDialog> dialog;
    bool answered = false;
    int depthUnderTheDialog = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The timer goes on ticking after the dialog has been found, so a dialog already noted
        // ends the tick here and Back is pressed once only.
        if (!open || dialog) return;
        dialog = open;
        // What AT-SPI's doAction runs: the button's accessibility press.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(back.data());
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Long enough for the button's press and the Navigator's queued back.
        QTimer::singleShot(500, [&] {
            // The depth is read before the dialog is rejected, while it still covers the screen;
            // read afterwards, it could not tell when a Back had gone through.
            depthUnderTheDialog = app.navigator().depth();
            // If the dialog had gone along with its screen, answered would stay false and the wait
            // below would fail.
            answered = dialog != nullptr;
            if (dialog) dialog->reject();
        });
    });
    watch.start();
    // The click may return at once or only after the dialog has closed, depending on whether the
    // dialog runs its own event loop. Everything that answers it is therefore set up beforehand.
    QTest::mouseClick(shell.onTop<QPushButton>("restoreButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answered; })) << "the open dialog never showed";
    watch.stop();
    testing::drainEvents();

    // Two screens: home and the settings on top of it. A depth of 1 would mean that Back had
    // closed the settings beneath the dialog.
    EXPECT_EQ(depthUnderTheDialog, 2) << "Back went through beneath the dialog";
    EXPECT_EQ(app.navigator().topKind(), QStringLiteral("settings"));
    EXPECT_FALSE(controller.isNull()) << "the controller went while its dialog was open";
    EXPECT_EQ(app.findChild<MessageBar*>(), nullptr) << "a cancelled restore says nothing";
    EXPECT_FALSE(shell.modules().data.pendingRestart.isNeeded());

    // Once the dialog is answered, the same press leaves the screen.
    QAccessible::queryAccessibleInterface(back.data())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return app.navigator().depth() == 1; }));
    EXPECT_TRUE(controller.isNull());
}

// The window goes (a quit, SIGTERM) with the dialog open: the dialog goes with it and the action
// ends as cancelled, using nothing of the screen or controller that went.
TEST(DataScreenScopeTest, AQuitWithTheRestoreDialogOpenEndsTheActionQuietly) {
    // Held by pointer so that the whole application can be destroyed in the middle of the test,
    // while the dialog is open.
    auto shell = std::make_unique<testing::AppShell>();
    shell->app.resize(440, 720);
    shell->app.show();
    QTest::mouseClick(shell->onTop<QToolButton>("settingsButton"), Qt::LeftButton);
    bool shown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Runs its course once: the first tick that finds the dialog sets the flag and stops the
        // timer, so the shell is reset a single time.
        if (shown || !qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) return;
        shown = true;
        watch.stop();
        // As the host does on SIGTERM once control is back in the main loop.
        QTimer::singleShot(0, [&] { shell.reset(); });
    });
    watch.start();
    QTest::mouseClick(shell->onTop<QPushButton>("restoreButton"), Qt::LeftButton);
    // The shell may already be gone when the click returns, so from here on it is only tested for
    // null. Both conditions are needed: the dialog did open, and the application went while it was
    // there.
    ASSERT_TRUE(waitUntil([&] { return shown && !shell; }));
    // Lets whatever the ended action still had queued run now, so that any use of the destroyed
    // screen or controller would happen within this test.
    testing::drainEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zorbel
