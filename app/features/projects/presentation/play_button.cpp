/*
 * Paints a round button whose disc and symbol follow a tracked state held in `_stop`. A click only
 * runs the action; the look changes when the tracking controller signals and the refresh finds
 * `isTracked` answering differently. Painting reads the stored state and does not ask the
 * callback.
 */
#include "features/projects/presentation/play_button.h"

#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {}  // namespace

PlayButton::PlayButton(std::function<bool()> isTracked, std::function<void()> action, QString startTip, QString stopTip,
                       TrackingController& tracking, QWidget* parent)
    : QAbstractButton(parent),
      _isTracked(std::move(isTracked)),
      _startTip(std::move(startTip)),
      _stopTip(std::move(stopTip)) {
    setObjectName(QStringLiteral("playButton"));
    setFixedSize(kDiameter, kDiameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _stop = !_isTracked();  // differs from the first refresh, which then sets everything
    _refresh();
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    connect(&tracking, &TrackingController::statusChanged, this, &PlayButton::_refresh);
    connect(&tracking, &TrackingController::currentTargetChanged, this, &PlayButton::_refresh);
}

void PlayButton::_refresh() {
    const bool stop = _isTracked();
    // Signals that leave this target's state as it was cost no tooltip change or repaint.
    if (stop == _stop) return;
    _stop = stop;
    setToolTip(stop ? _stopTip : _startTip);
    setAccessibleName(toolTip());
    update();
}

void PlayButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor disc = QColor::fromRgba(_stop ? AppTheme::Color::tracked : AppTheme::Color::primary);
    if (isDown()) disc = disc.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    // Half a pixel in on each side makes a 29-pixel circle in the 30-pixel square, so the smoothed
    // edge is not clipped.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::focusRing), 1.5));
        painter.setBrush(Qt::NoBrush);
        // A 1.5-wide pen centred 1 pixel in covers 0.25 to 1.75 pixels from the edge, so the ring
        // stays inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    painter.setFont(materialIconFont(20));
    painter.setPen(QColor::fromRgba(AppTheme::Color::onPrimary));
    const MaterialIcon glyph = _stop ? MaterialIcon::stop : MaterialIcon::playArrow;
    // The enum value is the symbol's character code in the icon font set above, so it must fit in
    // 16 bits.
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph))));
}

}  // namespace zorbel
