#pragma once
// Triangle lists of the unit primitives (see Primitive), each vertex a position and a normal.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/visual.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Counter-clockwise seen from outside. Capsule builds as a cylinder (the draw list splits it).
// Fewer facets for shapes a few pixels across, where the full round would be wasted work.
enum class MeshDetail { Full, Coarse, Tiny, Micro };
inline constexpr int kMeshDetails = 4;
std::vector<MeshVertex> BuildPrimitiveMesh(Primitive shape, MeshDetail detail = MeshDetail::Full);

}  // namespace engine
