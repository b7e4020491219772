#pragma once

#include <functional>
#include <memory>

namespace zorbel::host {

// Where the seconds since the user's last keyboard or mouse input come from.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // Calls done exactly once with the idle seconds (never negative), now or later on the event
    // loop. A source that cannot tell answers 0.0: an unknown idle time counts as an active user.
    // Nothing is called once the source has been destroyed.
    virtual void idleSeconds(std::function<void(double)> done) = 0;
};

// The best source this system offers.
std::unique_ptr<IdleSource> createIdleSource();

}  // namespace zorbel::host
