#pragma once

// What the host and the application say to each other: the names of the two channels, the
// methods called on them and the events sent over them. Both sides include this one header, so
// neither can rename a word the other still expects. Plain characters only: the Windows host
// files that include it build without Qt.

namespace zorbel::engine::contract {

// A method channel; kGetIdleSeconds answers the seconds since the last keyboard or mouse input
// as a float, or null where the system has no way to tell.
inline constexpr char kIdleChannel[] = "dev.zorbel/idle";
inline constexpr char kGetIdleSeconds[] = "getIdleSeconds";

// An event channel that delivers one of the four event names below, as a string, after kListen.
inline constexpr char kPowerChannel[] = "dev.zorbel/power";
inline constexpr char kWillSleep[] = "willSleep";
inline constexpr char kDidWake[] = "didWake";
inline constexpr char kScreenLocked[] = "screenLocked";
inline constexpr char kScreenUnlocked[] = "screenUnlocked";

// The methods by which the receiving side of any event channel starts and ends its stream.
inline constexpr char kListen[] = "listen";
inline constexpr char kCancel[] = "cancel";

}  // namespace zorbel::engine::contract
