#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QWidget;

namespace zorbel::host {

// Folds the system's sleep, wake, lock and unlock notifications into four event names.
// Subscriptions last exactly as long as the object.
class PowerEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The user's input has just been seen. A source whose system may announce a lock and never
    // its end asks, when it has reported a lock, whether the lock still holds, and reports the
    // unlock if not. Where an unlock is always announced, nothing happens.
    virtual void inputSeen() {}

Q_SIGNALS:
    // One of the power channel's event names (engine/channel_contract.h).
    void powerEvent(const QString& name);
};

// Subscribes to this system's notifications for the given main window. A missing service or
// bus gives a source that never emits.
std::unique_ptr<PowerEventSource> createPowerEventSource(QWidget* window);

}  // namespace zorbel::host
