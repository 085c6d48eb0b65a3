#include "scenes/level_hud.h"

#include "platform/core/engine.h"

namespace scenes {

void BuildBattleHud(engine::Engine&) {}

void RegisterHudTemplates() {}

}  // namespace scenes
