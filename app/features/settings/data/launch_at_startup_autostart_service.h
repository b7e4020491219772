#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "core/platform/autostart_entry.h"
#include "core/platform/autostart_service.h"

namespace zorbel {

// The login-start entry as an optional platform service: it does nothing until set up, and
// a system that refuses or cannot be asked leaves it without an answer instead of failing.
// Any other failure (a fault of ours) still reaches the caller.
class LaunchAtStartupAutostartService final : public AutostartService {
public:
    // Builds the platform's entry for a name and an executable; may give none where this
    // system has no login-start mechanism we support.
    using EntryFactory =
        std::function<std::unique_ptr<AutostartEntry>(const QString& appName, const QString& executablePath)>;

    explicit LaunchAtStartupAutostartService(EntryFactory factory = &AutostartEntry::forCurrentPlatform);

    // The entry "Zorbel" for the running executable's full path, without arguments.
    void setup();
    void setup(const QString& appName, const QString& executablePath);
    bool isReady() const { return _ready; }

    std::optional<bool> isEnabled() override;
    void setEnabled(bool enabled) override;

private:
    void _warnOnce(const char* what, const std::exception& error);

    EntryFactory _factory;
    std::unique_ptr<AutostartEntry> _entry;
    bool _ready = false;
    bool _warned = false;
};

}  // namespace zorbel
