#include <gtest/gtest.h>

#include "host/win32_rules.h"

using namespace zorbel::host::win32;

TEST(Win32Rules, IdleSecondsFromTheTickCounter) {
    const struct {
        std::uint32_t now, lastInput;
        double expected;
    } cases[] = {
        {12'500, 10'000, 2.5},
        {10'000, 10'000, 0.0},
        {10'001, 10'000, 0.001},
        {5, 0xFFFF'FF00u, 0.0},  // wrapped after the last input
        {0xFFFF'FFFFu, 0, 4'294'967.295},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(idleSecondsFromTicks(c.now, c.lastInput), c.expected) << c.now << " " << c.lastInput;
}

TEST(Win32Rules, WindowMessagesRaiseTheirPowerEventsAndNothingElse) {
    const struct {
        std::uint32_t message;
        std::uint64_t wParam;
        const char* expected;
    } cases[] = {
        {0x0218, 0x0004, "willSleep"},    {0x0218, 0x0007, "didWake"},
        {0x0218, 0x0012, "didWake"},      {0x02B1, 0x7, "screenLocked"},
        {0x02B1, 0x8, "screenUnlocked"},  {0x0218, 0x000A, nullptr},  // power status change
        {0x0218, 0x8013, nullptr},  // power setting change
        {0x0218, 0x0008, nullptr},  // a session code on the power message
        {0x02B1, 0x4, nullptr},  // a power code on the session message
        {0x02B1, 0x5, nullptr},  // logon
        {0x02B1, 0x1'0000'0007, nullptr},  // only the exact 64-bit wParam matches
        {0x0005, 0x0004, nullptr},  // WM_SIZE
        {0x0000, 0x0000, nullptr},
    };
    for (const auto& c : cases) {
        const char* event = powerEventForMessage(c.message, c.wParam);
        if (!c.expected)
            EXPECT_EQ(event, nullptr) << std::hex << c.message << " " << c.wParam;
        else
            EXPECT_STREQ(event, c.expected) << std::hex << c.message << " " << c.wParam;
    }
}

TEST(Win32Rules, ArgumentsConvertFromUtf16ToUtf8) {
    const struct {
        std::u16string in;
        std::string expected;
    } cases[] = {
        {u"", ""},
        {u"--flag", "--flag"},
        {u"caf\u00e9 \u20ac", "caf\xc3\xa9 \xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"C:\\Users\\\u00c9lodie\\zorbel.exe", "C:\\Users\\\xc3\x89lodie\\zorbel.exe"},
        {std::u16string(u"a\xD800", 2), ""},  // lone high surrogate at the end
        {std::u16string(u"\xDC00z", 2), ""},  // lone low surrogate
        {std::u16string(u"\xD800z", 2), ""},  // high surrogate not followed by a low one
    };
    for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.in), c.expected);
}
