#pragma once

#include <QAbstractButton>

namespace zorbel {

// An on/off switch: a pill-shaped track with a round knob, white when on. It is a checkable
// button, so assistive technologies read it as a check box with its state and can toggle it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorbel
