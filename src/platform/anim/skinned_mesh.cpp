/*
 * Answers name queries on a mesh's bone list by reading the objects behind its references, so a
 * renamed bone is found under its new name at once.
 */
#include "platform/anim/skinned_mesh.h"

#include "platform/core/scene_object.h"

namespace engine {

std::vector<std::string> SkinnedMesh::BoneNames() const {
    std::vector<std::string> names;
    names.reserve(bones.size());
    // A gone bone still adds an entry, so index i here matches index i in bones.
    for (const ObjectRef& bone : bones) names.push_back(bone ? bone->name() : std::string());
    return names;
}

SceneObject* SkinnedMesh::BoneNamed(std::string_view name) const {
    for (const ObjectRef& bone : bones)
        if (SceneObject* b = bone.get(); b && b->name() == name) return b;
    return nullptr;
}

void SkinnedMesh::Describe(nlohmann::json& out) const {
    out["bones"] = BoneNames();
    SceneObject* root = rootBone.get();
    out["rootBone"] = root ? nlohmann::json(root->name()) : nlohmann::json(nullptr);
    out["parts"] = parts.size();
}

}  // namespace engine
