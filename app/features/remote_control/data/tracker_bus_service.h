#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "features/remote_control/domain/remote_command.h"
#include "features/remote_control/domain/tracker_status.h"

namespace zorbel {

// dev.zorbel.Zorbel on the session bus: /dev/zorbel/Zorbel with the dev.zorbel.Tracker
// interface. The owner publishes each new state; only the properties the bus shows (tracking,
// paused, project, task, StartedAt and the stored TodaySeconds) are compared, and those that
// differ announced.
class TrackerBusService : public QObject {
    Q_OBJECT
public:
    static constexpr char serviceName[] = "dev.zorbel.Zorbel";
    static constexpr char objectPath[] = "/dev/zorbel/Zorbel";
    static constexpr char interfaceName[] = "dev.zorbel.Tracker";

    TrackerBusService(TrackerOperations& operations, QDBusConnection connection, QObject* parent = nullptr);
    ~TrackerBusService() override;

    // Why the service is not on the bus; empty when it is.
    QString problem() const { return _problem; }
    const TrackerStatus& state() const { return _state; }
    void publish(const TrackerStatus& state);

    TrackerOperations& operations() { return _operations; }
    QDBusConnection& connection() { return _connection; }

private:
    TrackerOperations& _operations;
    QDBusConnection _connection;
    TrackerStatus _state;
    QString _problem;
    bool _ownsName = false;
};

class TrackerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zorbel.Tracker")
    Q_PROPERTY(bool Tracking READ tracking)
    Q_PROPERTY(bool Paused READ paused)
    Q_PROPERTY(QString Project READ project)
    Q_PROPERTY(QString Task READ task)
    Q_PROPERTY(qlonglong StartedAt READ startedAt)
    Q_PROPERTY(qlonglong TodaySeconds READ todaySeconds)
public:
    explicit TrackerAdaptor(TrackerBusService& service);

    bool tracking() const { return _service.state().tracking; }
    bool paused() const { return _service.state().paused; }
    QString project() const { return _service.state().project; }
    QString task() const { return _service.state().task; }
    qlonglong startedAt() const { return _service.state().startedAtMs; }
    qlonglong todaySeconds() const { return _service.state().storedTodaySeconds; }

public Q_SLOTS:
    void Start(const QString& project, const QString& task, const QDBusMessage& message);
    void Stop();
    void Toggle();

private:
    TrackerBusService& _service;
};

}  // namespace zorbel
