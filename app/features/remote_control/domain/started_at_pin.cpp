#include "features/remote_control/domain/started_at_pin.h"

#include <cstdlib>

namespace zorbel {

bool StartedAtPin::follow(bool tracking, qint64 wallNowMs, qint64 elapsedMs) {
    const qint64 pinned = tracking ? wallNowMs - elapsedMs : 0;
    if (pinned == _ms) return false;
    if (tracking && _ms != 0 && std::abs(pinned - _ms) < kSlackMs) return false;
    _ms = pinned;
    return true;
}

}  // namespace zorbel
