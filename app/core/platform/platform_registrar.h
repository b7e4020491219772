#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

namespace zorbel {

struct PlatformRegistration {
    std::string name;
    std::function<void()> registerService;
};

// Runs each platform service's set-up on its own: one that throws is reported on the console
// with its name and the error, and the rest still run. Returns the names that failed.
std::vector<std::string> registerPlatformServices(const std::vector<PlatformRegistration>& registrations);

// The set-up the application's platform services need before anything uses them.
std::vector<PlatformRegistration> defaultPlatformRegistrations();

}  // namespace zorbel
