#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include "core/platform/global_shortcut_backend.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

// One portal request's answer: the portal replies to a call with a request object and later
// sends that object's Response signal, which may come before or after the reply reaches us.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    bool received = false;
    uint code = 2;
    QVariantMap results;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& results);

Q_SIGNALS:
    void responded();
};

// System-wide shortcuts through the desktop's GlobalShortcuts portal, for a Wayland session where
// no client may grab keys: a session holding the shortcut with its preferred trigger, which the
// desktop may ask the user to confirm or change. Binding completes in the background; a portal
// that refuses leaves the shortcut off, which is logged once.
class PortalGlobalShortcutBackend final : public QObject, public GlobalShortcutBackend {
    Q_OBJECT
public:
    // None unless the portal on that bus offers global shortcuts.
    static std::unique_ptr<PortalGlobalShortcutBackend> create(QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalGlobalShortcutBackend() override;

    void unregisterAll() override;
    void registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) override;

    // "ALT+SHIFT+a": the trigger in the portal's notation.
    static QString triggerOf(const GlobalHotKey& hotKey);

public Q_SLOTS:
    // The portal's Activated signal (QtDBus calls only public slots).
    void _onActivated(const QDBusMessage& signal);

private:
    explicit PortalGlobalShortcutBackend(QDBusConnection bus);
    QCoro::Task<void> _bind(GlobalHotKey hotKey, quint64 generation);
    // Calls a portal method whose answer comes as a Response; none when it fails or never comes.
    QCoro::Task<std::optional<QVariantMap>> _request(QString method, QVariantList arguments, QString token);
    QString _newToken();

    QDBusConnection _bus;
    QString _session;
    std::map<QString, std::function<void()>> _handlers;
    // Every removal starts a new generation; a binding of an older one that completes late is
    // dropped.
    quint64 _generation = 0;
    int _tokens = 0;
};

}  // namespace zorbel
