/*
 * Takes the tick of the last input and the current tick, and leaves the subtraction to
 * win32::idleSecondsFromTicks.
 */
#include "host/windows/last_input.h"

#include <windows.h>

#include "host/win32_rules.h"

namespace zorbel::host::windows {

double ReadIdleSeconds() {
    LASTINPUTINFO info{};
    // GetLastInputInfo fails unless cbSize holds the structure's size.
    info.cbSize = sizeof(info);
    static_assert(sizeof(LASTINPUTINFO) == 8);
    if (!::GetLastInputInfo(&info)) return 0.0;
    return win32::idleSecondsFromTicks(::GetTickCount(), info.dwTime);
}

}  // namespace zorbel::host::windows
