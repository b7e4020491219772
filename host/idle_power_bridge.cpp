#include "host/idle_power_bridge.h"

namespace zorbel::host {

IdlePowerBridge::IdlePowerBridge(engine::BinaryMessenger& messenger)
    : _idleChannel(messenger, kIdleChannelName), _powerChannel(messenger, kPowerChannelName) {
    _idleChannel.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) { handleIdleCall(call, std::move(result)); });
    _powerChannel.setStreamHandler(engine::StreamHandler{
        [this](const engine::EncodableValue&, std::unique_ptr<engine::EventSink> sink)
            -> std::optional<engine::StreamHandlerError> {
            _listener = std::move(sink);
            return std::nullopt;
        },
        [this](const engine::EncodableValue&) -> std::optional<engine::StreamHandlerError> {
            _listener.reset();
            return std::nullopt;
        }});
}

IdlePowerBridge::~IdlePowerBridge() = default;

void IdlePowerBridge::handleIdleCall(const engine::MethodCall& call, engine::MethodResult result) {
    if (call.method != "getIdleSeconds") {
        result.notImplemented();
        return;
    }
    // The OS idle source arrives with the platform backends; until then the user counts as active.
    result.success(0.0);
}

void IdlePowerBridge::sendPowerEvent(const std::string& event) {
    if (_listener) _listener->success(event);
}

}  // namespace zorbel::host
