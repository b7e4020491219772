#pragma once

namespace zorbel::host {

// Qt's Wayland plugin ends the process on the spot (_exit) once the compositor's connection
// breaks, after one warning. This turns that warning into an orderly last moment: the
// application is told the program is about to quit (so the running session is checkpointed),
// one line goes to stderr, and the program ends with exit code 1.
void guardWaylandConnection();

}  // namespace zorbel::host
