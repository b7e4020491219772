/*
 * Binds letter-key shortcuts through D-Bus calls whose real outcome arrives later as a signal.
 * registerHotKey stores the handler and starts _bind, which makes two _request round trips in
 * order, CreateSession and then BindShortcuts, since the second needs the session handle the first
 * returns. After that, _onActivated matches Activated signals against _session and _handlers and
 * queues the stored handler. unregisterAll may come between these steps: it raises _generation,
 * which _bind compares with its own copy after each wait.
 */
#include "core/platform/linux/portal_global_shortcut_backend.h"

#include <chrono>
#include <utility>

#include <QCoreApplication>
#include <QCoro/QCoroDBus>
#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QPointer>

#include "core/utils/async.h"

namespace zorbel {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The user may be asked to confirm the shortcut; give them time.
constexpr std::chrono::seconds kResponseTimeout{120};

using PortalShortcut = std::pair<QString, QVariantMap>;

}  // namespace

// The fields are filled before the signal is emitted, because the coroutine waiting in _request
// may resume inside that emit and reads them at once.
void PortalResponse::onResponse(uint responseCode, const QVariantMap& responseResults) {
    received = true;
    code = responseCode;
    results = responseResults;
    Q_EMIT responded();
}

std::unique_ptr<PortalGlobalShortcutBackend> PortalGlobalShortcutBackend::create(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) return nullptr;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // Reading the property serves as the probe: a portal without this interface answers with an
    // error, and the number itself is not examined. The call blocks the caller for at most 2000
    // ms.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    return std::unique_ptr<PortalGlobalShortcutBackend>(new PortalGlobalShortcutBackend(bus));
}

PortalGlobalShortcutBackend::PortalGlobalShortcutBackend(QDBusConnection bus) : _bus(std::move(bus)) {
    // QtDBus needs these registrations to marshal the shortcut list, an array of (id, options)
    // structures, that _bind sends.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (!_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(_onActivated(QDBusMessage))))
        qWarning("zorbel: cannot listen to the desktop portal's shortcuts: %s", qPrintable(_bus.lastError().message()));
}

PortalGlobalShortcutBackend::~PortalGlobalShortcutBackend() { unregisterAll(); }

// Control+Meta+S becomes "CTRL+LOGO+s": modifiers come in a fixed order, and Key_S - Key_A = 18
// leads from 'a' to 's'. The key must lie in Key_A..Key_Z, which registerHotKey checks.
QString PortalGlobalShortcutBackend::triggerOf(const GlobalHotKey& hotKey) {
    QStringList parts;
    if (hotKey.modifiers & Qt::ControlModifier) parts << QStringLiteral("CTRL");
    if (hotKey.modifiers & Qt::AltModifier) parts << QStringLiteral("ALT");
    if (hotKey.modifiers & Qt::ShiftModifier) parts << QStringLiteral("SHIFT");
    if (hotKey.modifiers & Qt::MetaModifier) parts << QStringLiteral("LOGO");
    parts << QString(QChar(u'a' + (hotKey.key - Qt::Key_A)));
    return parts.join(u'+');
}

// The process id and a rising counter keep tokens distinct: with pid 4711 the first _bind uses
// zorbel4711_1 for its session and zorbel4711_2 for the CreateSession request.
QString PortalGlobalShortcutBackend::_newToken() {
    return QStringLiteral("zorbel%1_%2").arg(QCoreApplication::applicationPid()).arg(++_tokens);
}

