#pragma once

#include "host/idle_source.h"

namespace zorbel::host {

// GetLastInputInfo against the tick counter.
class WindowsIdleSource final : public IdleSource {
public:
    void idleSeconds(std::function<void(double)> done) override;
};

}  // namespace zorbel::host
