#pragma once

#include <QWidget>

namespace zorbel {

// Progress towards the daily goal: a 6-pixel bar with round ends, white over a faint track. It
// repaints only when the filled width moves by a pixel.
class GoalBar : public QWidget {
    Q_OBJECT
public:
    explicit GoalBar(QWidget* parent = nullptr);

    // Clamped to [0, 1].
    void setFraction(double fraction);
    double fraction() const { return _fraction; }

    QSize sizeHint() const override { return QSize(200, 6); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _filledWidth(double fraction) const;
    double _fraction = 0;
};

}  // namespace zorbel
