#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "await.h"
#include "features/remote_control/data/single_instance.h"

using namespace zorbel;

TEST(SingleInstance, SecondClaimAsksTheFirstToShowItself) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

    // The second launch blocks while it talks to the first, as a separate process would; the
    // first answers from its own thread's event loop here, so run the claim on a helper thread.
    SingleInstance::Role secondRole = SingleInstance::Role::primary;
    std::atomic<bool> done = false;
    std::thread launcher([&] {
        SingleInstance second(dir.path());
        secondRole = second.claim();
        done = true;
    });
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }));
    launcher.join();
    EXPECT_EQ(secondRole, SingleInstance::Role::secondary);
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return shows == 1; }));
}

// A later launch on Wayland hands over its xdg-activation token with the show request; anything
// that is not one printable word stays behind, and the request still shows the window.
TEST(SingleInstance, TheShowRequestCarriesTheLaunchersActivationToken) {
    const struct {
        QString sent, received;
    } cases[] = {
        {QStringLiteral("sway-launch-7_a.b:c"), QStringLiteral("sway-launch-7_a.b:c")},
        {QString(), QString()},
        {QStringLiteral("two words"), QString()},
        {QStringLiteral("line\ntoggle"), QString()},
        {QString(2000, QLatin1Char('x')), QString()},
    };
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    QStringList shows;
    int toggles = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QString& token) { shows << token; });
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.sent.left(40)));
        shows.clear();
        std::atomic<bool> done = false;
        std::thread launcher([&] {
            SingleInstance second(dir.path());
            second.claim(SingleInstance::Request::show, c.sent);
            done = true;
        });
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }));
        launcher.join();
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return !shows.isEmpty(); }));
        zorbel::testing::drainEvents();
        EXPECT_EQ(shows, QStringList{c.received});
    }
    // A token never turns a toggle into a show, nor a show into a toggle.
    EXPECT_EQ(toggles, 0);
}

TEST(SingleInstance, SeparateConfigDirectoriesDoNotInterfere) {
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    SingleInstance other(b.path());
    EXPECT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(other.claim(), SingleInstance::Role::primary);
}

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value) : _name(name) {
        if (qEnvironmentVariableIsSet(name)) _old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            qputenv(_name, *_old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    std::optional<QByteArray> _old;
};

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    return address;
}

// A socket bound at `path` (not listening yet), or -1.
int unixSocketAt(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// A connection to the socket at `path`, or -1.
int connectTo(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

QString modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return QString::number(info.st_mode & 0777, 8);
}

}  // namespace

