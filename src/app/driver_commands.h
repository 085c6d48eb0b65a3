#pragma once
namespace engine {
class Engine;
}

namespace app {
class Driver;
// Every command of the driver's table beyond the frame commands of Driver itself.
void RegisterDriverCommands(Driver& driver, engine::Engine& engine);
}  // namespace app
