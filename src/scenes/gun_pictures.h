#pragma once
// The gun pictures of the shop and the HUD, made from the guns' own models.
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"

namespace scenes {

// For every gun whose model template exists: its model's parts seen from the side, registered
// as the picture of `spriteOf(index)`; that sprite then draws nothing itself, so the gun's name
// no longer stands in for it. Guns without a model keep their sprite.
void RegisterGunPictures(const std::vector<data::GunData>& guns, const std::function<std::string(size_t)>& spriteOf);

}  // namespace scenes
