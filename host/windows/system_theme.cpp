/*
 * Reads the user's app mode from the registry and hands it to DWM as a window attribute. Nothing
 * is cached, so a caller that sees IsThemeChangeMessage return true calls ApplySystemTheme again
 * to pick up the new mode.
 */
#include "host/windows/system_theme.h"

#include <dwmapi.h>

#include <cwchar>

namespace zorbel::host::windows {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, missing from older SDK headers.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

bool ApplySystemTheme(HWND window) {
    DWORD lightTheme = 1;
    DWORD size = sizeof(lightTheme);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER,
                                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS) return false;
    // The two settings have opposite senses: a stored 0 gives TRUE, a stored 1 gives FALSE.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    return SUCCEEDED(::DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark)));
}

bool IsThemeChangeMessage(UINT message, LPARAM lParam) {
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED) return true;
    // Switching the app mode broadcasts this setting name.
    const auto* setting = reinterpret_cast<const wchar_t*>(lParam);
    // Only WM_SETTINGCHANGE carries a string here, and it may be null, so both tests must come
    // before wcscmp.
    return message == WM_SETTINGCHANGE && setting && std::wcscmp(setting, L"ImmersiveColorSet") == 0;
}

}  // namespace zorbel::host::windows
