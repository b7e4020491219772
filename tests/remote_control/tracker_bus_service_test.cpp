/*
 * Checks the tracker's D-Bus service from the outside and the start time it publishes. Recorded
 * operations stand behind the service while a client on its own bus connection calls methods,
 * reads properties and collects change signals. Client and service share one thread, so each wait
 * has to turn the event loop for requests, replies and signals to move. The start-time rule is
 * first checked alone with a table of readings, then together with the service, where a move of
 * the pin leads to a publish.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include "await.h"
#include "features/remote_control/data/tracker_bus_service.h"
#include "features/remote_control/domain/started_at_pin.h"

using namespace zorbel;
using namespace std::chrono_literals;

namespace {

// Stands in for the real tracker and logs each call in order. A start is logged before it is
// judged, so a refused one shows up in the list too; an empty string means success, other text is
// the reason for refusal.
struct RecordingOperations : TrackerOperations {
    QStringList calls;
    QString start(const QString& project, const QString& task) override {
        calls << QStringLiteral("start %1/%2").arg(project, task);
        return project == QStringLiteral("Nowhere") ? QStringLiteral("no project or task is named \"Nowhere\"")
                                                    : QString();
    }
    void stop() override { calls << QStringLiteral("stop"); }
    void toggle() override { calls << QStringLiteral("toggle"); }
};

// A second connection to the private session bus, as another program would have.
struct Client : QObject {
    // Connection names are process-wide in Qt: connecting again under "client" hands back the same
    // connection, which stays apart from the one sessionBus() gives the service.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QList<QVariantMap> changes;

    Client() {
        // The slot is found by its signature at run time, so its parameter types must keep
        // matching the signal's: interface name, changed values, invalidated names.
        bus.connect(QString::fromLatin1(TrackerBusService::serviceName),
                    QString::fromLatin1(TrackerBusService::objectPath),
                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                    SLOT(onChanged(QString, QVariantMap, QStringList)));
    }
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(TrackerBusService::serviceName),
                                                              QString::fromLatin1(TrackerBusService::objectPath),
                                                              interface, method);
        message.setArguments(arguments);
        // A blocking call would hold up the very thread that has to answer it; sending
        // asynchronously lets the service run inside the wait.
        QDBusPendingCall pending = bus.asyncCall(message);
        zorbel::testing::waitUntil([&] { return pending.isFinished(); });
        return pending.reply();
    }
    QVariant property(const char* name) {
        const QDBusMessage reply = call(
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {QString::fromLatin1(TrackerBusService::interfaceName), QString::fromLatin1(name)});
        // Get wraps its value in a D-Bus variant, which has to be unpacked. An error reply holds
        // no such variant and yields an invalid QVariant, read as an empty string, 0 or false.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    Q_OBJECT
public Q_SLOTS:
    // Each signal adds one map, so the size of the list counts announcements and not changed
    // properties.
    void onChanged(const QString&, const QVariantMap& changed, const QStringList&) { changes << changed; }
};

}  // namespace

TEST(TrackerBusService, MethodsPropertiesAndOneAnnouncementPerChange) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    RecordingOperations operations;
    TrackerBusService service(operations, QDBusConnection::sessionBus());
    ASSERT_TRUE(service.problem().isEmpty()) << service.problem().toStdString();
    Client client;
    const QString tracker = QString::fromLatin1(TrackerBusService::interfaceName);

    EXPECT_EQ(
        client.call(tracker, QStringLiteral("Start"), {QStringLiteral("Writing"), QStringLiteral("Chapter 3")}).type(),
        QDBusMessage::ReplyMessage);
    // The text returned by the operations travels back as the message of a D-Bus error.
    const QDBusMessage refused = client.call(tracker, QStringLiteral("Start"), {QStringLiteral("Nowhere"), QString()});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("Nowhere")));
    client.call(tracker, QStringLiteral("Stop"));
    client.call(tracker, QStringLiteral("Toggle"));
    EXPECT_EQ(operations.calls,
              (QStringList{QStringLiteral("start Writing/Chapter 3"), QStringLiteral("start Nowhere/"),
                           QStringLiteral("stop"), QStringLiteral("toggle")}));

    const TrackerStatus running{.tracking = true,
                                .project = QStringLiteral("Writing"),
                                .task = QStringLiteral("Chapter 3"),
                                .startedAtMs = 1'700'000'000'000,
                                .storedTodaySeconds = 60};
    service.publish(running);
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return client.changes.size() == 1; }));
    // Paused is missing because it was false before and still is. QVariantMap sorts its keys,
    // hence the alphabetical order expected here.
    EXPECT_EQ(client.changes.value(0).keys(),
              (QStringList{QStringLiteral("Project"), QStringLiteral("StartedAt"), QStringLiteral("Task"),
                           QStringLiteral("TodaySeconds"), QStringLiteral("Tracking")}));
    EXPECT_EQ(client.property("Project").toString(), QStringLiteral("Writing"));
    EXPECT_EQ(client.property("StartedAt").toLongLong(), 1'700'000'000'000);
    EXPECT_EQ(client.property("Tracking").toBool(), true);

    // The same state again is no change; a pause changes one property.
    service.publish(running);
    TrackerStatus paused = running;
    paused.paused = true;
    service.publish(paused);
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return client.changes.size() == 2; }));
    // The wait ends as soon as the second signal is in; draining gives a surplus one the chance to
    // arrive before the count is checked again.
    zorbel::testing::drainEvents();
    EXPECT_EQ(client.changes.size(), 2);
    EXPECT_EQ(client.changes.value(1).keys(), QStringList{QStringLiteral("Paused")});

    const QDBusMessage introspection = client.call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                   QStringLiteral("Introspect"));
    // The type letters are part of the interface clients see: "x" is a signed 64-bit integer,
    // needed for milliseconds since the epoch.
    const QString xml = introspection.arguments().value(0).toString();
    for (const char* part : {"<method name=\"Start\">", "<arg name=\"project\" type=\"s\" direction=\"in\"/>",
                             "<property name=\"StartedAt\" type=\"x\" access=\"read\"/>",
                             "<property name=\"TodaySeconds\" type=\"x\" access=\"read\"/>"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(part))) << part << "\n" << xml.toStdString();
}

// StartedAt stays put while the running time keeps pace with the wall clock, whatever a tick's
// reading lags, and is re-pinned when the two part: a status bar counting from it is right again.
TEST(StartedAtPin, MovesOnlyWhenTheRunningTimeJumpsAgainstTheWallClock) {
    constexpr qint64 start = 1'700'000'000'000;
    struct Reading {
        const char* what;
        bool tracking;
        qint64 wallMs;
        qint64 elapsedMs;
        qint64 pinned;
    };
    // The rows feed one pin in turn, so their order matters. A late tick gives 2,900 - 2,000 = 900
    // ms after start, and the pin holds. The jump gives 3,000 - 603,000 = -600,000, and it moves
    // there. With the clock set back, -3,595,000 - 605,000 = -4,200,000.
    const std::vector<Reading> readings{
        {"start", true, start, 0, start},
        {"a tick", true, start + 1'004, 1'000, start},
        {"a tick read late", true, start + 2'900, 2'000, start},
        {"ten minutes away counted as work", true, start + 3'000, 603'000, start - 600'000},
        {"the next tick", true, start + 4'000, 604'000, start - 600'000},
        {"the wall clock set back an hour", true, start - 3'595'000, 605'000, start - 4'200'000},
        {"split at midnight", true, start - 3'594'000, 0, start - 3'594'000},
        {"stopped", false, start - 3'593'000, 0, 0},
        {"started again", true, start, 0, start},
    };
    StartedAtPin pin;
    // Zero is the pin's value while nothing is tracked, so the first row counts as a move.
    qint64 before = 0;
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.what);
        // The return value must be true exactly when ms() changes, since callers publish on it.
        EXPECT_EQ(pin.follow(r.tracking, r.wallMs, r.elapsedMs), r.pinned != before);
        EXPECT_EQ(pin.ms(), r.pinned);
        before = r.pinned;
    }
}

// On the bus: a minute of ticks announces nothing, the jump once.
TEST(TrackerBusService, StartedAtIsAnnouncedWhenTheRunningTimeJumpsAndNotEverySecond) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    RecordingOperations operations;
    TrackerBusService service(operations, QDBusConnection::sessionBus());
    ASSERT_TRUE(service.problem().isEmpty()) << service.problem().toStdString();
    Client client;
    constexpr qint64 start = 1'700'000'000'000;
    StartedAtPin pin;
    // Publishes only when the pin reports a move, so the signals counted below reflect the pin's
    // decisions.
    const auto reading = [&](qint64 wallMs, qint64 elapsedMs) {
        if (pin.follow(true, wallMs, elapsedMs))
            service.publish(TrackerStatus{.tracking = true, .startedAtMs = pin.ms()});
    };
    reading(start, 0);
    ASSERT_TRUE(zorbel::testing::waitUntil([&] { return client.changes.size() == 1; }));
    // Each wall reading runs 7 ms ahead of the elapsed time, a lag the pin has to absorb without
    // moving.
    for (int s = 1; s <= 60; ++s) reading(start + s * 1'000 + 7, s * 1'000);
    reading(start + 61'000, 661'000);  // ten minutes away counted as work
    ASSERT_TRUE(zorbel::testing::waitUntil([&] { return client.changes.size() == 2; }));
    zorbel::testing::drainEvents();
    EXPECT_EQ(client.changes.size(), 2);
    // The signal and a fresh property read must agree: 61,000 - 661,000 puts the start 600,000 ms
    // earlier.
    EXPECT_EQ(client.changes.value(1).value(QStringLiteral("StartedAt")).toLongLong(), start - 600'000);
    EXPECT_EQ(client.property("StartedAt").toLongLong(), start - 600'000);
}

#include "tracker_bus_service_test.moc"
