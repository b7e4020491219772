/*
 * Sends method calls and event streams across a connected pair of messengers in one process and
 * checks what comes out at the other end. The handling side sits on host, the calling or listening
 * side on app, and the two meet through an equal channel name. Messages cross on a later turn of
 * the event loop, so the tests wait with waitUntil before they look at a result, and use
 * drainEvents where nothing more may arrive. Outcomes are written by reference into locals of the
 * test, which therefore have to outlive the exchange.
 */
#include <gtest/gtest.h>

#include <vector>

#include "await.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

using namespace zorbel::engine;
using zorbel::testing::drainEvents;
using zorbel::testing::waitUntil;

namespace {

// The flag tells "no reply yet" from a successful reply that carries a null value, which would
// otherwise look the same.
struct Reply {
    bool arrived = false;
    EncodableValue value;
    std::exception_ptr error;
};

// The handler keeps a reference, so the Reply must stay alive until the call is answered. A null
// error means success.
MethodReplyHandler capture(Reply& reply) {
    return [&reply](EncodableValue value, std::exception_ptr error) {
        reply.arrived = true;
        reply.value = std::move(value);
        reply.error = error;
    };
}

class Channels : public ::testing::Test {
protected:
    // Owns both messengers and must stay declared before the two references, which are initialised
    // from it.
    std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> ends = BinaryMessenger::createPair();
    BinaryMessenger& host = *ends.first;
    BinaryMessenger& app = *ends.second;
};

TEST_F(Channels, MethodCallReachesHandlerOnLaterEventLoopTurn) {
    MethodChannel hostSide(host, "test/echo");
    hostSide.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "echo")
            result.success(call.arguments);
        else
            result.notImplemented();
    });
    MethodChannel appSide(app, "test/echo");
    Reply reply;
    appSide.invokeMethod("echo", std::int32_t{7}, capture(reply));
    // No turn of the event loop has run since the send, so an arrival here could only come from
    // inside invokeMethod.
    EXPECT_FALSE(reply.arrived) << "a reply must never arrive from inside the send";
    ASSERT_TRUE(waitUntil([&] { return reply.arrived; }));
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.value, EncodableValue(std::int32_t{7}));
}

TEST_F(Channels, UnknownMethodAndMissingHandlerFailAsNotImplemented) {
    MethodChannel hostSide(host, "test/echo");
    hostSide.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
    MethodChannel appSide(app, "test/echo");
    MethodChannel nobody(app, "test/nobody");

    // Two different causes: one call reaches a handler that declines it, the other goes to a name
    // nobody registered on host. The caller gets the same exception type for both.
    Reply unknown, missing;
    appSide.invokeMethod("whatever", {}, capture(unknown));
    nobody.invokeMethod("anything", {}, capture(missing));
    ASSERT_TRUE(waitUntil([&] { return unknown.arrived && missing.arrived; }));
    EXPECT_THROW(std::rethrow_exception(unknown.error), MissingPluginError);
    EXPECT_THROW(std::rethrow_exception(missing.error), MissingPluginError);
}

TEST_F(Channels, ErrorReplyCarriesCodeAndMessage) {
    MethodChannel hostSide(host, "test/fail");
    hostSide.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.error("bad", "no way"); });
    Reply reply;
    // The calling channel is a temporary, gone at the end of this statement and thus before the
    // reply comes. The reply must reach its handler all the same.
    MethodChannel(app, "test/fail").invokeMethod("x", {}, capture(reply));
    ASSERT_TRUE(waitUntil([&] { return reply.arrived; }));
    try {
        std::rethrow_exception(reply.error);
    } catch (const MethodError& e) {
        EXPECT_EQ(e.code(), "bad");
        EXPECT_EQ(e.errorMessage(), "no way");
    }
}

TEST_F(Channels, DestroyedChannelUnregistersItsHandler) {
    {
        MethodChannel hostSide(host, "test/short");
        hostSide.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(true); });
        EXPECT_TRUE(host.hasHandler("test/short"));
    }
    // Leaving the scope is the only thing that happened since the handler was found, so the
    // destructor must have removed it.
    EXPECT_FALSE(host.hasHandler("test/short"));
}

// The sending side of an event channel, keeping the last sink like a platform would.
struct EventSource {
    // The handlers capture this, so the object must stay where it was constructed. Returning
    // nullopt accepts the listen or the cancel.
    explicit EventSource(BinaryMessenger& messenger) : channel(messenger, "test/events") {
        channel.setStreamHandler(StreamHandler{
            [this](const EncodableValue&, std::unique_ptr<EventSink> given) -> std::optional<StreamHandlerError> {
                ++listens;
                sink = std::move(given);
                return std::nullopt;
            },
            [this](const EncodableValue&) -> std::optional<StreamHandlerError> {
                ++cancels;
                sink.reset();
                return std::nullopt;
            }});
    }
    void send(const EncodableValue& v) {
        // Without a listener the sink is null and the event is dropped on the sending side.
        if (sink) sink->success(v);
    }
    // Declared before the sink, so the sink is destroyed first and the channel after it.
    EventChannel channel;
    std::unique_ptr<EventSink> sink;
    int listens = 0;
    int cancels = 0;
};

TEST_F(Channels, EventStreamListenDeliverCancel) {
    EventSource source(host);
    EventChannel receiver(app, "test/events");

    source.send("lost");  // nobody listens yet: dropped, not queued
    drainEvents();

    std::vector<EncodableValue> received;
    receiver.listen([&](const EncodableValue& v) { received.push_back(v); });
    // The sink exists only once the listen request has crossed to host; an event sent earlier
    // would be dropped like the first one.
    ASSERT_TRUE(waitUntil([&] { return source.sink != nullptr; }));
    source.send("a");
    source.send(std::int32_t{2});
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], EncodableValue("a"));

    receiver.cancel();
    ASSERT_TRUE(waitUntil([&] { return source.cancels == 1; }));
    EXPECT_EQ(source.sink, nullptr);
    source.send("after cancel");
    drainEvents();
    // Still the two events from before the cancel, after the loop had its chance to deliver a
    // third.
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(Channels, SecondListenReplacesFirstSink) {
    EventSource source(host);
    EventChannel receiver(app, "test/events");
    std::vector<EncodableValue> received;
    receiver.listen([&](const EncodableValue& v) { received.push_back(v); });
    ASSERT_TRUE(waitUntil([&] { return source.listens == 1; }));
    // Only compared, never dereferenced: the sink it points to is freed by the second listen. The
    // new sink already exists when the old one is replaced, so the addresses must differ.
    EventSink* first = source.sink.get();
    receiver.listen([&](const EncodableValue& v) { received.push_back(v); });
    ASSERT_TRUE(waitUntil([&] { return source.listens == 2; }));
    EXPECT_NE(source.sink.get(), first);
    source.send("once");
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    // The first copy has arrived; draining gives a second one time to show up if the replaced
    // listener were still served.
    drainEvents();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(Channels, ErrorEventReachesErrorHandlerAndStreamGoesOn) {
    EventSource source(host);
    EventChannel receiver(app, "test/events");
    std::vector<EncodableValue> received;
    int errors = 0;
    receiver.listen([&](const EncodableValue& v) { received.push_back(v); }, [&](std::exception_ptr) { ++errors; });
    ASSERT_TRUE(waitUntil([&] { return source.sink != nullptr; }));
    source.sink->error("oops");
    source.send("after");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    // Checked after the later event has come in, which shows both that the error was delivered
    // before it and that it did not end the stream.
    EXPECT_EQ(errors, 1);
}

}  // namespace
