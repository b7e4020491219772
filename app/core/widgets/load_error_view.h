#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zorbel {

// Stands in for a screen's data when loading it failed: a short message, the reason beneath it
// (also the message's tooltip), and a button that loads again.
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    LoadErrorView(const QString& message, const QString& retryLabel, std::function<void()> retry,
                  QWidget* parent = nullptr);

    void setReason(const QString& reason);
    QString reason() const;

private:
    QLabel* _message;
    QLabel* _reason;
    QPushButton* _retry;
};

}  // namespace zorbel
