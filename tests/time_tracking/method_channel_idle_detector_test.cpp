/*
 * Checks the idle detector against a host played by the test in the same process. Two linked
 * messengers form the pipe: the detector queries idle seconds and listens for power events on one
 * end, and the tests answer and push events on the other, through channels they open there.
 * Replies and events are waited for on the event loop. The detector also remembers whether idle
 * time is available, and that memory carries from one reply to the next.
 */
#include <gtest/gtest.h>

#include <QString>

#include "await.h"
#include "core/platform/method_channel_idle_detector.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

namespace zorbel {
namespace {

using testing::await;

// The application's detector on one end of a messenger pair; the test plays the host on the other.
class IdleDetectorTest : public ::testing::Test {
protected:
    // Declared before the references and the detector, which use its two ends and so must be
    // destroyed first.
    std::pair<std::unique_ptr<engine::BinaryMessenger>, std::unique_ptr<engine::BinaryMessenger>> pipe =
        engine::BinaryMessenger::createPair();
    engine::BinaryMessenger& app = *pipe.first;
    engine::BinaryMessenger& host = *pipe.second;
    MethodChannelIdleDetector detector{app};
};

TEST_F(IdleDetectorTest, IdleSecondsReplies) {
    struct Case {
        const char* name;
        std::function<void(engine::MethodResult&)> reply;
        std::optional<double> expected;  // none: the query fails
        // After the reply, in this order: only a null reply says the host has nothing to ask, and
        // a failed query leaves that as it was.
        bool available;
    };
    // Availability follows the rows: 2.5 makes it true, null false, the two failures leave it
    // false, -3.0 reads as 0 but makes it true again, and the integer fails and leaves it true.
    // Moving a row can therefore break the ones after it.
    const std::vector<Case> cases{
        {"2.5 s", [](engine::MethodResult& r) { r.success(2.5); }, 2.5, true},
        {"null", [](engine::MethodResult& r) { r.success(); }, 0.0, false},
        {"error reply", [](engine::MethodResult& r) { r.error("boom", "no idle source"); }, std::nullopt, false},
        {"not implemented", [](engine::MethodResult& r) { r.notImplemented(); }, std::nullopt, false},
        {"negative", [](engine::MethodResult& r) { r.success(-3.0); }, 0.0, true},
        {"not a float", [](engine::MethodResult& r) { r.success(std::int32_t(4)); }, std::nullopt, true},
    };
    engine::MethodChannel hostChannel(host, "dev.zorbel/idle");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty at each pass, so a query that never reached the host fails the name check below.
        std::string method;
        hostChannel.setMethodCallHandler([&](const engine::MethodCall& call, engine::MethodResult result) {
            method = call.method;
            c.reply(result);
        });
        if (c.expected) {
            EXPECT_DOUBLE_EQ(await(detector.idleSeconds()), *c.expected);
        } else {
            // Only the failure is required here, not its type.
            EXPECT_ANY_THROW(await(detector.idleSeconds()));
        }
        EXPECT_EQ(method, "getIdleSeconds");
        EXPECT_EQ(detector.idleTimeAvailable(), c.available);
    }
}

TEST_F(IdleDetectorTest, IdleQueryWithoutAHostFails) {
    // No handler is set on the host's end, and this has an error type of its own.
    EXPECT_THROW(await(detector.idleSeconds()), engine::MissingPluginError);
}

TEST_F(IdleDetectorTest, PowerEventsAreOneSharedStream) {
    // These count how often the host is asked to open and close the stream; however many listeners
    // connect, one opening is expected.
    int listens = 0;
    int cancels = 0;
    std::unique_ptr<engine::EventSink> sink;
    engine::EventChannel hostChannel(host, "dev.zorbel/power");
    hostChannel.setStreamHandler(
        engine::StreamHandler{[&](const engine::EncodableValue&,
                                  std::unique_ptr<engine::EventSink> s) -> std::optional<engine::StreamHandlerError> {
                                  ++listens;
                                  // The test can send events only once the detector's listen
                                  // request has arrived and brought this sink, hence the wait
                                  // further down.
                                  sink = std::move(s);
                                  return std::nullopt;
                              },
                              [&](const engine::EncodableValue&) -> std::optional<engine::StreamHandlerError> {
                                  ++cancels;
                                  return std::nullopt;
                              }});

    PowerEventStream& stream = detector.powerEvents();
    EXPECT_EQ(&detector.powerEvents(), &stream);
    std::vector<PowerEvent> first;
    std::vector<PowerEvent> second;
    QStringList errors;
    auto firstListener = QObject::connect(&stream, &PowerEventStream::powerEvent,
                                          [&](PowerEvent e) { first.push_back(e); });
    QObject::connect(&stream, &PowerEventStream::powerEvent, [&](PowerEvent e) { second.push_back(e); });
    QObject::connect(&stream, &PowerEventStream::streamError, [&](const QString& m) { errors << m; });
    ASSERT_TRUE(testing::waitUntil([&] { return sink != nullptr; }));

    // Of these names, "lockScreen" and "WILLSLEEP" match no event, as the match is exact.
    for (const char* name : {"willSleep", "didWake", "lockScreen", "screenLocked", "screenUnlocked", "WILLSLEEP"})
        sink->success(name);
    sink->success(std::int32_t(2));
    sink->error("oops", "host trouble");
    // Sent after the error to show that an error does not end the stream. Its arrival as the fifth
    // event also means the earlier ones have been handled.
    sink->success("didWake");
    ASSERT_TRUE(testing::waitUntil([&] { return second.size() == 5; }));

    const std::vector<PowerEvent> expected{PowerEvent::willSleep, PowerEvent::didWake, PowerEvent::screenLocked,
                                           PowerEvent::screenUnlocked, PowerEvent::didWake};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    // Nine items were sent and five became events; of the four others, only two are reported as
    // errors.
    EXPECT_EQ(errors.size(), 2);

    // One listener leaving closes nothing.
    QObject::disconnect(firstListener);
    sink->success("screenLocked");
    ASSERT_TRUE(testing::waitUntil([&] { return second.size() == 6; }));
    // The sixth event reached only the listener that stayed, and the host was not asked to cancel.
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(listens, 1);
    EXPECT_EQ(cancels, 0);
}

// Pins the first and last numeric values and checks that each name leads back to its event. The
// lookup is case-sensitive: "screenlocked" finds nothing.
TEST(PowerEvent, OrderAndNames) {
    EXPECT_EQ(static_cast<int>(PowerEvent::willSleep), 0);
    EXPECT_EQ(static_cast<int>(PowerEvent::screenUnlocked), 3);
    for (PowerEvent e :
         {PowerEvent::willSleep, PowerEvent::didWake, PowerEvent::screenLocked, PowerEvent::screenUnlocked})
        EXPECT_EQ(powerEventFromName(powerEventName(e)), e);
    EXPECT_EQ(powerEventFromName("screenlocked"), std::nullopt);
}

}  // namespace
}  // namespace zorbel
