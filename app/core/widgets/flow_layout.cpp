/*
 * Wraps items into lines with a single routine, _place, that can measure without moving anything.
 * heightForWidth runs it dry and setGeometry runs it for real, so the height promised for a width
 * matches the lines laid out. The layout owns its items until takeAt hands one over.
 */
#include "core/widgets/flow_layout.h"

#include <algorithm>

namespace zorbel {

FlowLayout::FlowLayout(int gap, QWidget* parent) : QLayout(parent), _gap(gap) { setContentsMargins(0, 0, 0, 0); }

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    // An index out of range answers null, which is how the destructor's loop ends.
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The widest item sets the minimum width, since each item can have a line to itself.
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        width += item->sizeHint().width() + (width > 0 ? _gap : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _place(rect, true);
}

int FlowLayout::_place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : _items) {
        const QSize size = item->sizeHint();
        // right() is x + width - 1, hence the + 1. The first item of a line never wraps, however
        // wide. With width 100, gap 8 and items of 40, the third would start at 96 and end at 136,
        // so it moves down.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + _gap;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + _gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins m = contentsMargins();
    // y began below the top margin, so only the bottom one is added.
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace zorbel
