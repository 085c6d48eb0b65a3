/*
 * Reads bone names through object references that can be empty, so each lookup tests the reference
 * before it touches the object.
 */
#include "data/skinned_mesh.h"

#include "platform/core/scene_object.h"

std::vector<std::string> SkinnedMesh::BoneNames() const {
    std::vector<std::string> names;
    names.reserve(bones.size());
    // An empty reference still adds an empty name, so names[i] keeps matching bones[i].
    for (const engine::ObjectRef& bone : bones) names.push_back(bone ? bone->name() : std::string());
    return names;
}

engine::SceneObject* SkinnedMesh::BoneNamed(std::string_view name) const {
    for (const engine::ObjectRef& bone : bones)
        if (engine::SceneObject* b = bone.get(); b && b->name() == name) return b;
    return nullptr;
}

void SkinnedMesh::Describe(nlohmann::json& out) const {
    out["bones"] = BoneNames();
    engine::SceneObject* root = rootBone.get();
    out["rootBone"] = root ? nlohmann::json(root->name()) : nlohmann::json(nullptr);
    out["parts"] = parts.size();
}
