#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QString>

#include "features/remote_control/data/single_instance.h"

namespace zorbel {

// What a --start or --toggle given with no Zorbel running ends with.
struct LaunchOutcome {
    int exitCode = 0;
    // One line saying why it failed; empty when it did not.
    QString problem;
};

// Starts Zorbel with `spawn` (which gives the new process's id, or none when it could not be
// started) and asks it `command` as any later launch would, again while it is still starting:
// a request it did not take in time is dropped on its side, so it is never done twice. Returns
// once the new instance tracks, or says why not. An instance that refused a start (an unknown
// name) leaves by itself, and this waits a little for it to be gone.
LaunchOutcome launchAndAsk(SingleInstance& instance, RemoteCommand command, const QString& argument,
                           const std::function<std::optional<qint64>()>& spawn,
                           std::chrono::milliseconds patience = std::chrono::seconds(20));

}  // namespace zorbel
