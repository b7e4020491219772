/*
 * Runs the global hotkey service over the portal backend against a fake portal process on the
 * session bus. The first block switches the hotkey on, fires its binding, switches it off and on
 * again, and after each switch asks the fake what is bound. The second block starts a fake that
 * refuses, and expects no exception and an empty list. The check for an absent portal comes first,
 * while no fake owns the name yet.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include "await.h"
#include "core/platform/global_hotkey_service.h"
#include "core/platform/linux/portal_global_shortcut_backend.h"
#include "fake_service_process.h"

using zorbel::GlobalHotKey;
using zorbel::GlobalHotkeyService;
using zorbel::PortalGlobalShortcutBackend;
using zorbel::testing::await;
using zorbel::testing::FakeServiceProcess;
using zorbel::testing::waitUntil;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// A failed call must not look like an empty list, or the checks for "nothing bound" would pass on
// a dead portal. The placeholder is one entry, but it splits into two words, so the three-part
// check below stops on it as well.
QStringList bound() {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/dev/zorbel/FakePortal"),
                                                       QStringLiteral("dev.zorbel.FakePortal"),
                                                       QStringLiteral("Bound"));
    const QDBusReply<QStringList> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() ? reply.value() : QStringList{QStringLiteral("(no answer)")};
}

// The call blocks for its reply, which is then ignored; the effect is seen through the press
// counter.
void activate(const QString& id) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/dev/zorbel/FakePortal"),
                                                       QStringLiteral("dev.zorbel.FakePortal"),
                                                       QStringLiteral("Activate"));
    call << id;
    QDBusConnection::sessionBus().call(call);
}

// One test, in order: each fake portal owns the portal's name, so two must never run at once.
TEST(PortalShortcut, BoundInASessionActivatedToggleAndARefusalIsQuiet) {
    EXPECT_EQ(PortalGlobalShortcutBackend::create(), nullptr) << "no portal, no backend";
    {
        FakeServiceProcess portal(QStringLiteral("fake_portal.py"), {}, kPortal);
        ASSERT_TRUE(portal.ready()) << portal.output().toStdString();
        auto backend = PortalGlobalShortcutBackend::create();
        ASSERT_NE(backend, nullptr);
        GlobalHotkeyService service(std::move(backend));
        int presses = 0;
        await(service.setEnabled(true, [&] { ++presses; }));
        ASSERT_TRUE(waitUntil([] { return bound().size() == 1; })) << bound().join(u'|').toStdString();
        // An entry has three parts split by spaces: part 1 is the identifier that activate()
        // takes, part 2 the key combination.
        const QStringList binding = bound().front().split(u' ');
        ASSERT_EQ(binding.size(), 3);
        EXPECT_EQ(binding[2], QStringLiteral("ALT+SHIFT+a"));

        activate(binding[1]);
        ASSERT_TRUE(waitUntil([&] { return presses == 1; }));

        // Switched off: the session is closed and its shortcut goes with it.
        await(service.setEnabled(false, [&] { ++presses; }));
        ASSERT_TRUE(waitUntil([] { return bound().isEmpty(); })) << bound().join(u'|').toStdString();
        activate(binding[1]);
        // A press still on its way would be delivered here, before the count is checked.
        zorbel::testing::drainEvents();
        EXPECT_EQ(presses, 1);

        // On again: a new session under a new identifier.
        await(service.setEnabled(true, [&] { ++presses; }));
        ASSERT_TRUE(waitUntil([] { return bound().size() == 1; }));
        EXPECT_NE(bound().front().split(u' ')[1], binding[1]);
    }
    {
        FakeServiceProcess portal(QStringLiteral("fake_portal.py"), {QStringLiteral("refuse")}, kPortal);
        ASSERT_TRUE(portal.ready()) << portal.output().toStdString();
        GlobalHotkeyService service(PortalGlobalShortcutBackend::create());
        EXPECT_NO_THROW(await(service.setEnabled(true, [] {})));
        zorbel::testing::drainEvents();
        EXPECT_TRUE(bound().isEmpty());
    }
}

}  // namespace
