#include "core/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace zorbel {
namespace {

constexpr char kShowMessage[] = "show\n";

QString serverNameFor(const QString& directory) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir(directory).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zorbel-") + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockDirectory, QObject* parent)
    : QObject(parent),
      _serverName(serverNameFor(lockDirectory)),
      _lock((QDir().mkpath(lockDirectory), QDir(lockDirectory).filePath(QStringLiteral("zorbel.lock")))) {
    // A lock whose owner died is taken over at once; a live owner never loses it.
    _lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (_lock.tryLock(100)) {
            if (!listen()) qWarning("zorbel: cannot listen for later launches: %s", qPrintable(_server->errorString()));
            return Role::primary;
        }
        if (notifyPrimary()) return Role::secondary;
        // The owner holds the lock but does not answer yet (still starting): wait a little.
        if (_lock.error() == QLockFile::LockFailedError) QThread::msleep(500);
    }
    // An owner that never answers is alive but stuck; a second tracker must still not start.
    return Role::secondary;
}

bool SingleInstance::listen() {
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(_serverName);
    if (!_server->listen(_serverName)) return false;
    connect(_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("show")) Q_EMIT showRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::notifyPrimary() {
    QLocalSocket socket;
    socket.connectToServer(_serverName);
    if (!socket.waitForConnected(1000)) return false;
    socket.write(kShowMessage);
    if (!socket.waitForBytesWritten(1000)) return false;
    // Wait for the primary to read and hang up, so the message is not lost when we exit.
    socket.waitForDisconnected(1000);
    return true;
}

}  // namespace zorbel
