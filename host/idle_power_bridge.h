#pragma once

#include <memory>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

namespace zorbel::host {

inline constexpr char kIdleChannelName[] = "dev.zorbel/idle";
inline constexpr char kPowerChannelName[] = "dev.zorbel/power";

// Serves the two facts only the operating system knows: seconds since the last input, and
// sleep/wake/lock/unlock events. At most one power listener is active at a time.
class IdlePowerBridge {
public:
    explicit IdlePowerBridge(engine::BinaryMessenger& messenger);
    ~IdlePowerBridge();

    void handleIdleCall(const engine::MethodCall& call, engine::MethodResult result);
    // Sends the event to the active listener; without one the event is dropped.
    void sendPowerEvent(const std::string& event);
    bool hasListener() const { return _listener != nullptr; }

private:
    engine::MethodChannel _idleChannel;
    engine::EventChannel _powerChannel;
    std::unique_ptr<engine::EventSink> _listener;
};

}  // namespace zorbel::host
