#include "battle/rig_helper.h"

#include "platform/core/scene_object.h"

void RigHelper::ApplyRig(engine::SceneObject&, engine::SceneObject*, bool) {}

engine::SceneObject* RigHelper::FindBone(engine::SceneObject*, std::string_view) { return nullptr; }

engine::SceneObject* RigHelper::FindChildBone(engine::SceneObject*, std::string_view) { return nullptr; }
