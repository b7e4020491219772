#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorbel::testing {

// A fake D-Bus service from tests/support, running for the life of the object.
class FakeServiceProcess {
public:
    // Starts tests/support/<script> with args and waits until it owns its names; controlName is
    // one of them, through which the test reaches the service's control interface (empty: the
    // service's unique connection name).
    FakeServiceProcess(const QString& script, const QStringList& args, QString controlName);
    ~FakeServiceProcess();
    FakeServiceProcess(const FakeServiceProcess&) = delete;
    FakeServiceProcess& operator=(const FakeServiceProcess&) = delete;

    bool ready() const { return _ready; }
    QString output() const { return _output; }

    // Makes the service emit a signal from its own connection. The call goes over bus, so a
    // subscriber on the same connection receives the signal before this returns its reply.
    bool emitSignal(QDBusConnection bus, const QString& path, const QString& interface, const QString& member);
    bool emitBoolSignal(QDBusConnection bus, const QString& path, const QString& interface, const QString& member,
                        bool value);
    // Calls one of the service's own methods that takes a boolean, and waits for its reply.
    bool callWithBool(QDBusConnection bus, const QString& path, const QString& interface, const QString& member,
                      bool value);

private:
    bool call(QDBusConnection& bus, QDBusMessage message);

    QProcess _process;
    QString _service;
    QString _output;
    bool _ready = false;
};

}  // namespace zorbel::testing
