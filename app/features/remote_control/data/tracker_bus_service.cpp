#include "features/remote_control/data/tracker_bus_service.h"

#include <QVariantMap>

namespace zorbel {

TrackerBusService::TrackerBusService(TrackerOperations& operations, QDBusConnection connection, QObject* parent)
    : QObject(parent), _operations(operations), _connection(std::move(connection)) {
    new TrackerAdaptor(*this);
    if (!_connection.isConnected()) {
        _problem = QStringLiteral("no session bus");
        return;
    }
    if (!_connection.registerObject(QString::fromLatin1(objectPath), this)) {
        _problem = QStringLiteral("the object %1 is taken").arg(QString::fromLatin1(objectPath));
        return;
    }
    _ownsName = _connection.registerService(QString::fromLatin1(serviceName));
    if (!_ownsName) _problem = _connection.lastError().message();
}

TrackerBusService::~TrackerBusService() {
    if (!_connection.isConnected()) return;
    _connection.unregisterObject(QString::fromLatin1(objectPath));
    if (_ownsName) _connection.unregisterService(QString::fromLatin1(serviceName));
}

void TrackerBusService::publish(const TrackerStatus& state) {
    QVariantMap changed;
    if (state.tracking != _state.tracking) changed.insert(QStringLiteral("Tracking"), state.tracking);
    if (state.paused != _state.paused) changed.insert(QStringLiteral("Paused"), state.paused);
    if (state.project != _state.project) changed.insert(QStringLiteral("Project"), state.project);
    if (state.task != _state.task) changed.insert(QStringLiteral("Task"), state.task);
    if (state.startedAtMs != _state.startedAtMs) changed.insert(QStringLiteral("StartedAt"), state.startedAtMs);
    if (state.storedTodaySeconds != _state.storedTodaySeconds)
        changed.insert(QStringLiteral("TodaySeconds"), state.storedTodaySeconds);
    _state = state;
    if (changed.isEmpty() || !_problem.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(interfaceName) << changed << QStringList();
    _connection.send(signal);
}

TrackerAdaptor::TrackerAdaptor(TrackerBusService& service) : QDBusAbstractAdaptor(&service), _service(service) {}

void TrackerAdaptor::Start(const QString& project, const QString& task, const QDBusMessage& message) {
    const QString problem = _service.operations().start(project, task);
    if (problem.isEmpty()) return;
    message.setDelayedReply(true);
    _service.connection().send(
        message.createErrorReply(QStringLiteral("dev.zorbel.Tracker.Error.InvalidName"), problem));
}

void TrackerAdaptor::Stop() { _service.operations().stop(); }

void TrackerAdaptor::Toggle() { _service.operations().toggle(); }

}  // namespace zorbel
