#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "await.h"
#include "engine/binary_messenger.h"
#include "engine/channel_contract.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

namespace zorbel::testing {

// The application's end of the idle channel: one call, waited for.
struct IdleAnswer {
    engine::EncodableValue value;
    std::exception_ptr error;
};

inline IdleAnswer askIdle(engine::BinaryMessenger& app, const std::string& method = engine::contract::kGetIdleSeconds) {
    engine::MethodChannel channel(app, engine::contract::kIdleChannel);
    bool done = false;
    IdleAnswer answer;
    channel.invokeMethod(method, {}, [&](engine::EncodableValue value, std::exception_ptr error) {
        answer = {std::move(value), error};
        done = true;
    });
    if (!waitUntil([&] { return done; })) throw AwaitTimeout();
    return answer;
}

// The idle seconds as the application reads them; throws whatever the reply carried.
inline double idleSeconds(engine::BinaryMessenger& app) {
    IdleAnswer answer = askIdle(app);
    if (answer.error) std::rethrow_exception(answer.error);
    return answer.value.as<double>();
}

// The application's end of the power channel, collecting every event it receives.
class PowerListener {
public:
    explicit PowerListener(engine::BinaryMessenger& app) : _channel(app, engine::contract::kPowerChannel) {}
    void listen() {
        _channel.listen([this](const engine::EncodableValue& event) {
            events.push_back(event.is<std::string>() ? event.as<std::string>() : std::string("<not a string>"));
        });
    }
    void cancel() { _channel.cancel(); }
    bool waitForEvents(std::size_t count) {
        return waitUntil([&] { return events.size() >= count; });
    }

    std::vector<std::string> events;

private:
    engine::EventChannel _channel;
};

}  // namespace zorbel::testing
