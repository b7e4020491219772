#pragma once

#include <QString>

namespace zorbel {

// What a later launch asks of the running instance and expects an answer to: --start NAME,
// --stop, --status and --toggle.
enum class RemoteCommand { start, stop, status, toggle };

// How the running instance answers a command.
struct CommandAnswer {
    bool ok = true;
    // One line, for the later launch to print: why nothing was done when not ok, the status
    // when asked for it.
    QString text;
    // Not done because the instance is still starting or loading: asking again a little later
    // may work.
    bool later = false;
};

// What a call on the session bus does: the same operations as a click in the tray.
class TrackerOperations {
public:
    virtual ~TrackerOperations() = default;
    // Why nothing was started, one line; empty when it was.
    virtual QString start(const QString& project, const QString& task) = 0;
    virtual void stop() = 0;
    virtual void toggle() = 0;
};

}  // namespace zorbel
