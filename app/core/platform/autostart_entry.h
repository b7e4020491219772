#pragma once

#include <memory>
#include <stdexcept>

#include <QString>

namespace zorbel {

// The system refused or could not be asked (a file it cannot write, a registry call that
// failed). Callers that treat login start as optional absorb exactly this kind of failure.
class AutostartPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One program's login-start entry as the operating system keeps it: the program's name and the
// executable it starts, with no arguments.
class AutostartEntry {
public:
    virtual ~AutostartEntry() = default;

    // Whether the entry exists, starts exactly this executable and has not been switched off by
    // the user. Throws AutostartPlatformError when the system cannot be asked.
    virtual bool isEnabled() const = 0;
    // Throw AutostartPlatformError when the system refuses.
    virtual void enable() = 0;
    virtual void disable() = 0;

    // The entry of this operating system (XDG autostart file, or the Run key on Windows).
    static std::unique_ptr<AutostartEntry> forCurrentPlatform(const QString& appName, const QString& executablePath);
};

}  // namespace zorbel
