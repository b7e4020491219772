#pragma once

#include <QObject>
#include <QString>

#include "core/platform/power_event.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

// A broadcast stream of power events: any number of listeners connect to its signals, and
// disconnecting one leaves the others (and the source) alone. Errors never end the stream.
class PowerEventStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void powerEvent(zorbel::PowerEvent event);
    void streamError(const QString& message);
};

// What only the operating system knows: seconds since the last keyboard or mouse input, and
// sleep/wake/lock/unlock.
class IdleDetector {
public:
    virtual ~IdleDetector() = default;
    // Never negative; a failed query fails the task.
    virtual QCoro::Task<double> idleSeconds() = 0;
    // The same stream for every caller.
    virtual PowerEventStream& powerEvents() = 0;
    // False after an answer that said this system has no way to tell the idle time (automatic
    // pause cannot work there); true before any answer and after one with a time.
    virtual bool idleTimeAvailable() const { return true; }
};

}  // namespace zorbel
