/*
 * Runs the idle and power channels end to end: the application's end asks or listens over one half
 * of a messenger pair, and an IdlePowerBridge answers on the other half from whatever sources a
 * test hands it. The first tests use scripted sources to pin down the bridge itself; the later
 * ones put the Linux sources behind it and drive them through fake D-Bus services. Order matters
 * throughout: a fake must be ready before the source that looks for it is built, and the bridge
 * must hold a listener before a signal is sent. Exact comparisons of the event list follow a
 * drain, so surplus events show up too.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QDBusConnection>

#include "app_side.h"
#include "engine/channel_contract.h"
#include "fake_service_process.h"
#include "host/idle_power_bridge.h"
#include "host/linux/dbus_idle_source.h"
#include "host/linux/linux_power_event_source.h"

using namespace zorbel;
namespace zt = zorbel::testing;
using zorbel::testing::FakeServiceProcess;
using zorbel::testing::PowerListener;

namespace {

// Answers at once, inside the call, with the number it was given. It does no clamping, so a
// negative number or host::kNoIdleTime reaches the bridge as it is.
class ScriptedIdleSource final : public host::IdleSource {
public:
    explicit ScriptedIdleSource(double seconds) : _seconds(seconds) {}
    void idleSeconds(std::function<void(double)> done) override { done(_seconds); }

private:
    double _seconds;
};

// A power source the test drives by hand.
class ManualPowerEvents final : public host::PowerEventSource {
public:
    // Emits the signal inherited from the base class, so this class declares none of its own. An
    // event raised while nobody listens is not kept here for later.
    void raise(const char* name) { Q_EMIT powerEvent(QLatin1String(name)); }
};

// Both ends of the connection plus the bridge on the host's end. Idle tests leave the power source
// out, and the bridge then gets a null one.
struct Channels {
    explicit Channels(std::unique_ptr<host::IdleSource> idle, std::unique_ptr<host::PowerEventSource> power = {}) {
        auto [h, a] = engine::BinaryMessenger::createPair();
        hostEnd = std::move(h);
        appEnd = std::move(a);
        bridge = std::make_unique<host::IdlePowerBridge>(*hostEnd, std::move(idle), std::move(power));
    }
    // The application listening on the power channel, once the bridge holds its sink.
    std::unique_ptr<PowerListener> listening() {
        // Kept on the heap because listen() stores a callback that captures the listener's
        // address; the object must stay where it is when ownership passes to the caller.
        auto app = std::make_unique<PowerListener>(*appEnd);
        app->listen();
        // The listen call travels through the messenger, so the sink is not there at once. An
        // ASSERT would not compile here, since it returns void from a function that returns a
        // pointer; a timeout is therefore recorded and the test goes on.
        EXPECT_TRUE(zt::waitUntil([&] { return bridge->hasListener(); }));
        return app;
    }
    // The bridge is built on a reference to *hostEnd, so it is declared after both ends: members
    // are destroyed in reverse, and the bridge goes first while its messenger still exists.
    std::unique_ptr<engine::BinaryMessenger> hostEnd, appEnd;
    std::unique_ptr<host::IdlePowerBridge> bridge;
};

}  // namespace

TEST(IdleChannel, AnswersTheSourcesSecondsNeverNegative) {
    // The last case is the clamp: the source hands over -3.0 unchanged and the application must
    // read 0.0. The others, zero included, must come through unaltered.
    const struct {
        double source, expected;
    } cases[] = {{2.5, 2.5}, {0.0, 0.0}, {123.456, 123.456}, {-3.0, 0.0}};
    for (const auto& c : cases) {
        Channels channels(std::make_unique<ScriptedIdleSource>(c.source));
        EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), c.expected) << "source " << c.source;
    }
}

TEST(IdleChannel, AnyOtherMethodNameIsNotImplemented) {
    Channels channels(std::make_unique<ScriptedIdleSource>(7.0));
    // Near misses in case, surrounding blanks and length, plus the empty name: the method name has
    // to match exactly.
    for (const std::string method : {"GetIdleSeconds", "getidleseconds", "getIdleSeconds ", " getIdleSeconds",
                                     "getIdleSecond", "getIdleSecondsX", ""}) {
        zt::IdleAnswer answer = zt::askIdle(*channels.appEnd, method);
        ASSERT_TRUE(answer.error) << "'" << method << "'";
        EXPECT_THROW(std::rethrow_exception(answer.error), engine::MissingPluginError) << "'" << method << "'";
    }
    // The right name still works on the same connection, so the errors above came from the names
    // and not from a channel without a handler.
    EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), 7.0);
}

TEST(IdleChannel, NoHandlerOnceTheBridgeIsGone) {
    Channels channels(std::make_unique<ScriptedIdleSource>(1.0));
    // Only the bridge goes; both messenger ends stay. The question must still get a reply, an
    // error, where silence would make askIdle throw AwaitTimeout.
    channels.bridge.reset();
    zt::IdleAnswer answer = zt::askIdle(*channels.appEnd);
    ASSERT_TRUE(answer.error);
    EXPECT_THROW(std::rethrow_exception(answer.error), engine::MissingPluginError);
}

TEST(PowerChannel, DeliversToOneListenerAndDropsEventsWithoutOne) {
    auto power = std::make_unique<ManualPowerEvents>();
    // Taken before the move, as the unique_ptr is empty afterwards. The pointer is good for as
    // long as the bridge in channels keeps the source.
    ManualPowerEvents* events = power.get();
    Channels channels(std::make_unique<ScriptedIdleSource>(0.0), std::move(power));
    PowerListener app(*channels.appEnd);

    events->raise(engine::contract::kScreenLocked);  // before anyone listens: lost
    app.listen();
    ASSERT_TRUE(zt::waitUntil([&] { return channels.bridge->hasListener(); }));
    app.listen();  // a second listen replaces the first sink; events must not arrive twice
    // hasListener() is already true from the first listen and cannot tell when the second has
    // arrived, so a drain stands in for the wait before events are raised.
    zt::drainEvents();
    events->raise(engine::contract::kWillSleep);
    events->raise(engine::contract::kDidWake);
    ASSERT_TRUE(app.waitForEvents(2));
    app.cancel();
    ASSERT_TRUE(zt::waitUntil([&] { return !channels.bridge->hasListener(); }));
    events->raise(engine::contract::kScreenUnlocked);  // after cancel: lost
    app.listen();
    ASSERT_TRUE(zt::waitUntil([&] { return channels.bridge->hasListener(); }));
    events->raise(engine::contract::kScreenLocked);
    // The count runs over the listener's whole life: two events from before the cancel and one new
    // one make three.
    ASSERT_TRUE(app.waitForEvents(3));
    zt::drainEvents();
    // screenLocked was raised twice but is listed once, at the end. Had the one raised before the
    // first listen been kept, it would stand in front.
    EXPECT_EQ(app.events, (std::vector<std::string>{"willSleep", "didWake", "screenLocked"}));
}

// The system's notifications are subscribed to (and a missing one reported) only once the
// application listens, so a launch that only prints its help says nothing else.
TEST(PowerChannel, MakesItsSourceAtTheFirstListen) {
    Channels channels(std::make_unique<ScriptedIdleSource>(0.0));
    int made = 0;
    // Null until the factory below has run, so nothing may be raised through it before the first
    // listen has reached the bridge.
    ManualPowerEvents* events = nullptr;
    channels.bridge->makePowerEventsOnFirstListen([&] {
        ++made;
        auto source = std::make_unique<ManualPowerEvents>();
        events = source.get();
        return source;
    });
    // An idle question also goes through the bridge, but it must not count as listening: the
    // factory has still not run after it.
    EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), 0.0);
    EXPECT_EQ(made, 0);
    PowerListener app(*channels.appEnd);
    app.listen();
    ASSERT_TRUE(zt::waitUntil([&] { return channels.bridge->hasListener(); }));
    // A repeated listen must reuse the source. A second run of the factory would raise made to 2
    // and point events at another object.
    app.listen();
    zt::drainEvents();
    EXPECT_EQ(made, 1);
    events->raise(engine::contract::kWillSleep);
    ASSERT_TRUE(app.waitForEvents(1));
    EXPECT_EQ(app.events, std::vector<std::string>{"willSleep"});
}

// A source with nothing to ask replies null: the application reads 0 s and learns that automatic
// pause cannot work.
TEST(IdleChannel, NothingToAskIsANullReply) {
    Channels channels(std::make_unique<ScriptedIdleSource>(host::kNoIdleTime));
    // Uses askIdle rather than idleSeconds because the raw reply matters: null arrives as an
    // ordinary value with no error, which keeps it apart from a missing handler.
    const zt::IdleAnswer answer = zt::askIdle(*channels.appEnd);
    ASSERT_FALSE(answer.error);
    EXPECT_TRUE(answer.value.isNull());
}

// Without an X server of its own (here the offscreen platform), the idle time comes from the
// desktop's session-bus services, else from the compositor's protocol (here a scripted fallback),
// else from nothing at all.
TEST(DBusIdleSource, AsksMutterThenTheScreenSaverThenTheFallback) {
    // The fakes are started with 4321 and the application must read 4.321, so the service's number
    // counts milliseconds. The fallback's 9.5 differs from it, which shows who answered: with both
    // present, 4.321 proves that the fallback was passed over.
    const struct {
        QStringList names;
        bool withFallback;
        std::optional<double> expected;  // nullopt: a null reply
    } cases[] = {
        {{QStringLiteral("org.gnome.Mutter.IdleMonitor")}, false, 4.321},
        {{QStringLiteral("org.freedesktop.ScreenSaver")}, false, 4.321},
        {{QStringLiteral("org.freedesktop.ScreenSaver")}, true, 4.321},  // the service comes first
        {{QStringLiteral("org.gnome.ScreenSaver")}, false, std::nullopt},  // owns no idle method
        {{}, false, std::nullopt},
        {{}, true, 9.5},
    };
    for (const auto& c : cases) {
        const QString what = c.names.join(',') + (c.withFallback ? QStringLiteral(" +fallback") : QString());
        // Declared outside the if so that the process lasts for the whole case, and before
        // channels so that it outlives the source that asks it. With no names it stays null and no
        // service is started.
        std::unique_ptr<FakeServiceProcess> fake;
        if (!c.names.isEmpty()) {
            fake = std::make_unique<FakeServiceProcess>(QStringLiteral("fake_session_services.py"),
                                                        QStringList{QStringLiteral("4321")} + c.names, c.names.first());
            ASSERT_TRUE(fake->ready()) << qPrintable(fake->output());
        }
        Channels channels(std::make_unique<host::DBusIdleSource>(
            c.withFallback ? std::make_unique<ScriptedIdleSource>(9.5) : nullptr));
        for (int poll = 0; poll < 2; ++poll) {  // the second poll follows what the first found
            const zt::IdleAnswer answer = zt::askIdle(*channels.appEnd);
            ASSERT_FALSE(answer.error) << qPrintable(what);
            if (c.expected)
                EXPECT_DOUBLE_EQ(answer.value.as<double>(), *c.expected) << qPrintable(what);
            else
                EXPECT_TRUE(answer.value.isNull()) << qPrintable(what);
        }
    }
}

// The choice made at run time on this platform (offscreen: neither X11 nor Wayland) is the
// session-bus source.
TEST(DBusIdleSource, IsTheChoiceOffX11AndWayland) {
    // The number can only come from the fake on the bus, so reading 4.321 through
    // createIdleSource() shows which source was chosen.
    FakeServiceProcess fake(QStringLiteral("fake_session_services.py"),
                            {QStringLiteral("4321"), QStringLiteral("org.gnome.Mutter.IdleMonitor")},
                            QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    ASSERT_TRUE(fake.ready()) << qPrintable(fake.output());
    Channels channels(host::createIdleSource());
    EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), 4.321);
}

namespace {

// The login service's bus name, the object and interface that carry PrepareForSleep, and the
// interface of the session objects that carry Lock and Unlock.
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

}  // namespace

TEST(LinuxPowerEvents, FollowsLogindSleepAndTheOwnSessionsLock) {
    const struct {
        const char* how;
        QStringList fakeArgs;
        QByteArray sessionIdVariable;
    } cases[] = {
        {"session of the process", {QStringLiteral("7")}, QByteArray()},
        {"session named by XDG_SESSION_ID", {QStringLiteral("7"), QStringLiteral("--no-pid-lookup")}, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The variable belongs to the whole test process, so its value is kept and put back once
        // the source has worked out its session. In the second case the fake is started with
        // --no-pid-lookup, which leaves the variable's "7" as the way to find it.
        const QByteArray savedId = qgetenv("XDG_SESSION_ID");
        qputenv("XDG_SESSION_ID", c.sessionIdVariable);
        FakeServiceProcess logind(QStringLiteral("fake_login1.py"), c.fakeArgs, kLogin);
        ASSERT_TRUE(logind.ready()) << qPrintable(logind.output());

        auto power = std::make_unique<host::LinuxPowerEventSource>();
        // Read while the case's XDG_SESSION_ID is still set, and before the source moves into the
        // bridge.
        const QString ownSession = power->sessionPath();
        qputenv("XDG_SESSION_ID", savedId);
        // logind escapes a leading digit in an object path as an underscore and its hexadecimal
        // ASCII code: session 7 is 0x37, hence _37, and the other session, 8, becomes _38.
        ASSERT_EQ(ownSession, QStringLiteral("/org/freedesktop/login1/session/_37"));
        Channels channels(std::make_unique<ScriptedIdleSource>(0.0), std::move(power));
        auto listener = channels.listening();
        PowerListener& app = *listener;

        QDBusConnection system = QDBusConnection::systemBus();
        const QString otherSession = QStringLiteral("/org/freedesktop/login1/session/_38");
        ASSERT_TRUE(logind.emitBoolSignal(system, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), true));
        ASSERT_TRUE(logind.emitBoolSignal(system, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), false));
        // Another user's session locking says nothing about ours.
        ASSERT_TRUE(logind.emitSignal(system, otherSession, kSession, QStringLiteral("Lock")));
        ASSERT_TRUE(logind.emitSignal(system, ownSession, kSession, QStringLiteral("Lock")));
        ASSERT_TRUE(logind.emitSignal(system, otherSession, kSession, QStringLiteral("Unlock")));
        ASSERT_TRUE(logind.emitSignal(system, ownSession, kSession, QStringLiteral("Unlock")));
        // Six signals go out and four may arrive: PrepareForSleep true and false give willSleep
        // and didWake, and only the own session's Lock and Unlock count. The drain then gives the
        // other session's two a chance to show up wrongly.
        ASSERT_TRUE(app.waitForEvents(4));
        zt::drainEvents();
        EXPECT_EQ(app.events, (std::vector<std::string>{"willSleep", "didWake", "screenLocked", "screenUnlocked"}));
    }
}

TEST(LinuxPowerEvents, FollowsTheScreenSaversActiveChanged) {
    const struct {
        QString name, path;
    } cases[] = {
        {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver")},
        {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver")},
    };
    // No login service is started here, so the events come from the screen saver's signal alone:
    // true reads as locked, false as unlocked.
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        FakeServiceProcess saver(QStringLiteral("fake_session_services.py"), {QStringLiteral("0"), c.name}, c.name);
        ASSERT_TRUE(saver.ready()) << qPrintable(saver.output());
        Channels channels(std::make_unique<ScriptedIdleSource>(0.0), std::make_unique<host::LinuxPowerEventSource>());
        auto listener = channels.listening();
        PowerListener& app = *listener;

        QDBusConnection session = QDBusConnection::sessionBus();
        ASSERT_TRUE(saver.emitBoolSignal(session, c.path, c.name, QStringLiteral("ActiveChanged"), true));
        ASSERT_TRUE(saver.emitBoolSignal(session, c.path, c.name, QStringLiteral("ActiveChanged"), false));
        ASSERT_TRUE(app.waitForEvents(2));
        zt::drainEvents();
        EXPECT_EQ(app.events, (std::vector<std::string>{"screenLocked", "screenUnlocked"}));
    }
}

// A locker that takes logind's Lock and never sends Unlock: input while locked asks the session's
// LockedHint and the screen savers' GetActive, and the lock ends when one says unlocked and none
// says locked. Without input, or when nobody can tell, the lock holds.
TEST(LinuxPowerEvents, InputWhileLockedAsksWhetherTheLockStillHolds) {
    const QString ownSession = QStringLiteral("/org/freedesktop/login1/session/_37");
    const QString kFreedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    // The answers are combined, not ranked. With the hint false but the saver active, one says
    // unlocked and one says locked, so the lock holds; with logind unable to tell and the saver
    // off, the saver's word alone ends it.
    const struct {
        const char* what;
        bool lockedHint;
        bool logindCanTell;
        std::optional<bool> saverActive;  // nullopt: no screen saver runs
        bool lockedBySaver;  // the lock came as the screen saver's ActiveChanged, not logind's Lock
        double idleAnswer;
        bool unlocks;
    } cases[] = {
        {"LockedHint false: unlocked", false, true, std::nullopt, false, 0.3, true},
        {"input within the input window", false, true, std::nullopt, false, 1.2, true},
        {"LockedHint true: still locked", true, true, std::nullopt, false, 0.3, false},
        {"logind cannot tell, no screen saver", false, false, std::nullopt, false, 0.3, false},
        {"no input: nothing asked", false, true, std::nullopt, false, 30.0, false},
        {"the screen saver's own lock still active", false, true, true, true, 0.3, false},
        {"the screen saver's lock over", false, true, false, true, 0.3, true},
        {"logind cannot tell, the screen saver is off", false, false, false, false, 0.3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList logindArgs{QStringLiteral("7")};
        if (!c.logindCanTell) logindArgs << QStringLiteral("--no-locked-hint");
        FakeServiceProcess logind(QStringLiteral("fake_login1.py"), logindArgs, kLogin);
        ASSERT_TRUE(logind.ready()) << qPrintable(logind.output());
        std::unique_ptr<FakeServiceProcess> saver;
        if (c.saverActive) {
            saver = std::make_unique<FakeServiceProcess>(QStringLiteral("fake_session_services.py"),
                                                         QStringList{QStringLiteral("0"), kFreedesktopSaver},
                                                         kFreedesktopSaver);
            ASSERT_TRUE(saver->ready()) << qPrintable(saver->output());
        }
        auto power = std::make_unique<host::LinuxPowerEventSource>();
        // Kept to read lockChecks() after the bridge has taken the source over.
        host::LinuxPowerEventSource* source = power.get();
        ASSERT_EQ(source->sessionPath(), ownSession);
        Channels channels(std::make_unique<ScriptedIdleSource>(c.idleAnswer), std::move(power));
        auto listener = channels.listening();
        PowerListener& app = *listener;

        QDBusConnection system = QDBusConnection::systemBus();
        QDBusConnection session = QDBusConnection::sessionBus();
        // The hint and the saver's state are set before the lock is signalled, so the answers are
        // in place when the first poll prompts the question.
        if (c.logindCanTell)
            ASSERT_TRUE(
                logind.callWithBool(system, ownSession, kSession, QStringLiteral("SetLockedHint"), c.lockedHint));
        if (saver)
            ASSERT_TRUE(saver->callWithBool(session, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            QStringLiteral("dev.zorbel.FakeScreenSaver"), QStringLiteral("SetActive"),
                                            *c.saverActive));
        // The signal is sent by hand, apart from the state set above. That allows the case where
        // the saver announces a lock and then, when asked, says it is no longer active.
        if (c.lockedBySaver)
            ASSERT_TRUE(saver->emitBoolSignal(session, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              kFreedesktopSaver, QStringLiteral("ActiveChanged"), true));
        else
            ASSERT_TRUE(logind.emitSignal(system, ownSession, kSession, QStringLiteral("Lock")));
        // The polls must come after the lock has been taken in, because input only leads to a
        // question while locked.
        ASSERT_TRUE(app.waitForEvents(1));

        // Three polls a second or less apart: one question.
        for (int poll = 0; poll < 3; ++poll) EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), c.idleAnswer);
        // 0.3 and 1.2 count as recent input and give one check for all three polls; 30.0 gives
        // none.
        const std::uint64_t expectedChecks = c.idleAnswer < 1.5 ? 1 : 0;
        if (expectedChecks) ASSERT_TRUE(zt::waitUntil([&] { return source->lockChecks() >= 1; }));
        // A wake sent after the polls arrives after any answer logind gave them.
        ASSERT_TRUE(logind.emitBoolSignal(system, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), false));
        // The lock and the wake make two events, and an unlock between them makes three. Since the
        // wake is sent last, its arrival means an unlock prompted by logind's answer would already
        // be in the list.
        ASSERT_TRUE(app.waitForEvents(c.unlocks ? 3 : 2));
        zt::drainEvents();
        // Read again after the drain: the wait above only asked for at least one check, while this
        // also catches a second one.
        EXPECT_EQ(source->lockChecks(), expectedChecks);
        if (c.unlocks)
            EXPECT_EQ(app.events, (std::vector<std::string>{"screenLocked", "screenUnlocked", "didWake"}));
        else
            EXPECT_EQ(app.events, (std::vector<std::string>{"screenLocked", "didWake"}));
    }
}

// A signal is only believed from the owner of the service's name.
TEST(LinuxPowerEvents, IgnoresSleepSignalsFromANonOwner) {
    FakeServiceProcess logind(QStringLiteral("fake_login1.py"), {QStringLiteral("7")}, kLogin);
    ASSERT_TRUE(logind.ready()) << qPrintable(logind.output());
    // The same script run with --impostor and with no service name to expect, so it sends the same
    // signal from a connection that does not own the name.
    FakeServiceProcess impostor(QStringLiteral("fake_login1.py"), {QStringLiteral("7"), QStringLiteral("--impostor")},
                                QString());
    ASSERT_TRUE(impostor.ready()) << qPrintable(impostor.output());
    Channels channels(std::make_unique<ScriptedIdleSource>(0.0), std::make_unique<host::LinuxPowerEventSource>());
    auto listener = channels.listening();
    PowerListener& app = *listener;
    QDBusConnection system = QDBusConnection::systemBus();
    // The false signal goes first and says true, the owner's says false. If it were believed,
    // willSleep would head the list; the owner's didWake also marks the point by which it would
    // have arrived.
    ASSERT_TRUE(impostor.emitBoolSignal(system, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), true));
    ASSERT_TRUE(logind.emitBoolSignal(system, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), false));
    ASSERT_TRUE(app.waitForEvents(1));
    zt::drainEvents();
    EXPECT_EQ(app.events, std::vector<std::string>{"didWake"});
}

// No fake is started, so the source finds no session and its path is empty. Building it must still
// work, and the bridge that holds it must go on answering idle questions.
TEST(LinuxPowerEvents, WithoutALoginServiceNothingFailsAndNothingArrives) {
    auto power = std::make_unique<host::LinuxPowerEventSource>();
    EXPECT_TRUE(power->sessionPath().isEmpty());
    Channels channels(std::make_unique<ScriptedIdleSource>(1.5), std::move(power));
    EXPECT_DOUBLE_EQ(zt::idleSeconds(*channels.appEnd), 1.5);
}
