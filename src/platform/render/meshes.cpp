/*
 * Builds the unit shapes as plain triangle lists, three vertices per triangle with no index
 * buffer. BuildPrimitiveMesh turns the detail level into ring and segment counts, and Build picks
 * the generator for the shape. The solids fit a box of side 1 centred on the origin, so a
 * transform alone can size and place them. Triangles wind counter-clockwise seen from outside,
 * which back-face culling relies on.
 */
#include "platform/render/internal/meshes.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// A sphere costs 2 * segments * (rings - 1) triangles: 396 with these counts, then 100, 36 and 20
// for the coarser levels.
constexpr int kSegments = 18;
constexpr int kRings = 12;
constexpr int kCoarseSegments = 10;
constexpr int kCoarseRings = 6;
constexpr int kTinySegments = 6;
constexpr int kTinyRings = 4;
constexpr int kMicroSegments = 5;
constexpr int kMicroRings = 3;

// One normal for all three corners gives flat shading. It is not worked out from the winding, so
// the caller has to keep the two in agreement.
void Tri(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// The corners must run in order round the edge: the square is cut along a-c, and any other order
// would fold it.
void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    Tri(out, a, b, c, n);
    Tri(out, a, c, d, n);
}

std::vector<MeshVertex> Box() {
    std::vector<MeshVertex> out;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            // Taking the next two axes in cyclic order is what keeps u x v on +axis: for axis 1
            // they are z and x, and z x x is y.
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            // u x v points along +axis; swap for the negative face so every face winds outward.
            if (sign > 0)
                Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
            else
                Quad(out, c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    }
    return out;
}

// A point on the sphere of radius 1: ring 0 is the top pole and ring `rings` the bottom one. The
// minus on z makes segments run counter-clockwise seen from above; without it every triangle built
// from these points would turn inside out.
glm::vec3 SpherePoint(int ring, int seg, int rings, int segments) {
    const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return {std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi)};
}

// Points of the radius 1 sphere serve as they are for smooth normals, and halved for positions.
std::vector<MeshVertex> Sphere(int rings, int segments) {
    std::vector<MeshVertex> out;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = SpherePoint(r, s, rings, segments), b = SpherePoint(r + 1, s, rings, segments);
            const glm::vec3 c = SpherePoint(r + 1, s + 1, rings, segments), d = SpherePoint(r, s + 1, rings, segments);
            // At the poles one of each pair of triangles has no area: leave it out.
            if (r != rings - 1)
                for (const glm::vec3& p : {a, b, c}) out.push_back({p * 0.5f, p});
            if (r != 0)
                for (const glm::vec3& p : {a, c, d}) out.push_back({p * 0.5f, p});
        }
    }
    return out;
}

glm::vec3 Rim(int seg, float y, int segments) {
    const float phi = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return {0.5f * std::cos(phi), y, -0.5f * std::sin(phi)};
}

// Each segment adds four triangles to a cylinder (two for the side, one for each cap) and two to a
// cone, which has no top cap.
std::vector<MeshVertex> Cylinder(bool cone, int segments) {
    std::vector<MeshVertex> out;
    const glm::vec3 top(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int s = 0; s < segments; ++s) {
        const glm::vec3 a = Rim(s, -0.5f, segments), b = Rim(s + 1, -0.5f, segments);
        const glm::vec3 na = glm::normalize(glm::vec3(a.x, cone ? 0.5f : 0.0f, a.z));
        const glm::vec3 nb = glm::normalize(glm::vec3(b.x, cone ? 0.5f : 0.0f, b.z));
        if (cone) {
            out.push_back({a, na});
            out.push_back({b, nb});
            // All segments meet at the tip, but each gives it the normal midway between its own
            // two rim normals, as no single normal would suit every side.
            out.push_back({top, glm::normalize(na + nb)});
        } else {
            const glm::vec3 c = Rim(s + 1, 0.5f, segments), d = Rim(s, 0.5f, segments);
            out.push_back({a, na});
            out.push_back({b, nb});
            out.push_back({c, nb});
            out.push_back({a, na});
            out.push_back({c, nb});
            out.push_back({d, na});
            Tri(out, top, d, c, {0, 1, 0});
        }
        // b comes before a here, the reverse of the side, because this cap is seen from below.
        Tri(out, bottom, b, a, {0, -1, 0});
    }
    return out;
}

std::vector<MeshVertex> Flat() {
    std::vector<MeshVertex> out;
    Quad(out, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
    return out;
}

std::vector<MeshVertex> Build(Primitive shape, int rings, int segments) {
    switch (shape) {
        case Primitive::Box:
            return Box();
        case Primitive::Sphere:
            return Sphere(rings, segments);
        case Primitive::Cylinder:
        // A capsule gets the flat-capped cylinder; no rounded ends are made here.
        case Primitive::Capsule:
            return Cylinder(false, segments);
        case Primitive::Cone:
            return Cylinder(true, segments);
        case Primitive::Quad:
            return Flat();
    }
    // Reached only by a value outside the cases above, which gives an empty mesh.
    return {};
}

}  // namespace

std::vector<MeshVertex> BuildPrimitiveMesh(Primitive shape, MeshDetail detail) {
    switch (detail) {
        case MeshDetail::Coarse:
            return Build(shape, kCoarseRings, kCoarseSegments);
        case MeshDetail::Tiny:
            return Build(shape, kTinyRings, kTinySegments);
        case MeshDetail::Micro:
            return Build(shape, kMicroRings, kMicroSegments);
        default:
            return Build(shape, kRings, kSegments);
    }
}

}  // namespace engine
