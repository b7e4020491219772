#pragma once

namespace zorbel::engine {
class AppContext;
}  // namespace zorbel::engine

namespace zorbel {

// Runs the application's start-up sequence inside the engine's view; returns at the first wait.
void startApplication(engine::AppContext& context);

}  // namespace zorbel
