#pragma once
// The gun pictures of the shop and the HUD, made from the guns' own models.
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/core/engine.h"

namespace scenes {

// For every gun whose model template exists: its model's shapes handed to the renderer as the
// picture of `spriteOf(index)`, drawn once off screen the first time a frame is drawn. The sprite
// keeps the gun's name on a slate card as the stand-in where no picture is drawn (headless).
// Guns without a model keep their sprite.
void RegisterGunPictures(engine::Engine& game, const std::vector<data::GunData>& guns,
                         const std::function<std::string(size_t)>& spriteOf);

}  // namespace scenes
