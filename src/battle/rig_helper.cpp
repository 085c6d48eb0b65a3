/*
 * Moves a model's skinned meshes onto another skeleton by matching bone names. ApplyRig gathers
 * the meshes and looks up each old bone's name through FindBone, which tests the skeleton's root
 * itself and hands the children to the recursive FindChildBone. The old references supply the
 * names, so they are read before being replaced.
 */
#include "battle/rig_helper.h"

#include <string>
#include <vector>

#include "platform/anim/skinned_mesh.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

// With a null `parent` each lookup fails and the meshes end with empty bone lists, so pass a real
// skeleton.
void RigHelper::ApplyRig(engine::SceneObject& applyingObject, engine::SceneObject* parent, bool applyRootBone) {
    std::vector<engine::SkinnedMesh*> meshes = applyingObject.GetComponents<engine::SkinnedMesh>();
    if (meshes.empty()) applyingObject.GetComponentsInChildren<engine::SkinnedMesh>(meshes, true);
    if (meshes.empty()) {
        engine::Log::Info("There's no skinned mesh renderer, we can't really continue");
        return;
    }
    for (engine::SkinnedMesh* mesh : meshes) {
        std::vector<engine::ObjectRef> rebound;
        rebound.reserve(mesh->bones.size());
        // A bone the skeleton lacks is left out; the content names only bones that exist.
        for (const engine::ObjectRef& bone : mesh->bones) {
            if (!bone) continue;
            if (engine::SceneObject* found = FindBone(parent, bone->name())) rebound.emplace_back(found);
        }
        mesh->bones = std::move(rebound);
        if (applyRootBone) {
            engine::SceneObject* oldRoot = mesh->rootBone.get();
            // An unset root bone, or one whose name the skeleton lacks, ends up empty rather than
            // still pointing into the old skeleton.
            mesh->rootBone.Reset(oldRoot ? FindBone(parent, oldRoot->name()) : nullptr);
        }
    }
}

engine::SceneObject* RigHelper::FindBone(engine::SceneObject* rParent, std::string_view rBoneName) {
    if (!rParent) return nullptr;
    if (rParent->name() == rBoneName) return rParent;
    for (engine::SceneObject* child : rParent->children())
        if (engine::SceneObject* found = FindChildBone(child, rBoneName)) return found;
    return nullptr;
}

// A node is tested before its children, and one child's branch is finished before the next, so the
// first of several equal names wins. Only the text up to the first colon is dropped: "a:b:Hand"
// answers to "b:Hand" but not to "Hand".
engine::SceneObject* RigHelper::FindChildBone(engine::SceneObject* rParent, std::string_view rBoneName) {
    if (!rParent) return nullptr;
    const std::string& name = rParent->name();
    if (name == rBoneName) return rParent;
    // A name-spaced node ("prefix:Bone") answers to the plain bone name.
    if (size_t colon = name.find(':');
        colon != std::string::npos && std::string_view(name).substr(colon + 1) == rBoneName)
        return rParent;
    for (engine::SceneObject* child : rParent->children())
        if (engine::SceneObject* found = FindChildBone(child, rBoneName)) return found;
    return nullptr;
}
