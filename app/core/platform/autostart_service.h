#pragma once

#include <optional>

namespace zorbel {

// The current user's login-start entry for this program.
class AutostartService {
public:
    virtual ~AutostartService() = default;

    // True when the entry exists for this very executable and the user has not switched it off
    // in the system's start-up settings; no answer when that cannot be known.
    virtual std::optional<bool> isEnabled() = 0;
    // Creates or removes the entry. The system refusing is not reported: the entry simply
    // stays as it was and the next isEnabled() tells the truth.
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace zorbel
