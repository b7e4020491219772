#pragma once

#include <QImage>
#include <QRect>

class QWidget;

namespace zorbel {

// Paints into `image` what the ancestors of `widget` paint under its `area` (in its own
// coordinates), outermost first, each without its children: the backdrop of a frosted panel,
// the background a ticking label keeps. `image` is as large as `area` at the device pixel ratio.
void paintAncestorsBehind(const QWidget& widget, const QRect& area, QImage& image);

}  // namespace zorbel
