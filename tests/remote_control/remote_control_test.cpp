/*
 * Tests the running instance's side of remote control against real tracking and a real board:
 * requests from later launches come in, and the state goes out on the session bus. The instance
 * lives on the test's thread, while later launches are played by short-lived threads that share
 * its lock directory. Its order of calls is claim, followRequests, serve and at last stopServing,
 * and commands are carried out between the last two. Since the answers depend on this thread's
 * event loop, the tests wait by running that loop and do not block.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "core/platform/window_service.h"
#include "features/remote_control/application/remote_control.h"
#include "features/remote_control/data/single_instance.h"
#include "features/remote_control/data/tracker_bus_service.h"
#include "features/remote_control/domain/tracker_status.h"

namespace zorbel {
namespace {

using testing::await;
using testing::waitUntil;

// What a later launch does, from a thread of its own as another process would: this thread keeps
// running the event loop the running instance answers on.
class LaterLaunch {
public:
    explicit LaterLaunch(QString lockDirectory) : _lockDirectory(std::move(lockDirectory)) {}

    // The result stays empty both when nobody answers and when the call throws; in the second case
    // run also records a test failure.
    std::optional<CommandAnswer> ask(RemoteCommand command, const QString& argument = QString()) {
        std::optional<CommandAnswer> answer;
        run([&](SingleInstance& later) { answer = later.ask(command, argument); });
        return answer;
    }
    SingleInstance::Role claim() {
        // Starts as primary, the role a later launch must not get, so a claim that throws cannot
        // pass for the expected secondary.
        SingleInstance::Role role = SingleInstance::Role::primary;
        run([&](SingleInstance& later) { role = later.claim(); });
        return role;
    }

private:
    void run(const std::function<void(SingleInstance&)>& what) {
        std::atomic<bool> done = false;
        std::string failure;
        std::thread launcher([&] {
            // Created on the new thread, so that its blocking calls hold up that thread and not
            // the one that has to answer.
            SingleInstance later(_lockDirectory);
            try {
                what(later);
            } catch (const std::exception& e) {
                // An exception that left the thread function would end the whole test program, so
                // its text is carried over and reported after the join.
                failure = e.what();
            }
            done = true;
        });
        // An expectation and not an assertion: returning here would destroy a thread that is still
        // joinable, which terminates the program. The join also makes the failure text ready to
        // read.
        EXPECT_TRUE(waitUntil([&] { return done.load(); }));
        launcher.join();
        EXPECT_EQ(failure, "");
    }

    QString _lockDirectory;
};

// Another program on the private session bus.
QVariant busProperty(const char* name) {
    // A named connection of its own, apart from the shared session connection, so that the request
    // travels over the bus as a stranger's would.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(TrackerBusService::serviceName), QString::fromLatin1(TrackerBusService::objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({QString::fromLatin1(TrackerBusService::interfaceName), QString::fromLatin1(name)});
    // The service answers from this same thread, so a blocking call would wait for a reply that
    // cannot be sent. The loop below runs the events that produce it.
    QDBusPendingCall pending = client.asyncCall(get);
    waitUntil([&] { return pending.isFinished(); });
    // A missing reply gives an invalid variant, which reads as false, zero or an empty string. A
    // false or zero result therefore does not by itself prove that the service replied.
    return pending.reply().arguments().value(0).value<QDBusVariant>().variant();
}

bool busNameTaken() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(TrackerBusService::serviceName));
}

class RemoteControlTest : public testing::BoardFixture {
protected:
    // Replaces an earlier instance, so a reference from a previous call is no longer valid. The
    // callback notes the exit code where the application would leave.
    RemoteControl& remoteFor(const LaunchOptions& options) {
        _remote.emplace(lockDirectory.path(), options, QStringList(), window,
                        [this](int code) { leaves.push_back(code); });
        return *_remote;
    }

    // The order of these members matters: window points at the widget and later takes the
    // directory's path, so each must follow what it uses.
    QTemporaryDir lockDirectory;
    QWidget widget;
    WindowService window{&widget};
    LaterLaunch later{lockDirectory.path()};
    std::vector<int> leaves;

private:
    // Declared last so that it is destroyed first, while the window and the list its callback
    // writes to still exist.
    std::optional<RemoteControl> _remote;
};

// From the step where requests are followed, a later launch shows this window and its commands
// are answered as still starting; once handed the tracking and the board, they are carried out
// and the bus follows; once it stops serving, they are answered as still starting again.
TEST_F(RemoteControlTest, CommandsAreCarriedOutAndPublishedOnlyWhileItServes) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    await(board.createProject(QStringLiteral("Writing")));
    RemoteControl& remote = remoteFor(LaunchOptions{});
    ASSERT_TRUE(remote.claim());
    remote.followRequests();

    EXPECT_EQ(later.claim(), SingleInstance::Role::secondary);
    EXPECT_TRUE(waitUntil([&] { return widget.isVisible(); })) << "the later launch showed this window";
    const auto early = later.ask(RemoteCommand::start, QStringLiteral("Writing"));
    ASSERT_TRUE(early);
    // The command is refused with the flag for asking again, which lets a launch tell an instance
    // that is not ready from one that rejects the name.
    EXPECT_TRUE(!early->ok && early->later);
    EXPECT_FALSE(busNameTaken());

    remote.serve(tracking, board);
    EXPECT_EQ(busProperty("Tracking").toBool(), false);
    // The spaces and the lower case show that the name goes through the same forgiving match as a
    // typed target.
    const auto started = later.ask(RemoteCommand::start, QStringLiteral(" writing "));
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->ok) << started->text.toStdString();
    // The answer may arrive before tracking has begun, so the state is waited for; the bus follows
    // in its own time and is polled as well.
    ASSERT_TRUE(waitUntil([&] { return tracking.isRunning(); }));
    EXPECT_TRUE(waitUntil([&] { return busProperty("Tracking").toBool(); }));
    EXPECT_EQ(busProperty("Project").toString(), QStringLiteral("Writing"));
    EXPECT_NE(busProperty("StartedAt").toLongLong(), 0);
    const auto status = later.ask(RemoteCommand::status);
    ASSERT_TRUE(status && status->ok);
    const auto read = TrackerStatus::fromJson(status->text.toUtf8());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->tracking);
    EXPECT_EQ(read->project, QStringLiteral("Writing"));

    ASSERT_TRUE(later.ask(RemoteCommand::stop));
    ASSERT_TRUE(waitUntil([&] { return !tracking.isRunning(); }));
    EXPECT_TRUE(waitUntil([&] { return !busProperty("Tracking").toBool(); }));
    // Zero stands for no running session, the counterpart of the non-zero check made while
    // tracking.
    EXPECT_EQ(busProperty("StartedAt").toLongLong(), 0);

    remote.stopServing();
    EXPECT_FALSE(busNameTaken());
    const auto afterwards = later.ask(RemoteCommand::start, QStringLiteral("Writing"));
    ASSERT_TRUE(afterwards);
    EXPECT_TRUE(afterwards->later);
    // The late start must be turned away and not carried out against a board that is no longer
    // served.
    EXPECT_FALSE(tracking.isRunning());
    EXPECT_TRUE(leaves.empty()) << "a first launch stays";
}

// Started only for a start that it refuses, an instance leaves once its answer is out; one that
// has served that start stays whatever is asked later.
TEST_F(RemoteControlTest, AnInstanceLaunchedForARefusedStartLeavesOnce) {
    LaunchOptions options;
    // Marks the instance as started on behalf of a command, which is what makes a refused start
    // end it; with the default options in the test above it stays.
    options.launchedByCommand = true;
    RemoteControl& remote = remoteFor(options);
    ASSERT_TRUE(remote.claim());
    remote.followRequests();
    remote.serve(tracking, board);

    const auto refused = later.ask(RemoteCommand::start, QStringLiteral("Nowhere"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(waitUntil([&] { return !leaves.empty(); }));
    // A second refusal must not ask to leave again. The events are drained first, so that a late
    // second callback would be seen, and the list must then hold a single exit code of 1.
    later.ask(RemoteCommand::start, QStringLiteral("Nowhere"));
    testing::drainEvents();
    EXPECT_EQ(leaves, std::vector<int>{1});
}

}  // namespace
}  // namespace zorbel
