/*
 * Answers synchronously: done has already run when idleSeconds returns.
 */
#include "host/windows/windows_idle_source.h"

#include "host/windows/last_input.h"

namespace zorbel::host {

void WindowsIdleSource::idleSeconds(std::function<void(double)> done) { done(windows::ReadIdleSeconds()); }

}  // namespace zorbel::host
