#include <gtest/gtest.h>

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
