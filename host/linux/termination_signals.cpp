/*
 * Carries SIGTERM and SIGINT from signal context to the event loop over a socket pair: onSignal
 * writes to end 0, and the notifier on end 1 drains it and runs the callback. The pair is global
 * because a plain signal handler receives no object pointer.
 */
#include "host/linux/termination_signals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace zorbel::host {
namespace {

int signalSockets[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full socket just means one is already pending.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTermination, QObject* parent)
    : QObject(parent), _onTermination(std::move(onTermination)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qWarning("zorbel: cannot watch for termination signals; they end the program at once");
        return;
    }
    _notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reads until the non-blocking socket is empty, so signals that pile up before the loop
        // runs lead to one callback.
        while (::read(signalSockets[1], buffer, sizeof buffer) > 0) {}
        _onTermination();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, once the sockets and the notifier exist, so that the handler has somewhere
    // to write.
    for (int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace zorbel::host