// The socket goes in the user's runtime folder; where there is none, or one that others could
// enter, in a folder of our own beside the lock that only we can enter.
TEST(SingleInstance, TheSocketLivesInAFolderOnlyThisUserCanEnter) {
    QTemporaryDir runtime, shared, config;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    const QString own = QDir(config.path()).filePath(QStringLiteral("run"));
    const struct {
        const char* name;
        std::optional<QByteArray> runtimeDir;
        QString folder;
    } cases[] = {
        {"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()), runtime.path()},
        {"no XDG_RUNTIME_DIR", std::nullopt, own},
        {"XDG_RUNTIME_DIR open to others", QFile::encodeName(shared.path()), own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
        SingleInstance first(config.path());
        ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
        EXPECT_EQ(QFileInfo(first.serverPath()).absolutePath(), c.folder);
        EXPECT_TRUE(QFileInfo(first.serverPath()).exists());
        EXPECT_EQ(first.listenError(), QString());
        EXPECT_EQ(modeOf(c.folder), QStringLiteral("700"));
    }
}

// Where no safe folder can be had, the instance still runs (it holds the lock) but says why
// later launches cannot reach it, for the screen to show.
TEST(SingleInstance, AFolderThatCannotHoldTheSocketIsReported) {
    QTemporaryDir config;
    ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
    QFile blocker(QDir(config.path()).filePath(QStringLiteral("run")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance first(config.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_TRUE(first.listenError().contains(QLatin1String("it is not a folder"))) << qPrintable(first.listenError());
    EXPECT_TRUE(first.listenError().contains(blocker.fileName())) << qPrintable(first.listenError());
}

// A running instance that takes the connection but never answers (stopped, hung): the later
// launch gives up within seconds and says why instead of reporting success.
TEST(SingleInstance, AnInstanceThatDoesNotAnswerIsAFailure) {
    QTemporaryDir dir;
    QLockFile held(QDir(dir.path()).filePath(QStringLiteral("zorbel.lock")));
    ASSERT_TRUE(held.tryLock(0));
    SingleInstance later(dir.path());
    const int silent = unixSocketAt(later.serverPath());
    ASSERT_GE(silent, 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    try {
        later.claim(SingleInstance::Request::toggleTracking);
        ADD_FAILURE() << "a silent instance must not count as having taken the toggle";
    } catch (const InstanceUnreachableError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("did not answer"))) << e.what();
    }
    ::close(silent);
}

// Another local user who takes the socket's name (and answers like we would) is not trusted:
// the peer's uid is checked, not only the folder.
TEST(SingleInstance, ASocketOfAnotherUserIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    QLockFile held(QDir(dir.path()).filePath(QStringLiteral("zorbel.lock")));
    ASSERT_TRUE(held.tryLock(0));
    SingleInstance later(dir.path());
    const int squatter = unixSocketAt(later.serverPath());
    ASSERT_GE(squatter, 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The listening side's credentials are taken at listen(): from here on it is nobody's.
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(1);
        if (::listen(squatter, 4) != 0) ::_exit(1);
        [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
        for (;;) {
            const int peer = ::accept(squatter, nullptr, nullptr);
            char buffer[512];
            [[maybe_unused]] const ssize_t got = ::read(peer, buffer, sizeof buffer);
            [[maybe_unused]] const ssize_t sent = ::write(peer, "ok\n", 3);
            ::close(peer);
        }
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    try {
        later.claim(SingleInstance::Request::toggleTracking);
        ADD_FAILURE() << "the toggle went to another user's socket";
    } catch (const InstanceUnreachableError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("another user"))) << e.what();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(squatter);
    ::close(ready[0]);
    ::close(ready[1]);
}

// One short request per connection: a stream of requests, or a flood, is cut off after the
// first line at most, without the event loop reading all of it.
TEST(SingleInstance, AConnectionCarriesOneShortRequest) {
    const struct {
        const char* name;
        QByteArray payload;
        int maxCommands;
    } cases[] = {
        {"1,000 toggles", QByteArray("toggle\n").repeated(1000), 1},
        {"10 MB of show lines", QByteArray("show\n").repeated(2 * 1024 * 1024), 1},
        {"10 MB without a line end", QByteArray(10 * 1024 * 1024, 'x'), 0},
    };
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int commands = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++commands; });
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++commands; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commands = 0;
        std::atomic<bool> done = false;
        qsizetype sent = 0;
        bool closedByPeer = false;
        std::thread client([&] {
            const int fd = connectTo(first.serverPath());
            if (fd < 0) {
                done = true;
                return;
            }
            while (sent < c.payload.size()) {
                const ssize_t n = ::send(fd, c.payload.constData() + sent, c.payload.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            char buffer[64];
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {}
            closedByPeer = n == 0 || errno == ECONNRESET;
            ::close(fd);
            done = true;
        });
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }, std::chrono::seconds(30)));
        client.join();
        zorbel::testing::drainEvents();
        EXPECT_TRUE(closedByPeer);
        if (c.payload.size() > 1024 * 1024) EXPECT_LT(sent, c.payload.size()) << "the flood was read to its end";
        EXPECT_LE(commands, c.maxCommands);
    }
}

// A connection from another local user is dropped before its request is read: the peer's uid
// is checked on the listening side too (the other user is given the right to reach the socket
// here, which the folder's mode would otherwise refuse).
TEST(SingleInstance, ARequestFromAnotherUserIsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int toggles = 0;
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    // Made before the fork: the child only makes system calls.
    const sockaddr_un address = addressOf(first.serverPath());
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Another user who may still pass the folder's permissions.
        ::prctl(PR_SET_KEEPCAPS, 1);
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(1);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        if (::syscall(SYS_capget, &header, caps) != 0) ::_exit(1);
        caps[0].effective |= 1u << CAP_DAC_OVERRIDE;
        if (::syscall(SYS_capset, &header, caps) != 0) ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        [[maybe_unused]] const ssize_t sent = ::send(fd, "toggle\n", 7, MSG_NOSIGNAL);
        char buffer[16];
        ssize_t got = 0, n = 0;
        while ((n = ::read(fd, buffer + got, sizeof buffer - got)) > 0) got += n;
        [[maybe_unused]] const ssize_t told = ::write(answer[1], buffer, got);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::close(answer[1]);
    int status = -1;
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the socket; the test proves nothing";
    char buffer[16];
    const ssize_t got = ::read(answer[0], buffer, sizeof buffer);
    ::close(answer[0]);
    zorbel::testing::drainEvents();
    EXPECT_EQ(got, 0) << "the other user got an answer";
    EXPECT_EQ(toggles, 0);
}

// A command is answered by the running instance itself, and a later launch that only asks
// (--stop, --status) never takes its place when none runs.
TEST(SingleInstance, ACommandCarriesItsArgumentAndReturnsTheAnswer) {
    QTemporaryDir dir;
    {
        SingleInstance alone(dir.path());
        EXPECT_FALSE(alone.ask(RemoteCommand::status));
    }
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    const auto askFromAnotherThread = [&](RemoteCommand command, const QString& argument) {
        std::optional<CommandAnswer> answer;
        std::string failure;
        std::atomic<bool> done = false;
        std::thread launcher([&] {
            SingleInstance second(dir.path());
            try {
                answer = second.ask(command, argument);
            } catch (const InstanceUnreachableError& e) {
                failure = e.what();
            }
            done = true;
        });
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }));
        launcher.join();
        return std::make_pair(answer, failure);
    };

    // Before the instance can answer, it says so rather than leaving the launch waiting, and
    // that asking again may work.
    auto [early, earlyFailure] = askFromAnotherThread(RemoteCommand::stop, QString());
    ASSERT_TRUE(early) << earlyFailure;
    EXPECT_FALSE(early->ok);
    EXPECT_TRUE(early->later);

    QStringList received;
    // A status holding two of the longest names there are, escaped: far more than one buffer.
    const QString longStatus = QStringLiteral("{\"project\":\"") + QString(1200, u'\u65e5') +
                               QStringLiteral("\",\"task\":\"") + QStringLiteral("\\u0001").repeated(1200) +
                               QStringLiteral("\"}");
    first.setCommandHandler([&](RemoteCommand command, const QString& argument) -> CommandAnswer {
        received << argument;
        if (command == RemoteCommand::status) return {true, longStatus};
        if (argument == QStringLiteral("Nowhere")) return {false, QStringLiteral("no such\nproject")};
        return {};
    });
    const QString name = QStringLiteral(" Écriture/Chapitre 3 ");
    auto [started, startFailure] = askFromAnotherThread(RemoteCommand::start, name);
    ASSERT_TRUE(started) << startFailure;
    EXPECT_TRUE(started->ok);
    auto [refused, refusedFailure] = askFromAnotherThread(RemoteCommand::start, QStringLiteral("Nowhere"));
    ASSERT_TRUE(refused) << refusedFailure;
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->text, QStringLiteral("no such project"));
    auto [status, statusFailure] = askFromAnotherThread(RemoteCommand::status, QString());
    ASSERT_TRUE(status) << statusFailure;
    EXPECT_EQ(status->text, longStatus) << "the answer was cut at " << status->text.toUtf8().size() << " bytes";
    // "Project/Task" of the longest names, in a script of three bytes a character.
    const QString longest = QString(200, u'\u65e5') + u'/' + QString(200, u'\u8a9e');
    auto [longName, longNameFailure] = askFromAnotherThread(RemoteCommand::start, longest);
    ASSERT_TRUE(longName) << longNameFailure;
    EXPECT_EQ(received, (QStringList{name, QStringLiteral("Nowhere"), QString(), longest}));

    // A toggle asked as a command is the toggle request, answered the same.
    int toggles = 0;
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    auto [toggled, toggleFailure] = askFromAnotherThread(RemoteCommand::toggle, QString());
    ASSERT_TRUE(toggled) << toggleFailure;
    EXPECT_TRUE(toggled->ok);
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return toggles == 1; }));

    // A name that does not fit one request is refused on this side, nothing sent.
    auto [tooLong, tooLongFailure] = askFromAnotherThread(RemoteCommand::start, QString(3000, u'é'));
    EXPECT_FALSE(tooLong);
    EXPECT_NE(tooLongFailure.find("too long"), std::string::npos);
    EXPECT_EQ(received.size(), 4);
}

