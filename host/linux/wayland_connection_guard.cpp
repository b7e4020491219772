#include "host/linux/wayland_connection_guard.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>

namespace zorbel::host {
namespace {

QtMessageHandler previousHandler = nullptr;
std::atomic<bool> ending{false};

[[noreturn]] void endNow() {
    std::fputs("zorbel: lost the connection to the Wayland display\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

bool isBrokenConnection(const QString& message) {
    return message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

[[noreturn]] void endAfterCheckpoint() {
    // Qt offers no public way to run the quit path without returning to the event loop, which
    // never happens here. The signal is what the application follows to checkpoint the session;
    // it is emitted directly, on this (the main) thread, and its receivers run before the exit.
    // A receiver that touches the display meets the broken connection again: that second
    // report ends the program at once.
    if (ending.exchange(true)) endNow();
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    endNow();
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtWarningMsg || !isBrokenConnection(message) || !QCoreApplication::instance()) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) endAfterCheckpoint();
    // Found by Qt's reading thread: the main thread does the checkpoint when it next runs its
    // loop. It may instead be blocked waiting for that very thread; then the exit comes from
    // here after a grace period, without the checkpoint.
    QMetaObject::invokeMethod(
        app, [] { endAfterCheckpoint(); }, Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    endNow();
}

}  // namespace

void guardWaylandConnection() { previousHandler = qInstallMessageHandler(handler); }

}  // namespace zorbel::host
