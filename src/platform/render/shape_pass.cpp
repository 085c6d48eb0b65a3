#include "platform/render/internal/shape_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "render_shaders.h"

namespace engine {
namespace {

// Shapes smaller than these on screen take the coarse and the tiny mesh. [Units: device pixels, radius]
constexpr float kCoarseBelowPixels = 45.0f;
constexpr float kTinyBelowPixels = 13.0f;
constexpr float kMicroBelowPixels = 4.0f;
// Details smaller than this (a far zombie's eyes, its buttons) are left out: each would still
// cost a whole mesh's corners for less than a pixel.
constexpr float kDropBelowPixels = 1.0f;
constexpr size_t kDropped = ~size_t{0};
// Balls drawn at this detail or finer on screen become flat cards lit per pixel (see shaders/ball_vertex.glsl).
constexpr size_t kBallDetail = 2;

constexpr std::array<Primitive, ShapePass::kShapes> kDrawn = {Primitive::Box, Primitive::Sphere, Primitive::Cylinder,
                                                              Primitive::Cone, Primitive::Quad};

size_t MeshIndex(Primitive p) {
    switch (p) {
        case Primitive::Box:
            return 0;
        case Primitive::Sphere:
            return 1;
        case Primitive::Cylinder:
        case Primitive::Capsule:
            return 2;
        case Primitive::Cone:
            return 3;
        case Primitive::Quad:
            return 4;
    }
    return 0;
}

}  // namespace

bool ShapePass::Init(std::string& error) {
    meshProgram = LinkProgram(Glsl(shaders::kLight, shaders::kInstance, shaders::kMeshVertex),
                              Glsl(shaders::kMeshFragment), error);
    if (!meshProgram) return false;
    ballProgram = LinkProgram(Glsl(shaders::kLight, shaders::kInstance, shaders::kBallVertex),
                              Glsl(shaders::kLight, shaders::kBallFragment), error);
    if (!ballProgram) return false;
    for (size_t i = 0; i < kDrawn.size(); ++i)
        for (int d = 0; d < kMeshDetails; ++d)
            Upload(meshes[i * kMeshDetails + static_cast<size_t>(d)],
                   BuildPrimitiveMesh(kDrawn[i], static_cast<MeshDetail>(d)));
    glGenBuffers(1, &instanceVbo);
    const float card[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &ballCard.vao);
    glGenBuffers(1, &ballCard.vbo);
    glBindVertexArray(ballCard.vao);
    glBindBuffer(GL_ARRAY_BUFFER, ballCard.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(card), card, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    glBindVertexArray(0);
    return true;
}

ShapePass::~ShapePass() {
    for (Mesh& m : meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &ballCard.vbo);
    glDeleteVertexArrays(1, &ballCard.vao);
    glDeleteProgram(meshProgram);
    glDeleteProgram(ballProgram);
}

// Shared corners are stored once, so the vertex stage runs once per corner, not per triangle.
void ShapePass::Upload(Mesh& m, const std::vector<MeshVertex>& triangles) {
    std::vector<MeshVertex> vertices;
    std::vector<GLushort> indices;
    std::map<std::array<float, 6>, GLushort> seen;
    for (const MeshVertex& v : triangles) {
        const std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
        auto [it, added] = seen.emplace(key, static_cast<GLushort>(vertices.size()));
        if (added) vertices.push_back(v);
        indices.push_back(it->second);
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    m.count = static_cast<GLsizei>(indices.size());
}

// Points a mesh's instance attributes at `first` in the instance buffer (no base instance
// before OpenGL 4.2).
void ShapePass::PointInstances(const Mesh& m, size_t first) const {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = first * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
    attribute(6, 4, offsetof(Instance, color));
    attribute(7, 1, offsetof(Instance, unlit));
}

void ShapePass::SetLighting(GLuint program, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& sky,
                            const LightSettings& lighting, const std::vector<LightItem>& lights) const {
    glUseProgram(program);
    glUniformMatrix4fv(U(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(U(program, "uKeyDir"), 1, glm::value_ptr(glm::normalize(lighting.keyDirection)));
    glUniform3fv(U(program, "uKey"), 1, glm::value_ptr(lighting.key));
    glUniform3fv(U(program, "uSkyFill"), 1, glm::value_ptr(lighting.skyFill));
    glUniform3fv(U(program, "uGroundFill"), 1, glm::value_ptr(lighting.groundFill));
    glUniform3fv(U(program, "uRim"), 1, glm::value_ptr(lighting.rim));
    glUniform3fv(U(program, "uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(U(program, "uFog"), 1, glm::value_ptr(sky));
    glUniform3f(U(program, "uFogRange"), lighting.fogStart, std::max(lighting.fogLength, 1e-3f), lighting.fogMax);
    std::array<glm::vec4, kMaxLights> lightPos{};
    std::array<glm::vec3, kMaxLights> lightColor{};
    for (size_t i = 0; i < lights.size(); ++i) {
        lightPos[i] = glm::vec4(lights[i].position, std::max(lights[i].range, 1e-3f));
        lightColor[i] = lights[i].color;
    }
    glUniform1i(U(program, "uLights"), static_cast<GLint>(lights.size()));
    glUniform4fv(U(program, "uLightPos"), kMaxLights, glm::value_ptr(lightPos[0]));
    glUniform3fv(U(program, "uLightColor"), kMaxLights, glm::value_ptr(lightColor[0]));
}

void ShapePass::Draw(const std::vector<DrawItem>& shapes, const std::vector<LightItem>& lights, const ShapeView& view,
                     ParticlePass& sprites, DrawCounts& counts) {
    const glm::mat4& viewProj = view.viewProj;
    const glm::vec3& eye = view.eye;
    const float pixelsPerRadian = view.pixelsPerRadian;
    SetLighting(ballProgram, viewProj, eye, view.sky, view.lighting, lights);
    glUniform3fv(U(ballProgram, "uUp"), 1, glm::value_ptr(view.up));
    SetLighting(meshProgram, viewProj, eye, view.sky, view.lighting, lights);
    glUniform1i(U(meshProgram, "uTwoSided"), 0);

    // Opaque ones by mesh, one draw per mesh; then the see-through ones from far to near
    // without writing depth, one by one.
    for (auto& b : buckets) b.clear();
    balls.clear();
    std::vector<std::pair<const DrawItem*, size_t>> clear;
    // Shapes wholly outside the view are left out before they reach the device: the software
    // rasteriser shades every corner of a draw, seen or not. Planes point inward.
    std::array<glm::vec4, 6> planes;
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
        planes[static_cast<size_t>(2 * i)] = t[3] + t[i];
        planes[static_cast<size_t>(2 * i + 1)] = t[3] - t[i];
    }
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    auto bucketOf = [&](const DrawItem& item, const glm::mat3& m3) {
        const glm::vec3 at(item.world[3]);
        const float radius =
            0.5f * std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                             glm::length(glm::vec3(item.world[2]))});
        // A unit box's corner lies sqrt(3)/2 from its centre, the farthest of any unit shape.
        const float bound = radius * 1.7321f;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), at) + p.w < -bound) return kDropped;
        const float distance = std::max(glm::distance(at, eye), 1e-3f);
        const float onScreen = radius / distance * pixelsPerRadian;
        if (onScreen < kDropBelowPixels) return kDropped;
        const size_t detail = onScreen < kMicroBelowPixels    ? 3
                              : onScreen < kTinyBelowPixels   ? 2
                              : onScreen < kCoarseBelowPixels ? 1
                                                              : 0;
        return (MeshIndex(item.shape) * kMeshDetails + detail) * 2 + (glm::determinant(m3) < 0.0f ? 1 : 0);
    };
    auto instanceOf = [](const DrawItem& item) { return Instance{item.world, item.color, item.unlit ? 1.0f : 0.0f}; };
    shadows.clear();
    shadowAxes.clear();
    for (const DrawItem& item : shapes) {
        if (item.color.a <= 0.0f) continue;
        if (item.shadow) {
            shadows.push_back({glm::vec3(item.world[3]), 0.0f, item.color, false});
            shadows.back().size = 1.0f;  // the radii come from the axes below
            shadowAxes.emplace_back(glm::vec3(item.world[0]), glm::vec3(item.world[2]));
            continue;
        }
        const glm::mat3 m3(item.world);
        if (std::abs(glm::determinant(m3)) < 1e-12f) continue;
        const size_t bucket = bucketOf(item, m3);
        if (bucket == kDropped) continue;
        if (item.color.a < 1.0f)
            clear.emplace_back(&item, bucket);
        else if (item.shape == Primitive::Sphere && bucket / 2 % kMeshDetails >= kBallDetail)
            balls.push_back(instanceOf(item));
        else
            buckets[bucket].push_back(instanceOf(item));
    }
    std::sort(clear.begin(), clear.end(), [&](const auto& a, const auto& b) {
        return glm::distance(glm::vec3(a.first->world[3]), eye) > glm::distance(glm::vec3(b.first->world[3]), eye);
    });
    instances.clear();
    for (const auto& b : buckets) instances.insert(instances.end(), b.begin(), b.end());
    const size_t firstBall = instances.size();
    instances.insert(instances.end(), balls.begin(), balls.end());
    const size_t firstClear = instances.size();
    for (const auto& [item, bucket] : clear) instances.push_back(instanceOf(*item));
    if (instances.empty()) {
        sprites.DrawShadows(shadows, shadowAxes, viewProj, counts);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);

    auto meshOf = [&](size_t bucket) -> const Mesh& { return meshes[bucket / 2]; };
    // The shapes are closed, so faces turned away are never seen; a flat square shows both sides.
    auto cull = [&](size_t bucket) {
        const bool flat = bucket / 2 / kMeshDetails == MeshIndex(Primitive::Quad);
        glUniform1i(U(meshProgram, "uTwoSided"), flat ? 1 : 0);
        if (flat) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        // The projection flips z (the world is left-handed), so outward faces wind clockwise
        // on screen; a mirrored shape turns that back.
        glFrontFace(bucket % 2 ? GL_CCW : GL_CW);
    };
    size_t first = 0;
    for (size_t b = 0; b < buckets.size(); ++b) {
        if (buckets[b].empty()) continue;
        const Mesh& mesh = meshOf(b);
        PointInstances(mesh, first);
        cull(b);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(buckets[b].size()));
        ++counts.drawCalls;
        counts.triangles += static_cast<size_t>(mesh.count / 3) * buckets[b].size();
        first += buckets[b].size();
    }
    if (!balls.empty()) {
        glUseProgram(ballProgram);
        PointInstances(ballCard, firstBall);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(balls.size()));
        ++counts.drawCalls;
        counts.triangles += 2 * balls.size();
        glUseProgram(meshProgram);
    }
    sprites.DrawShadows(shadows, shadowAxes, viewProj, counts);
    glUseProgram(meshProgram);
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < clear.size(); ++i) {
        const Mesh& mesh = meshOf(clear[i].second);
        PointInstances(mesh, firstClear + i);
        cull(clear[i].second);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, 1);
        ++counts.drawCalls;
        counts.triangles += static_cast<size_t>(mesh.count / 3);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// A model at full detail, one draw per shape, both sides (its winding under this view is
