#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;
class QWidget;

namespace zorbel {

// Where a button's menu of `menuSize` opens, in the coordinates of `button` and `window`: under
// the button with their right edges aligned, since the buttons sit at the right of their rows;
// moved left, right or above the button as needed to stay inside the window.
QPoint menuPosition(const QRect& button, QSize menuSize, const QRect& window);

// Opens `menu` for `button` at that place in the button's window, without a nested event loop.
void popUpUnder(QMenu& menu, const QWidget& button);

}  // namespace zorbel
