#pragma once
// Gun and character models: node trees with a skinned mesh whose bones carry the gunner's
// skeleton names, registered as templates "Prefabs/Gun/<name>" and "Prefabs/Character/<name>".
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/model_ref.h"
#include "data/records.h"
#include "scenes/mesh_parts.h"

namespace scenes {

inline constexpr const char* kGunTemplatePrefix = "Prefabs/Gun/";
inline constexpr const char* kCharacterTemplatePrefix = "Prefabs/Character/";

// The rounded body every figure shares, on the skeleton's bones: hips, a torso, a big head with
// a face, arms with hands, legs with boots. Parts [0] and [1] are the hips (trousers) and the
// torso on the spine (shirt); kinds add their own details after.
struct FigureLook {
    glm::vec4 skin;
    glm::vec4 shirt;
    glm::vec4 trousers;
    glm::vec4 boots;
    glm::vec4 eyes;      // alpha kGlowAlpha for eyes that glow
    float belly = 0.0f;  // extra roundness in front [Units: scene units]
};
inline constexpr float kGlowAlpha = 0.999f;  // a part drawn without light (lamps, flames, eyes)
void AddFigure(std::vector<MeshPart>& parts, const FigureLook& look);

// One model per gun record, in gun index order; known names get their own look, others a
// generic rifle (or emitter, for a beam gun).
std::vector<data::ModelRef> GunModelList(engine::Engine& e, const std::vector<data::GunData>& guns);
// One model per skin, in skin index order, named as given ("Soldier_Default", ...).
std::vector<data::ModelRef> CharacterModelList(engine::Engine& e, const std::vector<std::string>& names);

}  // namespace scenes
