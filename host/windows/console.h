#pragma once

namespace zorbel::host::windows {

// Gives the program the console of the command prompt that started it. Without one, a console
// of its own is allocated only when a debugger is attached; otherwise there is none.
void AttachOrCreateConsole();

}  // namespace zorbel::host::windows
