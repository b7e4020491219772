#pragma once

namespace zorbel::host::windows {

// Seconds since the session's last keyboard or mouse input, millisecond resolution; 0.0 when
// the system cannot tell or the tick counter wrapped since that input.
double ReadIdleSeconds();

}  // namespace zorbel::host::windows
