/*
 * Paints an on/off switch over QAbstractButton, which keeps the checked state and handles clicks
 * and keys. Painting reads that state afresh, so nothing here can get out of step with it.
 */
#include "features/settings/presentation/toggle_switch.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"

namespace zorbel {
namespace {

constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 26;
constexpr int kKnobMargin = 3;

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Without this the button would never hold a checked state or send toggled.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// 48 by 30: the track plus 2 px on each side, where the focus ring is drawn.
QSize ToggleSwitch::sizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, 2, kTrackWidth, kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;
    const bool on = isChecked();
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor::fromRgba(AppTheme::Color::primary)
                        : QColor::fromRgba(AppTheme::Color::switchTrackOff));
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = kTrackHeight - 2 * kKnobMargin;
    // The knob is 26 - 2 * 3 = 20 wide. Off, it starts at 2 + 3 = 5; on, at 46 - 3 - 20 = 23.
    const qreal x = on ? track.right() - kKnobMargin - knob : track.left() + kKnobMargin;
    painter.setBrush(on ? QColor::fromRgba(AppTheme::Color::onPrimary)
                        : QColor::fromRgba(AppTheme::Color::switchKnobOff));
    painter.drawEllipse(QRectF(x, track.top() + kKnobMargin, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::focusRing), 1.5));
        // The radius grows by the same 1.5 as the outline, so the ring stays parallel to the
        // track's rounded ends.
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

}  // namespace zorbel
