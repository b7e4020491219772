/*
 * A temporary Qt message handler brackets the construction of QApplication: installed before it,
 * removed after it, it turns a fatal platform plugin message into one line and an exit.
 */
#include "host/platform_guard.h"

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zorbel::host {
namespace {

QtMessageHandler previousHandler = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "zorbel: cannot open a display (%s); set DISPLAY or WAYLAND_DISPLAY\n",
                     qgetenv("DISPLAY").isEmpty() ? "no DISPLAY set" : qgetenv("DISPLAY").constData());
        // Returning from a fatal message would let Qt abort; _Exit also skips static destructors
        // while Qt is half built.
        std::_Exit(1);
    }
    // Qt's own warnings on the way to that failure are replaced by the one line above.
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qt.qpa.xcb") || category == QLatin1String("qt.qpa.plugin")) return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

// Call once: a second call would save handler as its own predecessor, and forwarded messages would
// recurse endlessly.
void failCleanlyWithoutDisplay() { previousHandler = qInstallMessageHandler(handler); }

void endDisplayGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace zorbel::host
