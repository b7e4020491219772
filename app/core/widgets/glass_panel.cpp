#include "core/widgets/glass_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorbel {
namespace {

constexpr QRgb kFill = 0x14FFFFFF;        // white at 8 %
constexpr QRgb kSheenStart = 0x0DFFFFFF;  // white at 5 %
constexpr QRgb kBorder = 0x24FFFFFF;      // white at 14 %
constexpr qreal kBorderWidth = 0.8;

}  // namespace

GlassPanel::GlassPanel(QWidget* child, int padding, qreal radius, qreal blur, QWidget* parent)
    : QWidget(parent), _child(child), _radius(radius), _blur(blur) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

void GlassPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is centred on the outline, so the outline sits half its width inside.
    const QRectF outline = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2,
                                                   -kBorderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(outline, _radius, _radius);
    painter.fillPath(path, QColor::fromRgba(kFill));
    QLinearGradient sheen(outline.topLeft(), outline.bottomRight());
    sheen.setColorAt(0, QColor::fromRgba(kSheenStart));
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(path, sheen);
    painter.setPen(QPen(QColor::fromRgba(kBorder), kBorderWidth));
    painter.drawPath(path);
}

}  // namespace zorbel
