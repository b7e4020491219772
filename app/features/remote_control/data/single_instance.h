#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>

#include "features/remote_control/domain/remote_command.h"

namespace zorbel {

// The instance that holds the lock did not take a later launch's request: it does not answer
// (stopped, hung), or its socket belongs to another user.
class InstanceUnreachableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One Zorbel per user and configuration: two trackers writing one database and one checkpoint
// would lose data. The first instance holds a lock file and listens on a local socket; a later
// launch asks it to show its window (or to toggle tracking), then leaves. On Wayland only the
// compositor may move focus: a show request carries the xdg-activation token the launcher gave
// the later launch, so the first instance can use it for its window.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, or a private folder beside
// the lock where there is none), and each side checks that the other runs as the same user: no
// other local user can take the socket's name or send us requests. A request is one line; the
// first instance answers "ok" once it has taken it. A command (start, stop, status) is answered
// with what the later launch prints, and fails when the running instance refuses it.
//
// A later launch waits a few seconds for its answer, then gives up and says it failed. Its
// request carries the moment it stops waiting, on the monotonic clock every process of the
// machine shares: a request the running instance reads after that moment (it was stopped, or busy
// starting) is dropped unanswered, so what was reported as failed is never carried out later.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // lockDirectory: where the lock lives (the per-user config directory); the socket name is
    // derived from it so separate homes (tests) do not see each other.
    explicit SingleInstance(const QString& lockDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role { primary, secondary };
    // What a later launch asks of the running instance.
    enum class Request { show, toggleTracking };
    // How the first instance answers a command (a toggle only with "ok", as
    // Request::toggleTracking).
    using CommandHandler = std::function<CommandAnswer(RemoteCommand command, const QString& argument)>;

    // Takes the lock (recovering a stale one left by a crash) or, when another instance holds
    // it, hands that one the request, with `activationToken` for a show request (a token that is
    // not one printable word is left out). Throws when the lock file cannot be created at all,
    // and InstanceUnreachableError when the running instance does not take the request.
    Role claim(Request request = Request::show, const QString& activationToken = QString());

    // Asks the running instance `command` (with `argument`, the name to start) and returns its
    // answer, without ever taking this instance's place: none when no instance runs (nor when the
    // lock's owner has ended). Throws InstanceUnreachableError when one runs but does not answer,
    // and when the request would not fit one line.
    std::optional<CommandAnswer> ask(RemoteCommand command, const QString& argument = QString());
    // The first instance answers commands with this; until it is set, it answers that it is
    // still starting.
    void setCommandHandler(CommandHandler handler) { _commands = std::move(handler); }

    // The socket's full path.
    QString serverPath() const { return _serverPath; }
    // Why later launches cannot reach this (first) instance; empty while it listens.
    QString listenError() const { return _listenError; }

    // A request is one line of at most this many bytes, newline included; a connection that
    // sends more, or nothing for a few seconds, is dropped. Room for "Project/Task" of the longest
    // names, percent-encoded, whatever their script.
    static constexpr qint64 maxRequestBytes = 8192;

Q_SIGNALS:
    // The token is empty when the later launch had none (or an older version sent the request).
    void showRequested(const QString& activationToken);
    void toggleTrackingRequested();

private:
    enum class Delivery { taken, noListener, refused };
    // `answer`, when given, receives the running instance's answer line and one is required.
    Delivery deliver(const QByteArray& message, QByteArray* answer, QString* why);
    void listen();
    void accept(QLocalSocket* socket);
    Delivery notifyPrimary(Request request, const QByteArray& activationToken, QString* why);
    void handleRequest(const QList<QByteArray>& words);
    QByteArray answerCommand(const QList<QByteArray>& words) const;
    // Why the lock's owner never listened, when it has ended: its lock could not be replaced.
    // Empty while it runs.
    QString endedOwnerProblem(qint64 pid, const QString& host) const;

    QString _serverPath;
    QString _listenError;
    QString _lockPath;
    QLockFile _lock;
    std::unique_ptr<QLocalServer> _server;
    CommandHandler _commands;
};

// Whether the process `pid` of this machine still runs (true when that cannot be known).
bool processIsRunning(qint64 pid);

}  // namespace zorbel
