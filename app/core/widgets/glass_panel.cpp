#include "core/widgets/glass_panel.h"

#include <cmath>

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/painted_behind.h"

namespace zorbel {
namespace {

constexpr qreal kBorderWidth = 0.8;

// One pass of a box blur of width 2 * radius + 1 along `count` pixels `step` apart; what lies
// beyond the ends counts as transparent.
void boxPass(const QRgb* source, QRgb* target, int count, int step, int radius) {
    const int width = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    const auto add = [&](int index, int sign) {
        if (index < 0 || index >= count) return;
        const QRgb p = source[index * step];
        sum[0] += sign * qAlpha(p);
        sum[1] += sign * qRed(p);
        sum[2] += sign * qGreen(p);
        sum[3] += sign * qBlue(p);
    };
    for (int i = -radius; i < radius; ++i) add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        target[i * step] = qRgba(sum[1] / width, sum[2] / width, sum[3] / width, sum[0] / width);
        add(i - radius, -1);
    }
}

// A Gaussian blur of standard deviation sigma, as three box blurs in each direction.
QImage blurred(const QImage& source, qreal sigma) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scratch(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Box widths whose three passes add up to the Gaussian's variance.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const int lowerCount = static_cast<int>(
        std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4)));
    const int w = image.width();
    const int h = image.height();
    for (int pass = 0; pass < 3; ++pass) {
        const int radius = ((pass < lowerCount ? lower : upper) - 1) / 2;
        for (int y = 0; y < h; ++y) {
            boxPass(reinterpret_cast<const QRgb*>(image.constScanLine(y)), reinterpret_cast<QRgb*>(scratch.scanLine(y)),
                    w, 1, radius);
        }
        const int stride = static_cast<int>(image.bytesPerLine() / sizeof(QRgb));
        for (int x = 0; x < w; ++x) {
            boxPass(reinterpret_cast<const QRgb*>(scratch.constBits()) + x, reinterpret_cast<QRgb*>(image.bits()) + x,
                    h, stride, radius);
        }
    }
    return image;
}

}  // namespace

GlassPanel::GlassPanel(QWidget* child, int padding, qreal radius, qreal blur, QWidget* parent)
    : QWidget(parent), _child(child), _radius(radius), _blur(blur) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

void GlassPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _invalidateBackdrop();
}

void GlassPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    _invalidateBackdrop();
}

void GlassPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _invalidateBackdrop();
}

void GlassPanel::_invalidateBackdrop() {
    if (_capturePending) return;
    _capturePending = true;
    QTimer::singleShot(0, this, [this] {
        _capturePending = false;
        _captureBackdrop();
        update();
    });
}

void GlassPanel::_captureBackdrop() {
    _backdrop = QImage();
    _face = QPixmap();
    if (!isVisible() || size().isEmpty() || _blur <= 0) return;
    const qreal ratio = devicePixelRatioF();
    // A margin as wide as the blur, so the edges blur with what lies around them rather than
    // with nothing.
    const int margin = static_cast<int>(std::ceil(_blur));
    const QSize captured = size() + QSize(2 * margin, 2 * margin);
    QImage image(captured * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    paintAncestorsBehind(*this, QRect(QPoint(-margin, -margin), captured), image);
    // A panel that moves over a plain background (the statistics' cards when a period change
    // changes the heights above them) finds behind it what it found before: the blur, most of
    // the cost, is then not done again.
    if (image != _behind) {
        const QImage soft = blurred(image, _blur * ratio);
        _blurredBehind = soft.copy(QRect(QPoint(margin, margin) * ratio, size() * ratio));
        _blurredBehind.setDevicePixelRatio(ratio);
        _behind = std::move(image);
    }
    _backdrop = _blurredBehind;
    _face = QPixmap();
}

void GlassPanel::paintEvent(QPaintEvent* event) {
    // The face changes only with the backdrop or the size; a repaint of the part behind a
    // ticking label is then one copy of that part.
    const qreal ratio = devicePixelRatioF();
    if (_face.isNull() || _face.size() != size() * ratio) _face = _renderFace(ratio);
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawPixmap(r, _face, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

QPixmap GlassPanel::_renderFace(qreal ratio) const {
    QPixmap face(size() * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is centred on the outline, so the outline sits half its width inside.
    const QRectF outline = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2,
                                                   -kBorderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(outline, _radius, _radius);
    if (!_backdrop.isNull()) {
        painter.save();
        painter.setClipPath(path);
        painter.drawImage(QPointF(0, 0), _backdrop);
        painter.restore();
    }
    painter.fillPath(path, QColor::fromRgba(AppTheme::Color::faintFill));
    QLinearGradient sheen(outline.topLeft(), outline.bottomRight());
    sheen.setColorAt(0, QColor::fromRgba(AppTheme::Color::glassSheen));
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(path, sheen);
    painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::glassBorder), kBorderWidth));
    painter.drawPath(path);
    return face;
}

}  // namespace zorbel
