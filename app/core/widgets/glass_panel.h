#pragma once

#include <QWidget>

namespace zorbel {

// The frosted panel of the tracker and statistics screens: white at 8 % under a diagonal sheen,
// a thin light border, rounded corners. It holds one child inside its padding.
class GlassPanel : public QWidget {
    Q_OBJECT
public:
    GlassPanel(QWidget* child, int padding, qreal radius, qreal blur = 24, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    qreal radius() const { return _radius; }
    qreal blur() const { return _blur; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _child;
    qreal _radius;
    qreal _blur;
};

}  // namespace zorbel
