#include "platform/render/meshes.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 20;

void Tri(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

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
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            // u x v points along +axis; swap for the negative face so every face winds outward.
            if (sign > 0) Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
            else Quad(out, c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    }
    return out;
}

glm::vec3 SpherePoint(int ring, int seg, int rings) {
    const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(kSegments);
    return {std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi)};
}

std::vector<MeshVertex> Sphere() {
    std::vector<MeshVertex> out;
    const int rings = 12;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const glm::vec3 a = SpherePoint(r, s, rings), b = SpherePoint(r + 1, s, rings);
            const glm::vec3 c = SpherePoint(r + 1, s + 1, rings), d = SpherePoint(r, s + 1, rings);
            for (const glm::vec3& p : {a, b, c}) out.push_back({p * 0.5f, p});
            for (const glm::vec3& p : {a, c, d}) out.push_back({p * 0.5f, p});
        }
    }
    return out;
}

glm::vec3 Rim(int seg, float y) {
    const float phi = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(kSegments);
    return {0.5f * std::cos(phi), y, -0.5f * std::sin(phi)};
}

std::vector<MeshVertex> Cylinder(bool cone) {
    std::vector<MeshVertex> out;
    const glm::vec3 top(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int s = 0; s < kSegments; ++s) {
        const glm::vec3 a = Rim(s, -0.5f), b = Rim(s + 1, -0.5f);
        const glm::vec3 na = glm::normalize(glm::vec3(a.x, cone ? 0.5f : 0.0f, a.z));
        const glm::vec3 nb = glm::normalize(glm::vec3(b.x, cone ? 0.5f : 0.0f, b.z));
        if (cone) {
            out.push_back({a, na});
            out.push_back({b, nb});
            out.push_back({top, glm::normalize(na + nb)});
        } else {
            const glm::vec3 c = Rim(s + 1, 0.5f), d = Rim(s, 0.5f);
            out.push_back({a, na});
            out.push_back({b, nb});
            out.push_back({c, nb});
            out.push_back({a, na});
            out.push_back({c, nb});
            out.push_back({d, na});
            Tri(out, top, d, c, {0, 1, 0});
        }
        Tri(out, bottom, b, a, {0, -1, 0});
    }
    return out;
}

std::vector<MeshVertex> Flat() {
    std::vector<MeshVertex> out;
    Quad(out, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
    return out;
}

}  // namespace

std::vector<MeshVertex> BuildPrimitiveMesh(Primitive shape) {
    switch (shape) {
        case Primitive::Box: return Box();
        case Primitive::Sphere: return Sphere();
        case Primitive::Cylinder:
        case Primitive::Capsule: return Cylinder(false);
        case Primitive::Cone: return Cylinder(true);
        case Primitive::Quad: return Flat();
    }
    return {};
}

}  // namespace engine
