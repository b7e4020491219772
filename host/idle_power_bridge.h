#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "host/idle_source.h"
#include "host/power_event_source.h"

namespace zorbel::host {

// Serves the two facts only the operating system knows: seconds since the last input, and
// sleep/wake/lock/unlock events. At most one power listener is active at a time; events raised
// without one are dropped. The bridge never replies with an error.
class IdlePowerBridge {
public:
    // Installs the idle handler, then the power stream handler, then follows powerEvents.
    IdlePowerBridge(engine::BinaryMessenger& messenger, std::unique_ptr<IdleSource> idle,
                    std::unique_ptr<PowerEventSource> powerEvents);
    // Without a source yet, makes it only when the application first listens: a launch that
    // only prints its help, or hands its request to a running instance, never subscribes to the
    // system's notifications (nor reports that some are missing).
    using PowerEventSourceFactory = std::function<std::unique_ptr<PowerEventSource>()>;
    void makePowerEventsOnFirstListen(PowerEventSourceFactory makePowerEvents);
    ~IdlePowerBridge();
    IdlePowerBridge(const IdlePowerBridge&) = delete;
    IdlePowerBridge& operator=(const IdlePowerBridge&) = delete;

    void handleIdleCall(const engine::MethodCall& call, engine::MethodResult result);
    void sendPowerEvent(const std::string& event);
    bool hasListener() const { return _listener != nullptr; }

private:
    std::unique_ptr<IdleSource> _idle;
    engine::MethodChannel _idleChannel;
    engine::EventChannel _powerChannel;
    std::unique_ptr<engine::EventSink> _listener;
    std::unique_ptr<PowerEventSource> _powerEvents;
    PowerEventSourceFactory _makePowerEvents;

    void _followPowerEvents();
};

}  // namespace zorbel::host