// not the scene camera's); drawn once per picture, so plainness beats speed here.
void ShapePass::DrawModel(const std::vector<DrawItem>& model, const glm::mat4& viewProj) {
    static const LightSettings kClearDay;
    LightSettings light = kClearDay;
    light.fogMax = 0.0f;
    // A little brighter than the road's day: dark metal must read on a dark card.
    light.key *= 1.35f;
    light.skyFill *= 1.25f;
    // The eye on the near plane, for the rim and the facing sides.
    const glm::vec3 eye = glm::vec3(glm::inverse(viewProj) * glm::vec4(0, 0, -1, 1));
    SetLighting(meshProgram, viewProj, eye, glm::vec3(0.0f), light, {});
    glUniform1i(U(meshProgram, "uTwoSided"), 0);
    glDisable(GL_CULL_FACE);
    instances.clear();
    std::vector<const Mesh*> drawn;
    for (const DrawItem& item : model) {
        if (item.shadow || item.color.a <= 0.0f) continue;
        instances.push_back({item.world, glm::vec4(glm::vec3(item.color), 1.0f), item.unlit ? 1.0f : 0.0f});
        drawn.push_back(&meshes[MeshIndex(item.shape) * kMeshDetails]);
    }
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    for (size_t i = 0; i < drawn.size(); ++i) {
        PointInstances(*drawn[i], i);
        glDrawElementsInstanced(GL_TRIANGLES, drawn[i]->count, GL_UNSIGNED_SHORT, nullptr, 1);
    }
}

}  // namespace engine
