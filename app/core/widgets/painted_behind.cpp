/*
 * Collects the ancestors up to the window, then renders them one over another into the image.
 */
#include "core/widgets/painted_behind.h"

#include <QList>
#include <QWidget>

namespace zorbel {

void paintAncestorsBehind(const QWidget& widget, const QRect& area, QImage& image) {
    QList<QWidget*> ancestors;
    for (QWidget* w = widget.parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) ancestors.prepend(w);
    for (QWidget* ancestor : ancestors) {
        // With the area 10 left of an ancestor's edge, origin.x is -10 and inside starts at 0, so
        // the ancestor is drawn 10 into the image.
        const QPoint origin = widget.mapTo(ancestor, area.topLeft());
        // Only the part inside the ancestor: beyond it there is nothing to show.
        const QRect inside = QRect(origin, area.size()).intersected(ancestor->rect());
        if (inside.isEmpty()) continue;
        // Other ancestors draw no background, which would cover what the outer ones painted.
        const bool paintsBackground = ancestor->isWindow() || ancestor->autoFillBackground();
        ancestor->render(&image, inside.topLeft() - origin, QRegion(inside),
                         paintsBackground ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
}

}  // namespace zorbel
