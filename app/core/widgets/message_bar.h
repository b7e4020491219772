#pragma once

#include <chrono>

#include <QFrame>
#include <QString>

class QLabel;
class QTimer;

namespace zorbel {

// A short message along the bottom of a window, over whatever the window shows, gone after a
// while. One bar per window: a new message replaces the one showing and starts its time again.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    // Shows text at the bottom of the window that holds `within`.
    static MessageBar* showIn(QWidget& within, const QString& text,
                              std::chrono::milliseconds duration = std::chrono::seconds(3));

    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MessageBar(QWidget* window);
    void _place();

    QLabel* _label;
    QTimer* _timer;
};

}  // namespace zorbel
