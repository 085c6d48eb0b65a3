#pragma once
// The four level scenes "Level_1".."Level_4": four looks of the same road with the battle wired in.
//
// Layout (+z runs from the gunner down the road towards the zombies):
//   gunner at kGunnerPosition facing +z; the "Destination" line across the road in front of him;
//   the spawn line across the far end; the camera behind and above the gunner.
#include <string>

#include <glm/glm.hpp>

#include "platform/render/light.h"

namespace engine {
class Engine;
}

namespace scenes {

inline constexpr glm::vec3 kGunnerPosition{0.0f, 0.0f, -13.0f};
inline constexpr float kDestinationZ = -9.0f;   // the line zombies stop at to attack
inline constexpr float kSpawnHalfWidth = 4.0f;  // spawn line half-width
inline constexpr float kSpawnLineZ = 18.0f;     // spawn line depth
inline constexpr float kRoadHalfWidth = 7.0f;   // walkable half-width
inline constexpr float kRoadNearZ = -16.0f;
inline constexpr float kRoadFarZ = 34.0f;
inline constexpr int kDestinationLayer = 3;  // off the layer taps are cast against
// Bullets, the beam, shells and rockets: off the layer taps are cast against, and never tested
// against each other, since each answers only zombies, obstacles or the ground.
inline constexpr int kShotLayer = 2;

// The look of one level scene, for the renderer: ground, prop and wall colours, the prop set and
// the light.
struct LevelLook {
    std::string name;  // "Highway", "Desert", "Snow", "Night"
    std::string groundMaterial;
    glm::vec4 ground;
    glm::vec4 shoulder;
    glm::vec4 props;
    glm::vec4 walls;
    glm::vec4 sky;
    std::string propSet;  // "cars", "barrels", "trees", "barricades"
    engine::LightSettings light;
};

// Look of "Level_<n>", n in 1..4 (others wrap).
LevelLook LevelLookOf(int sceneNumber);

// Builds one level scene with look `sceneNumber`; the scene builders call this.
void BuildLevelScene(engine::Engine& e, int sceneNumber);

// "Prefabs/Zombie/Zombie_<Kind>" for the eight kinds, from the loaded content's records.
void RegisterZombieTemplates(engine::Engine& e);

// Registers "Level_1".."Level_4", every template the battle spawns and the battle's reporters.
void RegisterLevelScenes(engine::Engine& e);

}  // namespace scenes
