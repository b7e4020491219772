#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// Every read of the current time goes through a Clock, so tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

}  // namespace zorbel