void PortalGlobalShortcutBackend::unregisterAll() {
    // Raised even when no session exists yet, so a _bind still waiting for CreateSession gives up
    // instead of setting _session afterwards.
    ++_generation;
    _handlers.clear();
    if (_session.isEmpty()) return;
    // Closing the session releases its shortcuts.
    _bus.asyncCall(QDBusMessage::createMethodCall(kService, _session, QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
    _session.clear();
}

void PortalGlobalShortcutBackend::registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) {
    if (hotKey.key < Qt::Key_A || hotKey.key > Qt::Key_Z)
        throw GlobalShortcutError("only letter keys can be system-wide shortcuts");
    // A repeated identifier replaces the earlier handler. The portal's refusal comes only after
    // this method has returned, so _bind logs it and nothing is thrown here.
    _handlers[hotKey.identifier] = std::move(onKeyDown);
    startDetached(_bind(hotKey, _generation), "binding the shortcut through the desktop portal");
}

QCoro::Task<std::optional<QVariantMap>> PortalGlobalShortcutBackend::_request(QString method, QVariantList arguments,
                                                                              QString token) {
    // A handle of our own: this object may be gone when the answer comes.
    QDBusConnection bus = _bus;
    // The request object's path is known in advance, so its Response is listened to before the
    // call can produce it.
    QString sender = bus.baseService().mid(1);
    // A unique bus name of :1.42 becomes 1_42, the form used in request paths, so token
    // zorbel4711_2 gives a path ending in /request/1_42/zorbel4711_2.
    sender.replace(u'.', u'_');
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    PortalResponse response;
    bus.connect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &response,
                SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    std::optional<QVariantMap> result;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        // If the Response overtook the reply, responded() has already fired and waiting for it
        // would last the full timeout. After a timeout received is still false, so the result
        // stays empty, as it does for a nonzero code.
        if (!response.received) co_await qCoro(&response, &PortalResponse::responded, kResponseTimeout);
        if (response.received && response.code == 0) result = response.results;
    }
    bus.disconnect(kService, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   &response, SLOT(onResponse(uint, QVariantMap)));
    co_return result;
}

QCoro::Task<void> PortalGlobalShortcutBackend::_bind(GlobalHotKey hotKey, quint64 generation) {
    QPointer<PortalGlobalShortcutBackend> self(this);
    const QString sessionToken = _newToken();
    const QString createToken = _newToken();
    auto creating = _request(QStringLiteral("CreateSession"),
                             {QVariantMap{{QStringLiteral("handle_token"), createToken},
                                          {QStringLiteral("session_handle_token"), sessionToken}}},
                             createToken);
    const std::optional<QVariantMap> created = co_await creating;
    // self is tested first, because _generation is a member and cannot be read once the object is
    // gone.
    if (!self || generation != _generation) co_return;
    const QString session = created ? created->value(QStringLiteral("session_handle")).toString() : QString();
    if (session.isEmpty()) {
        qWarning("zorbel: the desktop portal gave no session for the Alt+Shift+A shortcut");
        co_return;
    }
    _session = session;

    // The identifier doubles as the portal's shortcut id: Activated brings it back and
    // _onActivated finds the handler by it.
    const QList<PortalShortcut> shortcuts{
        {hotKey.identifier, QVariantMap{{QStringLiteral("description"), QStringLiteral("Start or stop tracking")},
                                        {QStringLiteral("preferred_trigger"), triggerOf(hotKey)}}}};
    const QString bindToken = _newToken();
    auto binding = _request(QStringLiteral("BindShortcuts"),
                            {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString(),
                             QVariantMap{{QStringLiteral("handle_token"), bindToken}}},
                            bindToken);
    const std::optional<QVariantMap> bound = co_await binding;
    if (!self || generation != _generation) co_return;
    if (!bound) qWarning("zorbel: the desktop portal did not bind the Alt+Shift+A shortcut");
}

void PortalGlobalShortcutBackend::_onActivated(const QDBusMessage& signal) {
    // (session, shortcut id, timestamp, options)
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2) return;
    // An argument of another type yields an empty path, which would equal an empty _session, hence
    // the second test.
    if (arguments[0].value<QDBusObjectPath>().path() != _session || _session.isEmpty()) return;
    const QString id = arguments[1].toString();
    const auto found = _handlers.find(id);
    if (found == _handlers.end()) return;
    // A copy: the handler may switch the shortcut off, which clears the table.
    const std::function<void()> handler = found->second;
    // Queued, so the handler runs from the event loop after this slot has returned, and is dropped
    // if the backend is destroyed first.
    QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
}

}  // namespace zorbel
