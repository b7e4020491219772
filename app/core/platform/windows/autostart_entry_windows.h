#pragma once

#include <string>

#include <QString>

#include "core/platform/autostart_entry.h"

namespace zorbel {

// The current user's Run key value named after the program, whose data is the quoted executable
// path. Task Manager and the Settings app switch such an entry off without deleting it, by a
// binary value of the same name under Explorer\StartupApproved\Run whose first byte is odd.
class WindowsAutostartEntry final : public AutostartEntry {
public:
    WindowsAutostartEntry(const QString& appName, const QString& executablePath);

    bool isEnabled() const override;
    void enable() override;
    void disable() override;

private:
    std::wstring _name;
    QString _executablePath;  // with native separators
};

}  // namespace zorbel
