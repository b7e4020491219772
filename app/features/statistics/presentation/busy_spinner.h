#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zorbel {

// An indeterminate progress ring; it turns only while shown.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* _turn;
    int _angle = 0;
};

}  // namespace zorbel
