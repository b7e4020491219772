/*
 * Computes where a button's menu opens and pops it up there, with all rectangles in global
 * coordinates.
 */
#include "core/widgets/popup_menu.h"

#include <algorithm>

#include <QMenu>
#include <QWidget>

namespace zorbel {

QPoint menuPosition(const QRect& button, QSize menuSize, const QRect& window) {
    int x = button.right() + 1 - menuSize.width();
    // The left edge wins if the menu is wider than the window.
    x = std::max(std::min(x, window.right() + 1 - menuSize.width()), window.left());
    int y = button.bottom() + 1;
    // Flips above the button only if the menu fits there; otherwise it stays below.
    if (y + menuSize.height() > window.bottom() + 1 && button.top() - menuSize.height() >= window.top())
        y = button.top() - menuSize.height();
    return {x, y};
}

void popUpUnder(QMenu& menu, const QWidget& button) {
    const QRect global(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QWidget* window = button.window();
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    menu.popup(menuPosition(global, menu.sizeHint(), windowRect));
}

}  // namespace zorbel
