#pragma once

#include <functional>

#include <QAbstractButton>

namespace zorbel {

class TrackingController;

// The round start/stop button of a project or task: a white disc with a play symbol, or a green
// disc with a stop symbol while `isTracked` holds, each with its tooltip. Always enabled.
class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 30;

    PlayButton(std::function<bool()> isTracked, std::function<void()> action, QString startTip, QString stopTip,
               TrackingController& tracking, QWidget* parent = nullptr);

    bool showsStop() const { return _stop; }
    QSize sizeHint() const override { return QSize(kDiameter, kDiameter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();

    std::function<bool()> _isTracked;
    QString _startTip;
    QString _stopTip;
    bool _stop = false;
};

}  // namespace zorbel
