#pragma once
// Small builders shared by the scene layouts and the art: one mesh part on a named bone, and a
// mesh drawn at an object itself.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/anim/skinned_mesh.h"
#include "platform/core/scene_object.h"

namespace scenes {

// The engine's mesh types, which every scene layout and the art write by the dozen.
using engine::MeshPart;
using engine::MeshShape;
using engine::SkinnedMesh;

inline MeshPart Part(std::string_view bone, MeshShape shape, glm::vec3 size, glm::vec3 offset, glm::vec4 color,
                     glm::vec3 rotation = glm::vec3(0.0f)) {
    MeshPart p;
    p.bone = std::string(bone);
    p.shape = shape;
    p.size = size;
    p.offset = offset;
    p.rotation = rotation;
    p.color = color;
    return p;
}

// A mesh drawn at the object itself: its only bone is the object.
inline SkinnedMesh& AddMesh(engine::SceneObject& o) {
    SkinnedMesh& mesh = o.AddComponent<SkinnedMesh>();
    mesh.bones = {engine::ObjectRef(o)};
    mesh.rootBone = engine::ObjectRef(o);
    return mesh;
}

}  // namespace scenes
