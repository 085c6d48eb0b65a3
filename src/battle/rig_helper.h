#pragma once
// Binds separately authored models (skins, guns) to one skeleton: every skinned mesh of the model
// is re-pointed at the skeleton's bones of the same names. Class-wide operations only.
#include <string_view>

namespace engine {
class SceneObject;
}

class RigHelper {
public:
    RigHelper() = delete;

    // Re-binds every skinned mesh of `applyingObject` (its own, else those of its descendants) to
    // the skeleton under `parent`; with `applyRootBone` the meshes' root bones too.
    static void ApplyRig(engine::SceneObject& applyingObject, engine::SceneObject* parent, bool applyRootBone);

    // Depth-first search from `rParent`, which itself must carry the exact name; null when absent.
    static engine::SceneObject* FindBone(engine::SceneObject* rParent, std::string_view rBoneName);
    // The recursive step: also accepts a "prefix:Bone" node for the plain bone name.
    static engine::SceneObject* FindChildBone(engine::SceneObject* rParent, std::string_view rBoneName);
};
