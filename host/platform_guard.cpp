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
        std::_Exit(1);
    }
    // Qt's own warnings about the display and its plugin are replaced by the line above.
    if (message.startsWith(QLatin1String("could not connect to display"))) return;
    if (context.category && qstrcmp(context.category, "qt.qpa.plugin") == 0) return;
    if (previousHandler) previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void failCleanlyWithoutDisplay() { previousHandler = qInstallMessageHandler(handler); }

void endDisplayGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace zorbel::host
