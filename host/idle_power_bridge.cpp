#include "host/idle_power_bridge.h"

#include <algorithm>
#include <utility>

#include "engine/channel_contract.h"

namespace zorbel::host {
namespace {

// An answer under this says the user touched the keyboard or mouse about one poll ago or later
// (a source that only knows input came within its window answers up to 1.2 s).
constexpr double kInputJustSeen = 1.5;

}  // namespace

IdlePowerBridge::IdlePowerBridge(engine::BinaryMessenger& messenger, std::unique_ptr<IdleSource> idle,
                                 std::unique_ptr<PowerEventSource> powerEvents)
    : _idle(std::move(idle)),
      _idleChannel(messenger, engine::contract::kIdleChannel),
      _powerChannel(messenger, engine::contract::kPowerChannel),
      _powerEvents(std::move(powerEvents)) {
    _idleChannel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        handleIdleCall(call, std::move(result));
    });
    _powerChannel.setStreamHandler(engine::StreamHandler{
        [this](const engine::EncodableValue&,
               std::unique_ptr<engine::EventSink> sink) -> std::optional<engine::StreamHandlerError> {
            _listener = std::move(sink);
            if (_makePowerEvents) {
                _powerEvents = std::exchange(_makePowerEvents, nullptr)();
                _followPowerEvents();
            }
            return std::nullopt;
        },
        [this](const engine::EncodableValue&) -> std::optional<engine::StreamHandlerError> {
            _listener.reset();
            return std::nullopt;
        }});
    _followPowerEvents();
}

void IdlePowerBridge::makePowerEventsOnFirstListen(PowerEventSourceFactory makePowerEvents) {
    if (!_powerEvents) _makePowerEvents = std::move(makePowerEvents);
}

void IdlePowerBridge::_followPowerEvents() {
    if (_powerEvents)
        QObject::connect(_powerEvents.get(), &PowerEventSource::powerEvent, _powerEvents.get(),
                         [this](const QString& name) { sendPowerEvent(name.toStdString()); });
}

IdlePowerBridge::~IdlePowerBridge() {
    // The system's notifications stop before the listener and the channels they feed go away.
    _powerEvents.reset();
    _listener.reset();
}

void IdlePowerBridge::handleIdleCall(const engine::MethodCall& call, engine::MethodResult result) {
    if (call.method != engine::contract::kGetIdleSeconds) {
        result.notImplemented();
        return;
    }
    if (!_idle) {
        result.success(0.0);
        return;
    }
    // Nothing to ask on this system: a null reply, which the application reads as 0 s and as the
    // sign that automatic pause cannot work.
    _idle->idleSeconds([this, result = std::move(result)](double seconds) mutable {
        if (seconds == kNoIdleTime) {
            result.success(engine::EncodableValue());
            return;
        }
        seconds = std::max(0.0, seconds);
        result.success(seconds);
        // Only the idle answers see the user: a lock whose end was never announced ends here.
        if (seconds < kInputJustSeen && _powerEvents) _powerEvents->inputSeen();
    });
}

void IdlePowerBridge::sendPowerEvent(const std::string& event) {
    if (_listener) _listener->success(event);
}

}  // namespace zorbel::host
