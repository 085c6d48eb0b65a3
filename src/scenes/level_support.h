#pragma once
// The two support weapons of a level scene: the cannon pair and the air strike plane.
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kCanonBulletTemplate = "Prefabs/Support/CanonBullet";
inline constexpr std::string_view kCanonFlashTemplate = "Prefabs/Fx/CanonFlash";
inline constexpr std::string_view kRocketTemplate = "Prefabs/Support/Rocket";

// Either side of the gunner, behind the line where zombies stop, so none walks into them and both
// stay in view; from there they reach zombies about 6 to 24 units up the road.
inline constexpr glm::vec3 kCanon1Position{-2.2f, 0.0f, -11.0f};
inline constexpr glm::vec3 kCanon2Position{2.2f, 0.0f, -11.0f};
// Behind and above the gunner. Rockets fall straight down where they are released, so the strike
// starts far enough back that the last of its 14 rockets still lands on the ground (z < 39) and
// comes back to the pool.
inline constexpr glm::vec3 kAirCraftStart{0.0f, 7.0f, -25.0f};
// Rockets fall nose down.
inline const glm::quat kRocketRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(1.0f, 0.0f, 0.0f));

struct SupportWeapons {
    engine::SceneObject* canon1 = nullptr;
    engine::SceneObject* canon2 = nullptr;
    engine::SceneObject* airCraft = nullptr;
};

// Both cannons (CanonController, disabled) and the aircraft (AirCraftController disabled, as
// the battle flow expects). Call inside the level's build.
SupportWeapons BuildSupportWeapons(engine::Engine& e);

// The cannon shells, the cannon flash and the rocket templates.
void RegisterSupportTemplates(engine::Engine& e);

}  // namespace scenes
