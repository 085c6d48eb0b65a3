/*
 * Keeps the gunner's bones in one table of name, parent and offset, which serves both the parent
 * lookup and the building of the node tree. The table order matters: a parent's row has to stand
 * before its children's, because the builder looks for the parent among the nodes it has already
 * made.
 */
#include "data/skeleton.h"

#include <glm/glm.hpp>
#include <string>

#include "platform/core/engine.h"

namespace data {

namespace {

struct BonePlace {
    std::string_view bone;
    std::string_view parent;
    // Offsets add up along the chain: Head ends 0.95 + 0.2 + 0.25 + 0.35 = 1.75 above the
    // skeleton's parent.
    glm::vec3 local;  // [Units: scene units] from the parent
};

// Hips at about leg height; the right hand holds the gun in front of the chest.
constexpr BonePlace kPlaces[] = {
    {bones::Hips, "", {0.0f, 0.95f, 0.0f}},
    {bones::Spine, bones::Hips, {0.0f, 0.2f, 0.0f}},
    {bones::Chest, bones::Spine, {0.0f, 0.25f, 0.0f}},
    {bones::Head, bones::Chest, {0.0f, 0.35f, 0.0f}},
    {bones::ArmL, bones::Chest, {-0.22f, 0.15f, 0.0f}},
    {bones::ArmR, bones::Chest, {0.22f, 0.15f, 0.0f}},
    {bones::HandL, bones::ArmL, {0.05f, -0.2f, 0.35f}},
    {bones::HandR, bones::ArmR, {-0.05f, -0.2f, 0.3f}},
    {bones::LegL, bones::Hips, {-0.12f, -0.05f, 0.0f}},
    {bones::LegR, bones::Hips, {0.12f, -0.05f, 0.0f}},
    {bones::GunSocket, bones::HandR, {0.0f, 0.0f, 0.05f}},
};

}  // namespace

std::string_view ParentBone(std::string_view bone) {
    for (const BonePlace& p : kPlaces)
        if (p.bone == bone) return p.parent;
    return {};
}

engine::SceneObject& BuildSkeleton(engine::Engine& engine, engine::SceneObject* parent) {
    engine::SceneObject* root = nullptr;
    for (const BonePlace& p : kPlaces) {
        // The row with no parent comes first, so root is set before later rows use it. The root is
        // compared separately from the search below it.
        engine::SceneObject* under = p.parent.empty()           ? parent
                                     : root->name() == p.parent ? root
                                                                : root->FindDescendant(p.parent);
        engine::SceneObject& node = engine.CreateObject(std::string(p.bone), under);
        node.SetLocalPosition(p.local);
        if (p.parent.empty()) root = &node;
    }
    return *root;
}

}  // namespace data
