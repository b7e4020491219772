#include "host/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace zorbel::host::windows {
namespace {

// A GUI program starts with its C streams connected to nothing. Point a stream at the console
// unless it already leads somewhere (the parent redirected it to a file or a pipe).
void connectToConsole(FILE* stream, bool onlyIfUnconnected) {
    if (onlyIfUnconnected && _fileno(stream) >= 0 && _get_osfhandle(_fileno(stream)) >= 0) return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) _dup2(_fileno(stdout), stream == stderr ? 2 : 1);
}

}  // namespace

void AttachOrCreateConsole() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from a prompt: its console is ours, but the C streams still point nowhere.
        connectToConsole(stdout, true);
        connectToConsole(stderr, true);
        std::ios::sync_with_stdio();
        return;
    }
    if (!::IsDebuggerPresent() || !::AllocConsole()) return;
    connectToConsole(stdout, false);
    connectToConsole(stderr, false);
    std::ios::sync_with_stdio();
}

}  // namespace zorbel::host::windows
