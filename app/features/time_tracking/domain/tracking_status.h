#pragma once

namespace zorbel {

// `paused` is only ever the automatic pause of an open session, never a user action.
enum class TrackingStatus { stopped, running, paused };

}  // namespace zorbel
