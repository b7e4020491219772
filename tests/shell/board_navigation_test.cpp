/*
 * Walks the assembled application through its pages with mouse clicks and checks what each page
 * shows. A project is stored first, then the board, the settings and the statistics are opened in
 * turn, with the language switched while the board is on top. Each visit ends by going back to the
 * first screen, which is where the next button is found.
 */
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app_shell.h"
#include "await.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/preferences_store.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/navigator.h"
#include "core/widgets/zorbel_app.h"
#include "engine/binary_messenger.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/project_card.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"

namespace zorbel {
namespace {

using testing::await;
using testing::waitUntil;

// The application shell over real settings and a real database file: the tracker screen's
// three buttons, the full-page board, and a language change while it is open.
class BoardNavigationTest : public ::testing::Test, protected testing::AppShell {
protected:
    void press(const char* name) {
        auto* button = onTop<QToolButton>(name);
        // A fatal assertion leaves only this helper: the missing button is reported by name, the
        // click is skipped, and the caller goes on.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void back() {
        press("backButton");
        // Depth 1 is the first screen alone, so this fits only when a single page lies on top.
        ASSERT_TRUE(waitUntil([&] { return app.navigator().depth() == 1; }));
    }
};

TEST_F(BoardNavigationTest, TheThreeButtonsOpenTheirScreensAndTheBoardFollowsALanguageChange) {
    // A QPointer becomes null if the controller is destroyed, which the check after going back
    // relies on.
    QPointer<ProjectBoardController> board = &modules().projects.board;
    await(board->createProject(QStringLiteral("Alpha")));

    press("projectsButton");
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("projectBoard"));
    EXPECT_EQ(onTop<ElidedLabel>("title")->fullText(), QStringLiteral("Projects & tasks"));
    EXPECT_EQ(onTop<QToolButton>("addProjectButton")->accessibleName(), QStringLiteral("Project name"));
    // The card may arrive after the page itself, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return onTop<ProjectCard>("projectCard") != nullptr; }));

    app.languages().apply(QStringLiteral("fr"));
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("projectBoard"));
    EXPECT_EQ(onTop<ElidedLabel>("title")->fullText(), QStringLiteral("Projets & tâches"));
    // Alpha was created without tasks, so the line for an empty list is there to be read in
    // French.
    EXPECT_EQ(onTop<QLabel>("noTasks")->text(), QStringLiteral("Aucune tâche"));
    EXPECT_EQ(&modules().projects.board, board.data());
    back();
    EXPECT_FALSE(board.isNull()) << "the board controller outlives its page";

    press("settingsButton");
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("settings"));
    // This page is opened after the switch, so the new language also holds for screens built
    // later.
    EXPECT_EQ(onTop<ElidedLabel>("title")->fullText(), QStringLiteral("Réglages"));
    back();

    press("statsButton");
    ASSERT_EQ(app.navigator().topKind(), QStringLiteral("statistics"));
    back();
}

}  // namespace
}  // namespace zorbel
