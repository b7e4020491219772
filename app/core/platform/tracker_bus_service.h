#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace zorbel {

// What the tracker shows on the session bus; StartedAt is 0 when stopped, and a client counts
// the running time from it, so nothing changes from one second to the next.
struct TrackerState {
    bool tracking = false;
    bool paused = false;
    QString project;
    QString task;
    qint64 startedAtMs = 0;
    qint64 todaySeconds = 0;

    bool operator==(const TrackerState&) const = default;
};

// StartedAt for a running time: now minus the running time, pinned, so that it stays put while
// the running time keeps pace with the wall clock, and moves only when the two part (time
// counted as work, the split at midnight, a pause and its end, the wall clock stepped).
class StartedAtPin {
public:
    // Less than this is the moment between the tick's reading of the clocks and this one.
    static constexpr qint64 kSlackMs = 1000;

    // Follows a new reading of the running time; whether the pin moved. Zero when not tracking.
    bool follow(bool tracking, qint64 wallNowMs, qint64 elapsedMs);
    qint64 ms() const { return _ms; }

private:
    qint64 _ms = 0;
};

// What a bus call does: the same operations as a click in the tray.
class TrackerOperations {
public:
    virtual ~TrackerOperations() = default;
    // Why nothing was started, one line; empty when it was.
    virtual QString start(const QString& project, const QString& task) = 0;
    virtual void stop() = 0;
    virtual void toggle() = 0;
};

// dev.zorbel.Zorbel on the session bus: /dev/zorbel/Zorbel with the dev.zorbel.Tracker
// interface. The owner publishes each new state; only properties that differ are announced.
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
    const TrackerState& state() const { return _state; }
    void publish(const TrackerState& state);

    TrackerOperations& operations() { return _operations; }
    QDBusConnection& connection() { return _connection; }

private:
    TrackerOperations& _operations;
    QDBusConnection _connection;
    TrackerState _state;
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
    qlonglong todaySeconds() const { return _service.state().todaySeconds; }

public Q_SLOTS:
    void Start(const QString& project, const QString& task, const QDBusMessage& message);
    void Stop();
    void Toggle();

private:
    TrackerBusService& _service;
};

}  // namespace zorbel
