#include "core/platform/power_event.h"

#include <array>
#include <utility>

#include "engine/channel_contract.h"

namespace zorbel {
namespace {

constexpr std::array<std::pair<PowerEvent, std::string_view>, 4> kNames{{
    {PowerEvent::willSleep, engine::contract::kWillSleep},
    {PowerEvent::didWake, engine::contract::kDidWake},
    {PowerEvent::screenLocked, engine::contract::kScreenLocked},
    {PowerEvent::screenUnlocked, engine::contract::kScreenUnlocked},
}};

}  // namespace

std::string_view powerEventName(PowerEvent event) {
    for (const auto& [value, name] : kNames)
        if (value == event) return name;
    // Reached only by a value outside the enum, as each enumerator has a row.
    return {};
}

std::optional<PowerEvent> powerEventFromName(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    // "didwake", for example, matches no row.
    return std::nullopt;
}

}  // namespace zorbel
