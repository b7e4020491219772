#include "features/remote_control/data/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorbel {
namespace {

// One request per connection, one line: "show", "show TOKEN" or "toggle"; the answer is "ok".
// Older versions send and read the bare words only (and find "show" in "show TOKEN").
constexpr char kShow[] = "show";
constexpr char kToggle[] = "toggle";
constexpr char kTaken[] = "ok\n";
// Commands: "start NAME" (NAME percent-encoded, so any name is one word), "stop", "status"; the
// answer is "ok TEXT", "error TEXT" or "later TEXT" (not ready yet), TEXT one line of any length.
constexpr char kStart[] = "start";
constexpr char kStop[] = "stop";
constexpr char kStatus[] = "status";
constexpr char kOk[] = "ok";
constexpr char kError[] = "error";
constexpr char kLater[] = "later";
// Every request ends with "until=MS": when the later launch stops waiting, in milliseconds of
// the monotonic clock. Older versions send none, and their requests are taken whenever they come.
constexpr char kUntil[] = "until=";
constexpr qsizetype kUntilBytes = 32;
// Answers are read whole; this only keeps a runaway peer from filling memory.
constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;

// How long a later launch waits for the running instance to take its request: it answers at
// once unless it is stopped or hung.
constexpr std::chrono::milliseconds kAnswerTimeout{3000};
// An answer written just before the deadline may still be on its way: the later launch reads
// this much longer, so a request taken in time is never reported as failed.
constexpr std::chrono::milliseconds kLateAnswerGrace{1000};
// A connection that has not sent its request by then is dropped.
constexpr std::chrono::milliseconds kRequestTimeout{5000};
constexpr qsizetype kMaxTokenBytes = 256;

// CLOCK_MONOTONIC on Linux (QueryPerformanceCounter on Windows): one clock for every process of
// the machine, which no change of the date moves.
qint64 monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Takes the deadline off the end of a request's words; false when the request came too late
// (or its deadline cannot be read).
bool takeDeadlineInTime(QList<QByteArray>& words) {
    if (words.size() < 2 || !words.last().startsWith(kUntil)) return true;
    bool read = false;
    const qint64 until = words.takeLast().mid(qsizetype(sizeof kUntil) - 1).toLongLong(&read);
    return read && monotonicMs() <= until;
}

// Tokens are opaque to us; anything but one word of printable ASCII (and of a sane length)
// could break the line format and is dropped.
bool isToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaxTokenBytes) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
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

#ifdef Q_OS_UNIX
// A folder where only we can create or reach files: ours, and closed to everyone else. Empty
// when it is; otherwise why not.
QString privateFolderProblem(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("it cannot be read");
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("it is not a folder");
    if (info.st_uid != ::geteuid()) return QStringLiteral("it belongs to another user");
    if (info.st_mode & (S_IRWXG | S_IRWXO)) return QStringLiteral("other users may enter it");
    return {};
}

// $XDG_RUNTIME_DIR when it is what it should be; otherwise a folder of our own beside the lock.
QString runtimeFolder(const QString& lockDirectory) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && privateFolderProblem(runtime).isEmpty())
        return QDir::cleanPath(runtime);
    const QString own = QDir(lockDirectory).absoluteFilePath(QStringLiteral("run"));
    // Created closed; an existing one is only ever used as it is, never opened up or taken over.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return own;
}

// The socket's other end runs as this user (its credentials from the moment it connected or
// started listening).
bool peerIsThisUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}
#endif

QString serverPathFor(const QString& lockDirectory) {
    const QString name = QStringLiteral("zorbel-") +
                         QString::fromLatin1(QCryptographicHash::hash(QDir(lockDirectory).absolutePath().toUtf8(),
                                                                      QCryptographicHash::Sha256)
                                                 .toHex()
                                                 .left(16));
#ifdef Q_OS_UNIX
    return QDir(runtimeFolder(lockDirectory)).filePath(name);
#else
    // A named pipe of the user's session, which only this user may open.
    return name;
#endif
}

// Where the socket must be for either side to trust it; empty when it may be used.
QString socketFolderProblem(const QString& serverPath) {
#ifdef Q_OS_UNIX
    const QString folder = QFileInfo(serverPath).absolutePath();
    const QString problem = privateFolderProblem(folder);
    if (!problem.isEmpty()) return QStringLiteral("the folder %1 is not safe for its socket: %2").arg(folder, problem);
#else
    Q_UNUSED(serverPath);
#endif
    return {};
}

const char* commandWord(RemoteCommand command) {
    switch (command) {
    case RemoteCommand::start: return kStart;
    case RemoteCommand::stop: return kStop;
    case RemoteCommand::status: return kStatus;
    case RemoteCommand::toggle: return kToggle;
    }
    return kStatus;
}

