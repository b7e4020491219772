#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zorbel {

// Stands in for a screen's data when loading it failed: a short message, the reason beneath it
// (also the message's tooltip), and a button that loads again. When another program held the data,
// the message says so in the user's language and the reason, SQLite's own words, is only the
// tooltip.
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    LoadErrorView(const QString& message, const QString& retryLabel, std::function<void()> retry,
                  QWidget* parent = nullptr);

    void setReason(const QString& reason);
    // The failure was another program's lock: `busyMessage` stands in place of the message.
    void setBusyReason(const QString& busyMessage, const QString& reason);
    QString reason() const;

private:
    void _show(const QString& message, const QString& reason, bool reasonBeneath);

    QString _normalMessage;
    QLabel* _message;
    QLabel* _reason;
    QPushButton* _retry;
};

}  // namespace zorbel
