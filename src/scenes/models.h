#pragma once
// Gun and character models: node trees with a skinned mesh whose bones carry the gunner's
// skeleton names, registered as templates "Prefabs/Gun/<name>" and "Prefabs/Character/<name>".
#include <string>
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"

namespace scenes {

inline constexpr const char* kGunTemplatePrefix = "Prefabs/Gun/";
inline constexpr const char* kCharacterTemplatePrefix = "Prefabs/Character/";

// One model per gun record, in gun index order; known names get their own look, others a
// generic rifle (or emitter, for a beam gun).
std::vector<ModelRef> GunModelList(const std::vector<GunData>& guns);
// One model per skin, in skin index order, named as given ("Soldier_Default", ...).
std::vector<ModelRef> CharacterModelList(const std::vector<std::string>& names);

}  // namespace scenes