std::optional<RemoteCommand> commandIn(const QByteArray& word) {
    for (const auto command : {RemoteCommand::start, RemoteCommand::stop, RemoteCommand::status})
        if (word == commandWord(command)) return command;
    return std::nullopt;
}

}  // namespace

SingleInstance::SingleInstance(const QString& lockDirectory, QObject* parent)
    : QObject(parent),
      _lockPath(QDir(lockDirectory).filePath(QStringLiteral("zorbel.lock"))),
      _lock((QDir().mkpath(lockDirectory), _lockPath)) {
    _serverPath = serverPathFor(lockDirectory);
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
            listen();
            if (!_listenError.isEmpty())
                qWarning("zorbel: later launches cannot reach this one: %s", qPrintable(_listenError));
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
        QString why;
        switch (notifyPrimary(request, isToken(token) ? token : QByteArray(), &why)) {
        case Delivery::taken: return Role::secondary;
        case Delivery::refused: throw InstanceUnreachableError(why.toStdString());
        case Delivery::noListener: break;
        }
        // The owner holds the lock but does not listen yet (still starting): wait a little.
        QThread::msleep(500);
    }
    // A lock whose owner cannot even be read is no owner at all.
    qint64 pid = 0;
    QString host, application;
    if (!_lock.getLockInfo(&pid, &host, &application))
        throw std::runtime_error(
            QStringLiteral("cannot create the lock file %1: it cannot be read").arg(_lockPath).toStdString());
    // An owner that has ended left a lock that could not be replaced: that is what is wrong.
    if (const QString problem = endedOwnerProblem(pid, host); !problem.isEmpty())
        throw std::runtime_error(
            QStringLiteral("cannot create the lock file %1: %2").arg(_lockPath, problem).toStdString());
    // Alive but unreachable: a second tracker must still not start.
    throw InstanceUnreachableError(QStringLiteral("Zorbel is already running (process %1) but cannot be reached at %2")
                                       .arg(pid)
                                       .arg(_serverPath)
                                       .toStdString());
}

QString SingleInstance::endedOwnerProblem(qint64 pid, const QString& host) const {
    // Another machine's process (a shared home) cannot be looked at from here.
    if ((!host.isEmpty() && host != QSysInfo::machineHostName()) || processIsRunning(pid)) return {};
    const QString folder = QFileInfo(_lockPath).absolutePath();
#ifdef Q_OS_UNIX
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        return QStringLiteral("the folder %1 cannot be written (%2), so the lock left by process %3, which has "
                              "ended, cannot be replaced")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
            .arg(pid);
    }
#endif
    return QStringLiteral("the lock left by process %1, which has ended, cannot be replaced").arg(pid);
}

void SingleInstance::listen() {
    _listenError = socketFolderProblem(_serverPath);
    if (!_listenError.isEmpty()) return;
    _server = std::make_unique<QLocalServer>();
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(_serverPath);
    if (!_server->listen(_serverPath)) {
        _listenError = QStringLiteral("cannot listen on %1: %2").arg(_serverPath, _server->errorString());
        _server.reset();
        return;
    }
    connect(_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) accept(socket);
    });
}

void SingleInstance::accept(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifdef Q_OS_UNIX
    if (!peerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
#endif
    // Bounded: a peer that floods the socket costs one small buffer, not the event loop.
    socket->setReadBufferSize(maxRequestBytes);
    QTimer::singleShot(kRequestTimeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() >= maxRequestBytes) socket->abort();
            return;
        }
        // One request per connection: whatever follows the first line is never read.
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        const QByteArray line = socket->readLine(maxRequestBytes + 1);
        QList<QByteArray> words = line.trimmed().split(' ');
        // The later launch has given up and said so: what it asked is not done, and not answered.
        if (!takeDeadlineInTime(words)) {
            socket->disconnectFromServer();
            return;
        }
        const bool known = words.first() == kShow || words.first() == kToggle;
        if (known)
            socket->write(kTaken);
        else if (line.endsWith('\n') && commandIn(words.first()))
            socket->write(answerCommand(words));
        // Out before anything the request sets off (a refused launch leaves right after).
        socket->flush();
        socket->disconnectFromServer();
        if (known) handleRequest(words);
    });
}

void SingleInstance::handleRequest(const QList<QByteArray>& words) {
    if (words.first() == kShow)
        Q_EMIT showRequested(words.size() == 2 && isToken(words[1]) ? QString::fromLatin1(words[1]) : QString());
    else if (words.first() == kToggle)
        Q_EMIT toggleTrackingRequested();
}

QByteArray SingleInstance::answerCommand(const QList<QByteArray>& words) const {
    const RemoteCommand command = *commandIn(words.first());
    const QString argument = words.size() > 1 ? QString::fromUtf8(QByteArray::fromPercentEncoding(words[1]))
                                              : QString();
    const CommandAnswer answer = _commands ? _commands(command, argument)
                                           : CommandAnswer{false, QStringLiteral("Zorbel is still starting: try again"),
                                                           true};
    // One line, whole: a name may hold any character, and no answer is ever cut.
    QString text = answer.text;
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = u' ';
    const char* word = answer.later ? kLater : answer.ok ? kOk : kError;
    return QByteArray(word) + ' ' + text.toUtf8() + '\n';
}

