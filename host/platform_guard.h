#pragma once

namespace zorbel::host {

// Qt aborts when its display plugin cannot connect. Before the application object exists, turn
// that into one readable line on stderr and exit code 1.
void failCleanlyWithoutDisplay();
// Once the application object exists, messages go back to Qt's own handler.
void endDisplayGuard();

}  // namespace zorbel::host
