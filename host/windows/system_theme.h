#pragma once

#include <windows.h>

namespace zorbel::host::windows {

// Makes the window's title bar dark when the user's apps use the dark mode, light otherwise.
// Returns false, changing nothing, when the setting cannot be read or the title bar refuses.
bool ApplySystemTheme(HWND window);

// Whether a window message says the app mode may have changed.
bool IsThemeChangeMessage(UINT message, LPARAM lParam);

}  // namespace zorbel::host::windows
