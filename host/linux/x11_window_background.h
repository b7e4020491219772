#pragma once

#include <QColor>

class QWidget;

namespace zorbel::host {

// Gives the native X11 window a background colour of its own, so the X server fills it with that
// colour (rather than black or whatever lay beneath) in the moment between mapping and the first
// paint. Does nothing off X11.
void setX11WindowBackground(QWidget* window, const QColor& colour);

}  // namespace zorbel::host
