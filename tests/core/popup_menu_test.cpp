/*
 * Checks where a popup menu opens relative to its button, first by calculation on plain
 * rectangles, then with a real menu in a shown window.
 */
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/widgets/popup_menu.h"

namespace zorbel {
namespace {

// A 380 × 600 window; buttons 40 × 40.
TEST(PopupMenu, OpensUnderTheButtonRightAlignedAndStaysInsideTheWindow) {
    const QRect window(100, 50, 380, 600);
    struct Case {
        const char* what;
        QRect button;
        QSize menu;
        QPoint expected;
    };
    // In the first row the button ends at x = 420 + 40 = 460, so a menu 160 wide starts at 300,
    // and at y = 100 + 40 = 140. In the third, 150 - 160 = -10 is moved to the window's left edge,
    // 100. Near the bottom, 620 + 100 passes the window's end at 650, so the menu goes above, at
    // 580 - 100 = 480.
    for (const Case& c : std::vector<Case>{
             {"at a row's right end", {420, 100, 40, 40}, {160, 100}, {300, 140}},
             {"right edge of the window", {440, 100, 40, 40}, {160, 100}, {320, 140}},
             {"wider than the room to the button's left", {110, 100, 40, 40}, {160, 100}, {100, 140}},
             {"wider than the window", {420, 100, 40, 40}, {500, 100}, {100, 140}},
             {"near the bottom: above", {420, 580, 40, 40}, {160, 100}, {300, 480}},
             {"taller than the room above and below: below", {420, 120, 40, 40}, {160, 560}, {300, 160}},
         }) {
        EXPECT_EQ(menuPosition(c.button, c.menu, window), c.expected) << c.what;
    }
}

TEST(PopupMenu, AMenuOpensInsideItsButtonsWindow) {
    QWidget window;
    window.resize(380, 600);
    auto* button = new QToolButton(&window);
    button->setGeometry(330, 10, 40, 40);
    window.show();
    QMenu menu(button);
    menu.addAction(QStringLiteral("A rather long entry that makes the menu wide"));
    popUpUnder(menu, *button);
    ASSERT_TRUE(menu.isVisible());
    const QRect opened = menu.geometry();
    // QRect::right() is the last column inside the rectangle, hence the width less one.
    EXPECT_EQ(opened.right(), button->mapToGlobal(QPoint(button->width() - 1, 0)).x());
    EXPECT_EQ(opened.top(), button->mapToGlobal(QPoint(0, button->height())).y());
    menu.hide();
}

}  // namespace
}  // namespace zorbel
