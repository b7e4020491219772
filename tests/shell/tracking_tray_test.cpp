/*
 * Follows the tray's tooltip, icon and first menu entry through starting, stopping and deleting
 * the tracked project. The fixture supplies a one-colour icon and a menu shaped like the shell's,
 * and the object under test then adds its own entry and redraws the icon as tracking changes.
 * Sessions are started both from the board and from the menu, and the stored rows are counted at
 * the end.
 */
#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/tray_service.h"
#include "shell/tracking_tray.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::waitUntil;

// The colour at the icon's bottom right corner area, where the recording dot goes.
QRgb cornerOf(const QIcon& icon) {
    // The point is taken from the image's real size, as a high-density display may return more
    // than 64 pixels. At 64 it is 64 * 4 / 5 = 51 in both directions.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    return image.pixel(image.width() * 4 / 5, image.height() * 4 / 5);
}

class TrackingTrayTest : public testing::BoardFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up before anything here uses its services.
        BoardFixture::SetUp();
        QPixmap plain(64, 64);
        // A single colour, so a difference at the sampled point can only come from something drawn
        // over the icon.
        plain.fill(Qt::blue);
        tray.setIcon(QIcon(plain));
        tray.setMenu({{QStringLiteral("show"), QStringLiteral("Zorbel")},
                      {QString(), QString()},
                      {QStringLiteral("quit"), QStringLiteral("Quit")}});
        language.apply(QStringLiteral("en"));
    }
    QStringList menuLabels() {
        QStringList labels;
        // A separator has an empty text and so keeps its place in the list as an empty string.
        for (QAction* a : tray.menu()->actions()) labels << a->text();
        return labels;
    }

    TrayService tray;
    LanguageSwitcher language;
};

TEST_F(TrackingTrayTest, ShowsTheRunningMinutesAndTargetAndTogglesFromTheMenu) {
    await(board.createProject(QStringLiteral("Alpha")));
    const std::int64_t alpha = idOf(QStringLiteral("Alpha"));
    await(board.createTask(alpha, QStringLiteral("Write")));
    // Created after the menu is filled, it puts its entry in front of the existing ones.
    TrackingTray trackingTray(tray, tracking, board);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel"));
    EXPECT_EQ(menuLabels(), (QStringList{QStringLiteral("Start tracking"), QStringLiteral("Zorbel"), QString(),
                                         QStringLiteral("Quit")}));
    EXPECT_EQ(QColor(cornerOf(tray.icon())), QColor(Qt::blue));

    await(board.playTask(alpha, *taskNamed(alpha, QStringLiteral("Write")).id));
    tick(3s);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel · 00:00\nAlpha · Write")) << "to the minute";
    // 3 s + 57 s = 60 s, the first full minute.
    tick(57s);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel · 00:01\nAlpha · Write"));
    // The sampled colour is made opaque by the QColor constructor while fromRgba() keeps alpha, so
    // this equality needs an opaque dot colour.
    EXPECT_EQ(QColor(cornerOf(tray.icon())), QColor::fromRgba(TrackingTray::kDotColor)) << "the recording dot";
    EXPECT_EQ(menuLabels().front(), QStringLiteral("Stop"));
    // The shell's entries are English in every language, and so is this one: one language.
    language.apply(QStringLiteral("fr"));
    EXPECT_EQ(menuLabels(),
              (QStringList{QStringLiteral("Stop"), QStringLiteral("Zorbel"), QString(), QStringLiteral("Quit")}));

    tray.menu()->actions().front()->trigger();
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::stopped; }));
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel"));
    EXPECT_EQ(QColor(cornerOf(tray.icon())), QColor(Qt::blue));
    EXPECT_EQ(menuLabels().front(), QStringLiteral("Start tracking")) << "with the interface in French";
    ASSERT_EQ(storedToday().size(), 1u);

    // From the tray again: the last target starts over; once deleted, there is no name to show.
    tray.menu()->actions().front()->trigger();
    ASSERT_TRUE(waitUntil([&] { return tracking.status() == TrackingStatus::running; }));
    tick(1s);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel · 00:00\nAlpha · Write"));
    await(board.deleteProject(board.projects().front()));
    // Deleting the project has already ended its session, so this toggle starts a new one, now
    // without a target.
    await(tracking.toggle());
    tick(2s);
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Zorbel · 00:00"));
    EXPECT_FALSE(tray.toolTip().contains(QStringLiteral("Alpha")));
    await(tracking.toggle());
    EXPECT_FALSE(tracking.saveFailed());
    const auto stored = storedToday();
    // One session stopped from the menu, one ended by the deletion, and one without a project.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].projectId, std::nullopt);
}

}  // namespace
}  // namespace zorbel
