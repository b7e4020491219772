#pragma once

#include <optional>
#include <string_view>

namespace zorbel {

// Sleep, wake, lock and unlock as the host reports them; the order is part of the contract.
enum class PowerEvent { willSleep, didWake, screenLocked, screenUnlocked };

// The event's wire name (engine/channel_contract.h).
std::string_view powerEventName(PowerEvent event);
// Exact, case-sensitive match of a wire name; anything else is none.
std::optional<PowerEvent> powerEventFromName(std::string_view name);

}  // namespace zorbel