std::optional<CommandAnswer> SingleInstance::ask(RemoteCommand command, const QString& argument) {
    QByteArray message = commandWord(command);
    if (command == RemoteCommand::start) message += ' ' + argument.toUtf8().toPercentEncoding();
    if (message.size() + kUntilBytes + 1 > maxRequestBytes)
        throw InstanceUnreachableError("the name is too long to be sent to the running Zorbel");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // No live owner of the lock: nothing runs to ask (and nothing is started for it).
        if (_lock.tryLock(0)) {
            _lock.unlock();
            return std::nullopt;
        }
        QByteArray answer;
        QString why;
        switch (deliver(message, &answer, &why)) {
        case Delivery::taken: {
            const qsizetype space = answer.indexOf(' ');
            const QByteArray word = space < 0 ? answer : answer.left(space);
            const QString text = space < 0 ? QString() : QString::fromUtf8(answer.mid(space + 1)).trimmed();
            if (word == kOk || word.trimmed() == kOk) return CommandAnswer{true, text};
            if (word == kError) return CommandAnswer{false, text};
            if (word == kLater) return CommandAnswer{false, text, true};
            throw InstanceUnreachableError("the running Zorbel gave an answer this version does not understand");
        }
        case Delivery::refused: throw InstanceUnreachableError(why.toStdString());
        case Delivery::noListener: break;
        }
        // The owner holds the lock but does not listen yet (still starting): wait a little.
        QThread::msleep(500);
    }
    // A lock that outlived its owner (and could not be replaced) means nothing runs.
    qint64 pid = 0;
    QString host, application;
    if (_lock.getLockInfo(&pid, &host, &application) && !endedOwnerProblem(pid, host).isEmpty()) return std::nullopt;
    throw InstanceUnreachableError(
        QStringLiteral("Zorbel is already running but cannot be reached at %1").arg(_serverPath).toStdString());
}

SingleInstance::Delivery SingleInstance::notifyPrimary(Request request, const QByteArray& activationToken,
                                                       QString* why) {
    QByteArray message = request == Request::toggleTracking ? kToggle : kShow;
    if (request == Request::show && !activationToken.isEmpty()) message += ' ' + activationToken;
    return deliver(message, nullptr, why);
}

SingleInstance::Delivery SingleInstance::deliver(const QByteArray& message, QByteArray* answerLine, QString* why) {
    *why = socketFolderProblem(_serverPath);
    if (!why->isEmpty()) return Delivery::refused;
    QLocalSocket socket;
    socket.connectToServer(_serverPath);
    if (!socket.waitForConnected(1000)) return Delivery::noListener;
#ifdef Q_OS_UNIX
    if (!peerIsThisUser(socket.socketDescriptor())) {
        *why = QStringLiteral("the socket %1 belongs to another user").arg(_serverPath);
        return Delivery::refused;
    }
#endif
    // The deadline the running instance checks, and this side's own wait a little beyond it.
    const qint64 until = monotonicMs() + kAnswerTimeout.count();
    const QDeadlineTimer deadline(kAnswerTimeout + kLateAnswerGrace);
    socket.write(message + ' ' + kUntil + QByteArray::number(until) + '\n');
    bool written = socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    QByteArray answer;
    const qsizetype limit = answerLine ? kMaxAnswerBytes : 16;
    while (written && !answer.contains('\n') && answer.size() < limit) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
        answer += socket.read(limit - answer.size());
    }
    if (answerLine) {
        // A command needs its answer: an older version hangs up without one and did nothing.
        if (answer.endsWith('\n')) {
            *answerLine = answer.chopped(1);
            return Delivery::taken;
        }
        if (answer.size() >= limit) {
            *why = QStringLiteral("the running Zorbel sent an answer of more than %1 bytes").arg(limit);
            return Delivery::refused;
        }
    } else if (answer == kTaken) {
        return Delivery::taken;
    }
    // An older version reads the request and hangs up without answering: a hang-up after the
    // whole request went out means it was taken. Silence means it never will be.
    if (!answerLine && written && answer.isEmpty() && socket.state() == QLocalSocket::UnconnectedState)
        return Delivery::taken;
    *why = QStringLiteral("Zorbel is already running but did not answer within %1 s")
               .arg(std::chrono::duration_cast<std::chrono::seconds>(kAnswerTimeout).count());
    return Delivery::refused;
}

bool processIsRunning(qint64 pid) {
#ifdef Q_OS_UNIX
    if (pid <= 0) return false;
    // A process of another user answers EPERM: it runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

}  // namespace zorbel
