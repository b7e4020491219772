/*
 * Sizes itself to a dot, a gap and the label, and paints them in one colour. The size hint and the
 * painting share the same constants, so a change to either one reaches both.
 */
#include "features/time_tracking/presentation/status_pill.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/theme/app_theme.h"

namespace zorbel {
namespace {
constexpr int kDot = 8;
constexpr int kGap = 8;
}  // namespace

StatusPill::StatusPill(QWidget* parent) : QWidget(parent) {
    setFont(AppTheme::font(TextRole::labelSmall));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setStatus(const QString& label, QColor color) {
    _label = label;
    _color = color;
    setAccessibleName(label);
    // The fixed size policy ties the width to the hint, so a new label needs a new layout pass;
    // the repaint below also covers a change of colour alone.
    updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics metrics(font());
    // A label 40 wide and 14 high gives 8 + 8 + 40 = 56 by 14; an empty one still leaves room for
    // the dot.
    return {kDot + kGap + metrics.horizontalAdvance(_label), std::max(kDot, metrics.height())};
}

void StatusPill::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    // Centred by halves: in a height of 15 the dot starts at 3.5, which antialiasing can draw.
    painter.drawEllipse(QRectF(0, (height() - kDot) / 2.0, kDot, kDot));
    // The dot is drawn without a pen to avoid an outline, but text is drawn with the pen, so it is
    // set only now.
    painter.setPen(_color);
    painter.drawText(QRect(kDot + kGap, 0, width() - kDot - kGap, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

}  // namespace zorbel
