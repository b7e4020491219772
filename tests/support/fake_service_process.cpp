/*
 * Runs a Python script as a child process and drives it over D-Bus. The constructor blocks until
 * the script prints its first line, and takes readiness and, if needed, the service's address from
 * it. The emit methods go through the script's control object, while callWithBool() addresses the
 * object it is given; all three end in call(). Check ready() before using them.
 */
#include "fake_service_process.h"

#include <QDeadlineTimer>

namespace zorbel::testing {

FakeServiceProcess::FakeServiceProcess(const QString& script, const QStringList& args, QString controlName)
    : _service(std::move(controlName)) {
    _process.setProgram(QStringLiteral("/usr/bin/python3"));
    _process.setArguments(QStringList{QStringLiteral(ZORBEL_SOURCE_DIR "/tests/support/") + script} + args);
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.start();
    if (!_process.waitForStarted(5000)) return;
    QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so it is gathered until a newline shows the line is whole. One
    // deadline covers all the waits together, and a wait that fails, by timeout or because the
    // script ended, leaves the loop.
    while (!deadline.hasExpired() && !_output.contains(QLatin1String("\n"))) {
        if (!_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
        _output += QString::fromUtf8(_process.readAllStandardOutput());
    }
    // With an empty control name, "ready :1.42\n" yields ":1.42": the first section() drops the
    // marker, the second cuts at the newline.
    _ready = _output.contains(QLatin1String("ready "));
    // Without a name of its own, the service is reached by its connection's unique name.
    if (_ready && _service.isEmpty())
        _service = _output.section(QLatin1String("ready "), 1).section(QLatin1Char('\n'), 0, 0);
    if (!_ready) _output += QString::fromUtf8(_process.readAllStandardError());
}

FakeServiceProcess::~FakeServiceProcess() {
    if (_process.state() == QProcess::NotRunning) return;
    _process.terminate();
    // A script still running three seconds after terminate() is killed, and the second wait
    // collects it.
    if (!_process.waitForFinished(3000)) {
        _process.kill();
        _process.waitForFinished(3000);
    }
}

bool FakeServiceProcess::emitSignal(QDBusConnection bus, const QString& path, const QString& interface,
                                    const QString& member) {
    QDBusMessage message = QDBusMessage::createMethodCall(_service, QStringLiteral("/dev/zorbel/FakeControl"),
                                                          QStringLiteral("dev.zorbel.FakeControl"),
                                                          QStringLiteral("Emit"));
    message << path << interface << member;
    return call(bus, message);
}

bool FakeServiceProcess::emitBoolSignal(QDBusConnection bus, const QString& path, const QString& interface,
                                        const QString& member, bool value) {
    QDBusMessage message = QDBusMessage::createMethodCall(_service, QStringLiteral("/dev/zorbel/FakeControl"),
                                                          QStringLiteral("dev.zorbel.FakeControl"),
                                                          QStringLiteral("EmitBool"));
    message << path << interface << member << value;
    return call(bus, message);
}

bool FakeServiceProcess::callWithBool(QDBusConnection bus, const QString& path, const QString& interface,
                                      const QString& member, bool value) {
    QDBusMessage message = QDBusMessage::createMethodCall(_service, path, interface, member);
    message << value;
    return call(bus, message);
}

bool FakeServiceProcess::call(QDBusConnection& bus, QDBusMessage message) {
    // An error reply, or five seconds without an answer, gives false.
    return bus.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace zorbel::testing
