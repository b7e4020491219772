/*
 * Gives the registrar three named registrations, the middle one throwing, and checks that the last
 * still runs, that the failed name is returned, and that name and exception text reach standard
 * error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/platform/platform_registrar.h"

using namespace zorbel;

TEST(PlatformRegistrar, AFailingRegistrationIsReportedAndTheOthersStillRun) {
    std::vector<std::string> ran;
    ::testing::internal::CaptureStderr();
    const auto failed = registerPlatformServices({
        {"first", [&] { ran.push_back("first"); }},
        {"broken", [] { throw std::runtime_error("no such service"); }},
        {"last", [&] { ran.push_back("last"); }},
    });
    const std::string console = ::testing::internal::GetCapturedStderr();
    // The vectors match only if the registrations ran in the order given.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(failed, std::vector<std::string>{"broken"});
    EXPECT_NE(console.find("\"broken\""), std::string::npos) << console;
    EXPECT_NE(console.find("no such service"), std::string::npos) << console;
}
