#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace zorbel {

// The frosted panel of the tracker and statistics screens: what lies behind it blurred, white at
// 8 % under a diagonal sheen, a thin light border, rounded corners. It holds one child inside its
// padding.
class GlassPanel : public QWidget {
    Q_OBJECT
public:
    GlassPanel(QWidget* child, int padding, qreal radius, qreal blur = 24, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    qreal radius() const { return _radius; }
    qreal blur() const { return _blur; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The backdrop is what the ancestors paint under the panel, blurred. It changes only when the
    // panel moves or resizes, so it is captured then, outside any paint, and kept.
    void _invalidateBackdrop();
    void _captureBackdrop();
    // Backdrop, fill, sheen and border, drawn once and kept.
    QPixmap _renderFace(qreal ratio) const;

    QWidget* _child;
    qreal _radius;
    qreal _blur;
    QImage _backdrop;
    // The last capture of what lies behind, unblurred, and its blur.
    QImage _behind;
    QImage _blurredBehind;
    QPixmap _face;
    bool _capturePending = false;
};

}  // namespace zorbel
