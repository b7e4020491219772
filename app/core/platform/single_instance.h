#pragma once

#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace zorbel {

// One Zorbel per user and configuration: two trackers writing one database and one checkpoint
// would lose data. The first instance holds a lock file and listens on a local socket; a later
// launch asks it to show its window (or to toggle tracking), then leaves. On Wayland only the
// compositor may move focus: a show request carries the xdg-activation token the launcher gave
// the later launch, so the first instance can use it for its window.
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
    // Takes the lock (recovering a stale one left by a crash) or, when another instance holds
    // it, hands that one the request, with `activationToken` for a show request (a token that is
    // not one printable word is left out). Throws when the lock file cannot be created at all.
    Role claim(Request request = Request::show, const QString& activationToken = QString());

Q_SIGNALS:
    // The token is empty when the later launch had none (or an older version sent the request).
    void showRequested(const QString& activationToken);
    void toggleTrackingRequested();

private:
    bool listen();
    bool notifyPrimary(Request request, const QByteArray& activationToken);
    void handleMessage(const QByteArray& message);

    QString _serverName;
    QString _lockPath;
    QLockFile _lock;
    std::unique_ptr<QLocalServer> _server;
};

}  // namespace zorbel
