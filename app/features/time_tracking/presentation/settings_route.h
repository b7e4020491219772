#pragma once

namespace zorbel {

class Navigator;

// Pushes the settings screen. The one place the tracker screen reaches settings through: for
// now a screen with the title and a back arrow.
void pushSettings(Navigator& navigator);

}  // namespace zorbel
