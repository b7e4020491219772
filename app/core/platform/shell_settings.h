#pragma once

namespace zorbel {

// The one setting the desktop shell reads. It is read again at every close, so a change made
// on the settings screen applies at the next close.
class ShellSettings {
public:
    virtual ~ShellSettings() = default;
    virtual bool closeToTray() const = 0;
};

}  // namespace zorbel
