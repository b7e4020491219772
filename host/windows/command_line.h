#pragma once

#include <string>
#include <vector>

namespace zorbel::host::windows {

// The process's arguments after the program's own name, split by the system's rules, in UTF-8.
std::vector<std::string> CollectCommandLineArguments();

// An argument that is empty or cannot be converted becomes an empty string.
std::string Utf16ToUtf8(const wchar_t* text);

}  // namespace zorbel::host::windows
