/*
 * Tests the command-line path in which a launch finds no running instance, starts one, and passes
 * its command on. The spawned instance is played by a thread in this process, and the two sides
 * meet through a shared lock directory. The launch keeps asking while it is told the instance is
 * still starting, then turns the final answer into an exit code and a problem text. The cases
 * cover a start that succeeds, a name that is refused and a spawn that fails.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "await.h"
#include "features/remote_control/application/command_launch.h"
#include "features/remote_control/data/single_instance.h"

using namespace zorbel;

namespace {

// The Zorbel a launch starts, as another process would be: it comes up on a thread of its own a
// moment after the spawn, answers "still starting" to the first command, then as `handler` says.
class SpawnedInstance {
public:
    using Handler = std::function<CommandAnswer(RemoteCommand, const QString&)>;

    SpawnedInstance(QString lockDirectory, Handler handler)
        : _lockDirectory(std::move(lockDirectory)), _handler(std::move(handler)) {}
    // The thread uses this object's members, so it must end before they are destroyed. The pointer
    // is null when spawn was not called.
    ~SpawnedInstance() {
        _stop = true;
        if (_thread) _thread->wait();
    }

    // What the spawn gives the launch: the process to watch (this test's own).
    std::optional<qint64> spawn() {
        _thread.reset(QThread::create([this] {
            // The delay lets the launch begin asking while nobody answers yet, as with a real
            // process that takes time to come up.
            QThread::msleep(300);
            // Created inside the thread, so that it belongs to the thread whose event loop answers
            // the commands.
            SingleInstance instance(_lockDirectory);
            if (instance.claim() != SingleInstance::Role::primary) return;
            bool first = true;
            instance.setCommandHandler([&](RemoteCommand command, const QString& argument) {
                // Status requests are left out because the launch may poll any number of times;
                // the recorded list then shows exactly how often the real command was sent.
                if (command != RemoteCommand::status) {
                    // Commands arrive on the spawned thread while asked reads the list from the
                    // test's thread.
                    const std::lock_guard lock(_mutex);
                    _asked << argument;
                }
                // The last field set to true tells the caller to ask again later. The exchange
                // makes this happen once, and the command has already been recorded by then.
                if (std::exchange(first, false)) return CommandAnswer{false, QStringLiteral("still starting"), true};
                const CommandAnswer answer = _handler(command, argument);
                // A refused launch leaves, as the real one does.
                if (!answer.ok && command == RemoteCommand::start) _stop = true;
                return answer;
            });
            // Waiting here runs the thread's event loop, without which no command would be
            // answered. The 60 seconds bound a test that goes wrong.
            zorbel::testing::waitUntil([this] { return _stop.load(); }, std::chrono::seconds(60));
            // The condition is never true, so this is 100 ms more of event loop, in which the last
            // answer can still go out before the instance is destroyed.
            zorbel::testing::waitUntil([] { return false; }, std::chrono::milliseconds(100));
        }));
        _thread->start();
        // The test's own process outlives the launch, so a launch that watches this id does not
        // take its instance for dead.
        return ::getpid();
    }

    QStringList asked() {
        const std::lock_guard lock(_mutex);
        return _asked;
    }

private:
    QString _lockDirectory;
    Handler _handler;
    std::unique_ptr<QThread> _thread;
    std::atomic<bool> _stop = false;
    std::mutex _mutex;
    QStringList _asked;
};

CommandAnswer trackingStatus(bool tracking) {
    return {true, tracking ? QStringLiteral(R"({"running":true,"tracking":true,"paused":false,"elapsed_seconds":0,)"
                                            R"("today_seconds":0})")
                           : QStringLiteral(R"({"running":true,"tracking":false,"paused":false,"elapsed_seconds":0,)"
                                            R"("today_seconds":0})")};
}

}  // namespace

// With none running, --start starts one and returns once it tracks: the start is asked once it
// can be taken, and only once.
TEST(CommandLaunch, AStartReturnsOnceTheStartedInstanceTracks) {
    QTemporaryDir dir;
    // Set on the spawned thread and read on this one, hence atomic. It is declared before the
    // spawned instance so that it is destroyed after it, once the thread that refers to it has
    // ended.
    std::atomic<bool> tracking = false;
    SpawnedInstance spawned(dir.path(), [&](RemoteCommand command, const QString&) {
        if (command == RemoteCommand::status) return trackingStatus(tracking);
        tracking = true;
        return CommandAnswer{};
    });
    SingleInstance launch(dir.path());
    const LaunchOutcome outcome = launchAndAsk(launch, RemoteCommand::start, QStringLiteral("Writing"),
                                               [&] { return spawned.spawn(); });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.problem.toStdString();
    EXPECT_TRUE(tracking);
    // A start answered with still starting was not carried out, so it has to be sent twice; a
    // third entry would mean it was repeated after being accepted.
    EXPECT_EQ(spawned.asked(), (QStringList{QStringLiteral("Writing"), QStringLiteral("Writing")}))
        << "asked again after 'still starting', then no more";
}

TEST(CommandLaunch, ARefusedNameOrAFailedStartIsOneLineAndExitCodeOne) {
    QTemporaryDir dir;
    SpawnedInstance spawned(dir.path(), [](RemoteCommand command, const QString&) {
        if (command == RemoteCommand::status) return trackingStatus(false);
        // The flag for asking later is left unset, so this refusal is final and its text must
        // reach the outcome unchanged.
        return CommandAnswer{false, QStringLiteral("no project or task is named \"Reading\"")};
    });
    SingleInstance launch(dir.path());
    const LaunchOutcome refused = launchAndAsk(launch, RemoteCommand::start, QStringLiteral("Reading"),
                                               [&] { return spawned.spawn(); });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.problem, QStringLiteral("no project or task is named \"Reading\""));
    // Asking yields nothing when no instance answers, which shows that the refused one has given
    // up its place.
    EXPECT_FALSE(launch.ask(RemoteCommand::status)) << "the instance started for it is gone";

    // An empty optional from the spawn means that no process came up. The launch must then report
    // the failure itself, as there is nobody to ask.
    const LaunchOutcome notStarted = launchAndAsk(launch, RemoteCommand::toggle, QString(),
                                                  [] { return std::optional<qint64>(); });
    EXPECT_EQ(notStarted.exitCode, 1);
    EXPECT_EQ(notStarted.problem, QStringLiteral("Zorbel could not be started"));
}
