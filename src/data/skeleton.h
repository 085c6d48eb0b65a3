#pragma once
// The gunner's skeleton: the bone names every gun and character model is authored against, so
// the battle, the showcase, the rigging and the renderer agree.
#include <array>
#include <string_view>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace data {

namespace bones {
inline constexpr std::string_view Hips = "Hips";
inline constexpr std::string_view Spine = "Spine";
inline constexpr std::string_view Chest = "Chest";
inline constexpr std::string_view Head = "Head";
inline constexpr std::string_view ArmL = "Arm_L";
inline constexpr std::string_view ArmR = "Arm_R";
inline constexpr std::string_view HandL = "Hand_L";
inline constexpr std::string_view HandR = "Hand_R";
inline constexpr std::string_view LegL = "Leg_L";
inline constexpr std::string_view LegR = "Leg_R";
inline constexpr std::string_view GunSocket = "GunSocket";

// Parents first, so a tree can be built walking the list.
inline constexpr std::array<std::string_view, 11> kAll = {Hips,  Spine, Chest, Head, ArmL,     ArmR,
                                                          HandL, HandR, LegL,  LegR, GunSocket};
}  // namespace bones

// The parent of a bone in the skeleton; empty for the root ("Hips") and unknown names.
std::string_view ParentBone(std::string_view bone);

// Builds the skeleton's node tree under `parent` (the root "Hips" at the origin, y up, facing
// +z, about 1.8 units tall) and returns the root.
engine::SceneObject& BuildSkeleton(engine::Engine& engine, engine::SceneObject* parent);

}  // namespace data
