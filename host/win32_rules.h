#pragma once

// The Windows host's rules that need no Windows: they are built and tested on every system and
// compiled into the Windows files that read the actual counters and messages.

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbel::host::win32 {

inline constexpr std::uint32_t kWmPowerBroadcast = 0x0218;
inline constexpr std::uint32_t kWmWtsSessionChange = 0x02B1;
inline constexpr std::uint64_t kPbtApmSuspend = 0x0004;
inline constexpr std::uint64_t kPbtApmResumeSuspend = 0x0007;
inline constexpr std::uint64_t kPbtApmResumeAutomatic = 0x0012;
inline constexpr std::uint64_t kWtsSessionLock = 0x7;
inline constexpr std::uint64_t kWtsSessionUnlock = 0x8;

// Seconds between the tick of the last input and now, both read from the 32-bit millisecond
// counter. A counter that wrapped in between (now below the last input) gives 0.0: until the
// next input, the user counts as active.
double idleSecondsFromTicks(std::uint32_t nowTick, std::uint32_t lastInputTick);

// The power event a window message raises, one of the power channel's event names
// (engine/channel_contract.h), or nullptr for every other message and wParam.
const char* powerEventForMessage(std::uint32_t message, std::uint64_t wParam);

// UTF-16 to UTF-8; text with an unpaired surrogate cannot be converted and becomes empty.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace zorbel::host::win32
