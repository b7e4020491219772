#pragma once

#include <memory>

#include "core/platform/idle_detector.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

namespace zorbel {

// The idle query and the power events, served by the host over the idle and power channels
// (engine/channel_contract.h).
class MethodChannelIdleDetector final : public IdleDetector {
public:
    explicit MethodChannelIdleDetector(engine::BinaryMessenger& messenger);
    ~MethodChannelIdleDetector() override;

    // A null reply counts as 0, a negative one becomes 0; an error reply, the not-implemented
    // reply or a reply that is not a float fails the task. The host replies null when the system
    // offers nothing to ask.
    QCoro::Task<double> idleSeconds() override;
    bool idleTimeAvailable() const override { return _idleTimeAvailable; }
    // Listens on the power channel at the first call and keeps listening for the detector's
    // life. Unknown event names are dropped; a value that is not a string becomes an error.
    PowerEventStream& powerEvents() override;

private:
    engine::BinaryMessenger& _messenger;
    engine::MethodChannel _idleChannel;
    std::unique_ptr<PowerEventStream> _powerEvents;
    std::unique_ptr<engine::EventChannel> _powerChannel;
    bool _idleTimeAvailable = true;
};

}  // namespace zorbel
