#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace zorbel::host {

// SIGTERM (logout, shutdown, `kill`) and SIGINT (Ctrl+C in a terminal) end the program through
// the event loop, the same orderly way as quitting from the menu, instead of killing it on the
// spot: the application then keeps everything tracked up to that instant. The signal handler
// only writes a byte to a socket; the event loop does the rest.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `onTermination` runs on the event loop, once per signal.
    explicit TerminationSignals(std::function<void()> onTermination, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> _onTermination;
    QSocketNotifier* _notifier = nullptr;
};

}  // namespace zorbel::host
