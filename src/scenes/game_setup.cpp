#include "scenes/game_setup.h"

#include "platform/core/engine.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/pool/pools.h"
#include "scenes/scene_registry.h"

namespace scenes {

bool InstallGame(engine::Engine& engine, const GameOptions& options, std::string& error) {
    // Input first: every later facility sees the frame's pointer.
    engine::Input::Get();
    engine::Pools::Get();
    if (!options.settingsFile.empty() && !engine::Settings::Global().LoadFile(options.settingsFile, error))
        return false;
    RegisterScenes(engine);
    return true;
}

}  // namespace scenes
