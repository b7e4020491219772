#pragma once

#include <QObject>

namespace zorbel {

// Announces that stored sessions were added, corrected or removed, so whatever keeps totals
// (today's total, the board) reloads them.
class SessionStoreEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void sessionsChanged();
};

}  // namespace zorbel
