#include "app/driver.h"
#include "app/state.h"
#include "platform/core/engine.h"

namespace app {

void RegisterExtraCommands(Driver& driver, engine::Engine& engine) {
    (void)driver;
    (void)engine;
}

}  // namespace app
