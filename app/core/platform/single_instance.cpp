#include "core/platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace zorbel {
namespace {

// One request per line: "show", "show TOKEN" or "toggle". Older versions send and read the
// bare words only (and find "show" in "show TOKEN").
constexpr char kShow[] = "show";
constexpr char kToggle[] = "toggle";

// Tokens are opaque to us; anything but one word of printable ASCII (and of a sane length)
// could break the line format and is dropped.
bool isToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > 1024) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QString serverNameFor(const QString& directory) {
    const QByteArray hash =
        QCryptographicHash::hash(QDir(directory).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zorbel-") + QString::fromLatin1(hash);
}

QString lockErrorText(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::PermissionError: return QStringLiteral("permission denied or not a file");
    case QLockFile::UnknownError: return QStringLiteral("the file could not be written");
    case QLockFile::NoError:
    case QLockFile::LockFailedError: break;
    }
    return QStringLiteral("unknown error");
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockDirectory, QObject* parent)
    : QObject(parent),
      _serverName(serverNameFor(lockDirectory)),
      _lockPath(QDir(lockDirectory).filePath(QStringLiteral("zorbel.lock"))),
      _lock((QDir().mkpath(lockDirectory), _lockPath)) {
    // A lock whose owner died is taken over at once; a live owner never loses it.
    _lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(Request request, const QString& activationToken) {
    const QByteArray token = activationToken.toUtf8();
    const QFileInfo existing(_lockPath);
    if (existing.exists() && !existing.isFile())
        throw std::runtime_error(QStringLiteral("cannot create the lock file %1: something else is in its place")
                                     .arg(_lockPath)
                                     .toStdString());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (_lock.tryLock(100)) {
            if (!listen()) qWarning("zorbel: cannot listen for later launches: %s", qPrintable(_server->errorString()));
            return Role::primary;
        }
        // Only a live owner means another instance; a lock that cannot be created at all (a
        // folder that is not writable, a full disk, a folder in the file's place) is a failure
        // to report, not a reason to leave quietly.
        if (_lock.error() != QLockFile::LockFailedError) {
            throw std::runtime_error(QStringLiteral("cannot create the lock file %1: %2")
                                         .arg(_lockPath, lockErrorText(_lock.error()))
                                         .toStdString());
        }
        if (notifyPrimary(request, isToken(token) ? token : QByteArray())) return Role::secondary;
        // The owner holds the lock but does not answer yet (still starting): wait a little.
        QThread::msleep(500);
    }
    // An owner that never answers is alive but stuck; a second tracker must still not start. A
    // lock whose owner cannot even be read is no owner at all.
    qint64 pid = 0;
    QString host, application;
    if (!_lock.getLockInfo(&pid, &host, &application))
        throw std::runtime_error(
            QStringLiteral("cannot create the lock file %1: it cannot be read").arg(_lockPath).toStdString());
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
                handleMessage(socket->readAll());
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

void SingleInstance::handleMessage(const QByteArray& message) {
    for (const QByteArray& line : message.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.first() == kShow)
            Q_EMIT showRequested(words.size() == 2 && isToken(words[1]) ? QString::fromLatin1(words[1]) : QString());
        else if (words.first() == kToggle)
            Q_EMIT toggleTrackingRequested();
    }
}

bool SingleInstance::notifyPrimary(Request request, const QByteArray& activationToken) {
    QLocalSocket socket;
    socket.connectToServer(_serverName);
    if (!socket.waitForConnected(1000)) return false;
    QByteArray message = request == Request::toggleTracking ? kToggle : kShow;
    if (request == Request::show && !activationToken.isEmpty()) message += ' ' + activationToken;
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(1000)) return false;
    // Wait for the primary to read and hang up, so the message is not lost when we exit.
    socket.waitForDisconnected(1000);
    return true;
}

}  // namespace zorbel
