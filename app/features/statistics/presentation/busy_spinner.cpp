/*
 * Draws a ring with a quarter arc that goes round once every 900 ms. The show event starts an
 * animation and the hide event stops it; each value it gives is stored as the angle and triggers a
 * repaint.
 */
#include "features/statistics/presentation/busy_spinner.h"
#include "core/theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zorbel {

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent), _turn(new QVariantAnimation(this)) {
    setFixedSize(sizeHint());
    _turn->setStartValue(0);
    _turn->setEndValue(360);
    _turn->setDuration(900);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toInt();
        update();
    });
}

void BusySpinner::showEvent(QShowEvent*) { _turn->start(); }

void BusySpinner::hideEvent(QHideEvent*) { _turn->stop(); }

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 3-pixel pen, half of which falls outside the ring's outline.
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::track), 3));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::primary), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so the
    // minus sign makes the arc turn clockwise.
    painter.drawArc(ring, -_angle * 16, 90 * 16);
}

}  // namespace zorbel
