/*
 * Stateless functions over plain integers and strings, with no system calls: tick arithmetic, a
 * table lookup and a text conversion. What they cannot answer comes back as a value rather than an
 * error: 0.0, nullptr or an empty string.
 */
#include "host/win32_rules.h"

#include "engine/channel_contract.h"

namespace zorbel::host::win32 {

namespace contract = engine::contract;

double idleSecondsFromTicks(std::uint32_t nowTick, std::uint32_t lastInputTick) {
    if (nowTick < lastInputTick) return 0.0;
    // For example, ticks 5000 and 3500 give 1.5.
    return static_cast<double>(nowTick - lastInputTick) / 1000.0;
}

const char* powerEventForMessage(std::uint32_t message, std::uint64_t wParam) {
    struct Entry {
        std::uint32_t message;
        std::uint64_t wParam;
        const char* event;
    };
    static constexpr Entry kTable[] = {
        {kWmPowerBroadcast, kPbtApmSuspend, contract::kWillSleep},
        {kWmPowerBroadcast, kPbtApmResumeSuspend, contract::kDidWake},
        {kWmPowerBroadcast, kPbtApmResumeAutomatic, contract::kDidWake},
        {kWmWtsSessionChange, kWtsSessionLock, contract::kScreenLocked},
        {kWmWtsSessionChange, kWtsSessionUnlock, contract::kScreenUnlocked},
    };
    // Both fields must match, because 0x7 is a resume under one message and a lock under the
    // other.
    for (const Entry& entry : kTable)
        if (entry.message == message && entry.wParam == wParam) return entry.event;
    return nullptr;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The size test comes first, so a high surrogate at the end of the text never reads
            // past it.
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return {};
            // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, four bytes in UTF-8.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low surrogate just used; the next pass would otherwise take it for an
            // unpaired one and return empty text.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace zorbel::host::win32
