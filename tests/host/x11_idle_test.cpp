#include <gtest/gtest.h>

#include <chrono>

#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include "app_side.h"
#include "host/idle_power_bridge.h"
#include "host/linux/x11_idle_source.h"

using namespace zorbel;
namespace zt = zorbel::testing;

namespace {

struct X11Channels {
    X11Channels() {
        auto [h, a] = engine::BinaryMessenger::createPair();
        hostEnd = std::move(h);
        appEnd = std::move(a);
        bridge = std::make_unique<host::IdlePowerBridge>(*hostEnd, host::createIdleSource(), nullptr);
    }
    std::unique_ptr<engine::BinaryMessenger> hostEnd, appEnd;
    std::unique_ptr<host::IdlePowerBridge> bridge;
};

void xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << qPrintable(args.join(' '));
}

// Real time must pass for the X server's idle counter to grow.
void letTimePass(int ms) {
    zt::waitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

}  // namespace

TEST(X11Idle, TheServerProvidesTheSource) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EXPECT_NE(host::X11IdleSource::create(), nullptr);
}

// The seconds since the last input grow while nobody touches anything, and drop below one
// second after the pointer moves or a key is pressed.
TEST(X11Idle, GrowsWithoutInputAndDropsAfterPointerOrKey) {
    X11Channels channels;
    const struct {
        const char* input;
        QStringList command;
    } inputs[] = {
        {"pointer", {QStringLiteral("mousemove"), QStringLiteral("123"), QStringLiteral("321")}},
        {"key", {QStringLiteral("key"), QStringLiteral("shift")}},
        {"pointer again", {QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")}},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.input);
        const double before = zt::idleSeconds(*channels.appEnd);
        EXPECT_GE(before, 0.0);
        letTimePass(1300);
        const double later = zt::idleSeconds(*channels.appEnd);
        EXPECT_GE(later - before, 1.2);
        EXPECT_LT(later - before, 5.0);
        xdotool(input.command);
        const double afterInput = zt::idleSeconds(*channels.appEnd);
        EXPECT_LT(afterInput, 1.0);
        EXPECT_GE(afterInput, 0.0);
    }
}

// While input keeps coming, the questions stop reaching the server and the answers stay within
// the input window; a longer pause goes back to the server, which has the exact time.
TEST(X11Idle, SteadyInputIsAnsweredWithoutAskingTheServer) {
    const auto source = host::X11IdleSource::create();
    ASSERT_NE(source, nullptr);
    const auto idle = [&source] {
        double seconds = -1;
        source->idleSeconds([&seconds](double s) { seconds = s; });
        return seconds;
    };
    const double window = std::chrono::duration<double>(host::X11IdleSource::kInputWindow).count();
    std::uint64_t settled = 0;
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        xdotool({QStringLiteral("mousemove"), QString::number(200 + i % 2), QStringLiteral("200")});
        const double seconds = idle();
        EXPECT_GE(seconds, 0.0);
        EXPECT_LE(seconds, window);
        if (i == 7) settled = source->requestsSent();
        letTimePass(300);
    }
    EXPECT_GT(settled, 0U) << "the first questions time the input";
    EXPECT_EQ(source->requestsSent(), settled) << "steady input asked the server";

    letTimePass(1600);
    EXPECT_GE(idle(), 1.5);
    EXPECT_GT(source->requestsSent(), settled);
}
