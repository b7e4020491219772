/*
 * One flag remembers whether the variable was set here, so the second call removes only this
 * program's own value.
 */
#include "host/linux/x11_socket_flushes.h"

#include <QByteArray>
#include <QtGlobal>

namespace zorbel::host {
namespace {

constexpr const char* kNoSharedMemory = "QT_XCB_NO_MITSHM";
bool requested = false;

}  // namespace

void preferX11SocketFlushes() {
    // A variable set to an empty value also counts as the user's choice.
    if (qEnvironmentVariableIsSet(kNoSharedMemory)) return;
    requested = qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
}

void forgetX11SocketFlushRequest() {
    if (requested) qunsetenv(kNoSharedMemory);
    requested = false;
}

}  // namespace zorbel::host
