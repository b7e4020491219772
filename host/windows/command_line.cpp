/*
 * The system splits the process's wide command line, and each argument after the first is copied
 * out as UTF-8 before the array is freed.
 */
#include "host/windows/command_line.h"

#include <windows.h>

#include <cwchar>
#include <shellapi.h>

#include "host/win32_rules.h"

namespace zorbel::host::windows {

std::vector<std::string> CollectCommandLineArguments() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments) return {};
    std::vector<std::string> result;
    // An argument that fails to convert still adds an empty string, so later ones keep their
    // positions.
    for (int i = 1; i < count; ++i) result.push_back(Utf16ToUtf8(arguments[i]));
    ::LocalFree(arguments);
    return result;
}

std::string Utf16ToUtf8(const wchar_t* text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    if (!text) return {};
    return win32::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), std::wcslen(text)));
}

}  // namespace zorbel::host::windows
