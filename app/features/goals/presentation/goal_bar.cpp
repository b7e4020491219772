/*
 * Paints a rounded track and, over it, a filled part whose width is the stored fraction of the
 * widget's width, rounded to whole pixels.
 */
#include "features/goals/presentation/goal_bar.h"
#include "core/theme/app_theme.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace zorbel {

GoalBar::GoalBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("goalBar"));
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int GoalBar::_filledWidth(double fraction) const { return static_cast<int>(std::lround(fraction * width())); }

void GoalBar::setFraction(double fraction) {
    // NaN must be replaced first, as clamp would let it through to lround. At width 200, going
    // from 0.500 to 0.502 gives 100 pixels both times, so nothing is repainted.
    fraction = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    const bool visible = _filledWidth(fraction) != _filledWidth(_fraction);
    _fraction = fraction;
    if (visible) update();
}

void GoalBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    painter.setBrush(QColor::fromRgba(AppTheme::Color::track));
    painter.drawRoundedRect(rect(), r, r);
    const int filled = _filledWidth(_fraction);
    if (filled <= 0) return;
    painter.setBrush(QColor::fromRgba(AppTheme::Color::primary));
    // At least as wide as high, so that a tiny fraction still shows as a full dot.
    painter.drawRoundedRect(QRectF(0, 0, std::max<qreal>(filled, height()), height()), r, r);
}

}  // namespace zorbel
