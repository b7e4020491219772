// The real zorbel executable, started from a copy of the build tree under the test X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "await.h"

using namespace zorbel;
namespace zt = zorbel::testing;

namespace {

// A copy of the build tree, so a test may break it.
struct BundleCopy {
    BundleCopy() {
        // The validity check comes first so that cp never runs without a target. The trailing "/."
        // copies the contents of the tree rather than the directory itself, which puts the
        // executable at path("zorbel") directly. With -a, file modes and links are kept.
        ok = dir.isValid() &&
             QProcess::execute(QStringLiteral("cp"),
                               {QStringLiteral("-a"), QStringLiteral(ZORBEL_BUNDLE_DIR "/."), dir.path()}) == 0;
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
    // A constructor cannot end the test, so the result is kept here and has to be asserted before
    // the copy is used.
    bool ok = false;
};

// The visible top-level X window whose name is exactly title, or 0.
unsigned findVisibleWindow(const QString& title) {
    QProcess search;
    // xdotool takes the name as a regular expression. The anchors keep longer titles out, but a
    // title with special characters of its own would not be matched literally.
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
    search.waitForFinished(5000);
    // The ids come one per line in decimal, and the first one wins. With no match the output is
    // empty and toUInt gives 0, which is never a window's id.
    return QString::fromLatin1(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).toUInt();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE comes back
    // only when there was no reply. The reply belongs to the caller, hence the free, which accepts
    // null.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

// What a window manager sends when the user clicks the close button.
void requestClose(unsigned window) {
    // Sent over the test's own X connection, which works because window ids hold for the whole
    // server. It needs the test to run on the xcb platform, as the interface is null on others.
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    // This protocol asks the program to close its window instead of cutting its connection, so its
    // own close handling runs and decides whether it exits.
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb only queues requests. Without the flush the message could stay in the buffer while the
    // test waits for an exit.
    xcb_flush(connection);
}

QStringList stderrLines(QProcess& process) {
    // Reading empties the buffer, so a second call returns only what came since. Empty parts are
    // skipped so that the final newline does not count: "zorbel: x\n" is one line.
    return QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(ZorbelProcess, ShowsItsWindowAndExitsWithZeroWhenTheWindowIsClosed) {
    BundleCopy bundle;
    ASSERT_TRUE(bundle.ok);
    // A user who turned closing to the tray off: the close button ends the program.
    QTemporaryDir home;
    // Opening the file below does not create its parent directories.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".config/zorbel"))));
    QFile prefs(home.filePath(QStringLiteral(".config/zorbel/preferences.ini")));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("[General]\nfirst_run_done=true\nclose_to_tray=false\nautostart_unconsented_revoked=true\n");
    prefs.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // Must name the same directory the preferences were written under. HOME and the data directory
    // move along with it, so the run does not touch the real user's files.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    QProcess zorbel;
    zorbel.setProcessEnvironment(env);
    zorbel.start(bundle.path(QStringLiteral("zorbel")), QStringList());
    ASSERT_TRUE(zorbel.waitForStarted(5000));
    unsigned window = 0;
    // A started process has no window yet, so the search is repeated, and the assignment keeps the
    // id for the close request.
    ASSERT_TRUE(zt::waitUntil([&] { return (window = findVisibleWindow(QStringLiteral("Zorbel"))) != 0; }))
        << qPrintable(QString::fromUtf8(zorbel.readAllStandardError()));
    requestClose(window);
    ASSERT_TRUE(zorbel.waitForFinished(10000));
    // The exit code means something only after a normal exit, so a crash is ruled out separately.
    EXPECT_EQ(zorbel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zorbel.exitCode(), 0) << qPrintable(QString::fromUtf8(zorbel.readAllStandardError()));
}

TEST(ZorbelProcess, AFailingPlatformServiceIsReportedAndTheStartUpGoesOn) {
    // The application-support directory cannot be made: its folder's parent is a file.
    QTemporaryDir home;
    QFile blocker(home.filePath(QStringLiteral("data-is-a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    // Points at a regular file, so no directory can be made beneath it, whatever the permissions
    // are.
    env.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
    QProcess zorbel;
    zorbel.setProcessEnvironment(env);
    zorbel.start(QStringLiteral(ZORBEL_BUNDLE_DIR "/zorbel"));
    ASSERT_TRUE(zorbel.waitForStarted(5000));
    QString console;
    const bool shown = zt::waitUntil([&] {
        // Each read takes the text out of the process, so the rounds are added up. Keeping just
        // the last read could lose the line looked for below.
        console += QString::fromUtf8(zorbel.readAllStandardError());
        return findVisibleWindow(QStringLiteral("Zorbel")) != 0;
    });
    // The exit is not under test here, so the process is killed, and what it wrote after the last
    // round is collected once it has ended.
    zorbel.kill();
    zorbel.waitForFinished(5000);
    console += QString::fromUtf8(zorbel.readAllStandardError());
    EXPECT_TRUE(shown) << "the start-up stopped at the failed service:\n" << qPrintable(console);
    EXPECT_TRUE(console.contains(
        QLatin1String("zorbel: platform service \"application-support directory\" failed to register: cannot create")))
        << qPrintable(console);
}

TEST(ZorbelProcess, ExitsWithOneAndOneLineWhenItCannotStart) {
    const struct {
        const char* why;
        QString removedFile;
        bool withoutDisplay;
        QString expectedInLine;
    } cases[] = {
        {"application library missing", QStringLiteral("data/libapp.so"), false, QStringLiteral("libapp.so")},
        {"no display", QString(), true, QStringLiteral("display")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        BundleCopy bundle;
        ASSERT_TRUE(bundle.ok);
        if (!c.removedFile.isEmpty()) ASSERT_TRUE(QFile::remove(bundle.path(c.removedFile)));
        QProcess zorbel;
        if (c.withoutDisplay) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Both display variables go and the platform is fixed to xcb, so that Qt cannot find
            // another way to start.
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            zorbel.setProcessEnvironment(env);
        }
        zorbel.start(bundle.path(QStringLiteral("zorbel")));
        ASSERT_TRUE(zorbel.waitForFinished(20000));
        EXPECT_EQ(zorbel.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zorbel.exitCode(), 1);
        const QStringList lines = stderrLines(zorbel);
        // Stops here on any other count, because first() must not be called on an empty list.
        ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines.first().startsWith(QLatin1String("zorbel: "))) << qPrintable(lines.first());
        EXPECT_TRUE(lines.first().contains(c.expectedInLine)) << qPrintable(lines.first());
    }
}