// A later launch that gave up waiting (the instance was stopped, or busy starting) said that it
// failed: once the instance reads the request, it does nothing with it, whether a toggle or a
// command.
TEST(SingleInstance, ARequestTheLaterLaunchGaveUpOnIsNeverCarriedOut) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int toggles = 0;
    QStringList commands;
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    first.setCommandHandler([&](RemoteCommand, const QString& argument) -> CommandAnswer {
        commands << argument;
        return {};
    });
    const struct {
        const char* name;
        std::function<void(SingleInstance&)> ask;
    } cases[] = {
        {"--toggle", [](SingleInstance& later) { later.claim(SingleInstance::Request::toggleTracking); }},
        {"toggle command", [](SingleInstance& later) { later.ask(RemoteCommand::toggle); }},
        {"--start", [](SingleInstance& later) { later.ask(RemoteCommand::start, QStringLiteral("Writing")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        std::atomic<bool> done = false;
        std::thread launcher([&] {
            SingleInstance later(dir.path());
            try {
                c.ask(later);
            } catch (const InstanceUnreachableError& e) {
                failure = e.what();
            }
            done = true;
        });
        // The instance's event loop does not turn until the later launch has given up.
        launcher.join();
        EXPECT_TRUE(done);
        EXPECT_NE(failure.find("did not answer"), std::string::npos) << failure;
        zorbel::testing::waitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(toggles, 0);
        EXPECT_EQ(commands, QStringList{});
    }
}

// A request in time is answered and carried out as ever, and one of an older version (no
// deadline) whenever it comes.
TEST(SingleInstance, ARequestWithoutADeadlineIsTakenWhenItComes) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int toggles = 0;
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    QByteArray answer;
    std::thread older([&] {
        const int fd = connectTo(first.serverPath());
        [[maybe_unused]] const ssize_t sent = ::send(fd, "toggle\n", 7, MSG_NOSIGNAL);
        char buffer[16];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, n);
        ::close(fd);
    });
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return toggles == 1; }));
    older.join();
    EXPECT_EQ(answer, QByteArray("ok\n"));
}
