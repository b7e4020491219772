#pragma once

#include <functional>
#include <memory>

namespace zorbel::host {

// The answer of a source that has nothing to ask on this system: automatic pause cannot work.
inline constexpr double kNoIdleTime = -1.0;

// Where the seconds since the user's last keyboard or mouse input come from.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    // Calls done exactly once with the idle seconds (never negative), now or later on the event
    // loop. A source whose query failed answers 0.0: an unknown idle time counts as an active user.
    // A source for which the system offers no way at all to tell answers kNoIdleTime.
    // While input keeps coming, a source that is not asked each time may be off by a second or
    // so (the X11 alarm answers its window, the Wayland protocols 0); once input has stopped for
    // that long, the answers follow the real time since the last input.
    // Nothing is called once the source has been destroyed.
    virtual void idleSeconds(std::function<void(double)> done) = 0;
};

// The best source this system offers.
std::unique_ptr<IdleSource> createIdleSource();

// Says on stderr, when ZORBEL_REPORT_IDLE_SOURCE is set, which source answered the idle query:
// which of a desktop's several facilities is in use cannot be seen from outside otherwise. A
// source calls this on its first answer only.
void reportIdleSource(const char* name);

}  // namespace zorbel::host
