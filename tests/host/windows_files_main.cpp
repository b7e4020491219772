// Links every Windows host file that needs no Qt into one executable, so a cross build proves
// that they compile and that each system call they make resolves. It is never run.
#include "host/win32_rules.h"
#include "host/windows/command_line.h"
#include "host/windows/console.h"
#include "host/windows/last_input.h"
#include "host/windows/session_notifications.h"
#include "host/windows/system_theme.h"

int main() {
    using namespace zorbel::host;
    windows::AttachOrCreateConsole();
    const std::vector<std::string> arguments = windows::CollectCommandLineArguments();
    const bool themed = windows::ApplySystemTheme(nullptr) && windows::IsThemeChangeMessage(0, 0);
    const windows::SessionNotifications notifications(nullptr);
    const double idle = windows::ReadIdleSeconds();
    const char* event = win32::powerEventForMessage(win32::kWmPowerBroadcast, win32::kPbtApmSuspend);
    return static_cast<int>(arguments.size()) + themed + notifications.registered() + (idle > 0) + (event != nullptr);
}
