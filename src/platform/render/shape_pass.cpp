#include "platform/render/internal/shape_pass.h"

#include <algorithm>
#include <bit>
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
    for (Batch& b : batches) glGenVertexArrays(1, &b.vao);
    glGenVertexArrays(1, &ballBatch.vao);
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

// The corners' attributes as `corners` has them, and the instance attributes from the batch's
// stretch of the instance buffer.
void ShapePass::PointBatch(const Batch& batch, const Mesh& corners, bool indexed) const {
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, corners.vbo);
    if (indexed) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, corners.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    } else {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = batch.first * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
    attribute(6, 4, offsetof(Instance, color));
    attribute(7, 1, offsetof(Instance, unlit));
    glBindVertexArray(0);
}

// Gives every bucket (and the balls) a stretch at least as long as this frame needs, with room
// to grow, and points their arrays again; nothing happens while every bucket still fits.
void ShapePass::Layout() {
    auto fits = [](const Batch& b, size_t n) { return n <= b.capacity; };
    bool fit = fits(ballBatch, balls.size());
    for (size_t b = 0; fit && b < batches.size(); ++b) fit = fits(batches[b], buckets[b].size());
    if (fit) return;
    auto grow = [](Batch& b, size_t n) {
        if (n > b.capacity) b.capacity = std::max<size_t>(16, std::bit_ceil(n + n / 2));
    };
    size_t first = 0;
    for (size_t b = 0; b < batches.size(); ++b) {
        grow(batches[b], buckets[b].size());
        batches[b].first = first;
        first += batches[b].capacity;
        PointBatch(batches[b], meshes[b / 2], true);
    }
    grow(ballBatch, balls.size());
    ballBatch.first = first;
    PointBatch(ballBatch, ballCard, false);
    instances.resize(first + ballBatch.capacity);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), nullptr,
                 GL_DYNAMIC_DRAW);
}

ShapePass::~ShapePass() {
    for (Mesh& m : meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (Batch& b : batches) glDeleteVertexArrays(1, &b.vao);
    glDeleteVertexArrays(1, &ballBatch.vao);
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

// One shape by itself: its instance attributes are off in the mesh's own vertex array, so the
// shader reads them as constants set here.
void ShapePass::DrawOne(const Mesh& m, const Instance& instance) const {
    glBindVertexArray(m.vao);
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(2 + c, glm::value_ptr(instance.model[static_cast<int>(c)]));
    glVertexAttrib4fv(6, glm::value_ptr(instance.color));
    glVertexAttrib1f(7, instance.unlit);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
}

ShapePass::Uniforms& ShapePass::UniformsOf(GLuint program) {
    Uniforms& u = program == ballProgram ? ballUniforms : meshUniforms;
    if (u.found) return u;
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    u.viewProj = at("uViewProj");
    u.keyDir = at("uKeyDir");
    u.key = at("uKey");
    u.skyFill = at("uSkyFill");
    u.groundFill = at("uGroundFill");
    u.rim = at("uRim");
    u.eye = at("uEye");
    u.fog = at("uFog");
    u.fogRange = at("uFogRange");
    u.lights = at("uLights");
    u.lightPos = at("uLightPos");
    u.lightColor = at("uLightColor");
    u.up = at("uUp");
    u.twoSided = at("uTwoSided");
    u.found = true;
    return u;
}

void ShapePass::SetTwoSided(bool on) {
    if (twoSided == (on ? 1 : 0)) return;
    twoSided = on ? 1 : 0;
    glUniform1i(meshUniforms.twoSided, twoSided);
}

void ShapePass::SetLighting(GLuint program, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& sky,
                            const LightSettings& lighting, const std::vector<LightItem>& lights) {
    LightValues now;
    now.viewProj = viewProj;
    now.keyDir = glm::normalize(lighting.keyDirection);
    now.key = lighting.key;
    now.skyFill = lighting.skyFill;
    now.groundFill = lighting.groundFill;
    now.rim = lighting.rim;
    now.eye = eye;
    now.fog = sky;
    now.fogRange = {lighting.fogStart, std::max(lighting.fogLength, 1e-3f), lighting.fogMax};
    now.lights = static_cast<int>(std::min(lights.size(), kMaxLights));
    for (size_t i = 0; i < static_cast<size_t>(now.lights); ++i) {
        now.lightPos[i] = glm::vec4(lights[i].position, std::max(lights[i].range, 1e-3f));
        now.lightColor[i] = lights[i].color;
    }
    Uniforms& u = UniformsOf(program);
    glUseProgram(program);
    LightValues& last = u.last;
    const bool all = !u.set;
    u.set = true;
    auto vec3 = [&](GLint at, glm::vec3& was, const glm::vec3& is) {
        if (!all && was == is) return;
        was = is;
        glUniform3fv(at, 1, glm::value_ptr(is));
    };
    if (all || last.viewProj != now.viewProj) {
        last.viewProj = now.viewProj;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(now.viewProj));
    }
    vec3(u.keyDir, last.keyDir, now.keyDir);
    vec3(u.key, last.key, now.key);
    vec3(u.skyFill, last.skyFill, now.skyFill);
    vec3(u.groundFill, last.groundFill, now.groundFill);
    vec3(u.rim, last.rim, now.rim);
    vec3(u.eye, last.eye, now.eye);
    vec3(u.fog, last.fog, now.fog);
    vec3(u.fogRange, last.fogRange, now.fogRange);
    if (all || last.lights != now.lights) {
        last.lights = now.lights;
        glUniform1i(u.lights, now.lights);
    }
    if (all || last.lightPos != now.lightPos) {
        last.lightPos = now.lightPos;
        glUniform4fv(u.lightPos, kMaxLights, glm::value_ptr(now.lightPos[0]));
    }
    if (all || last.lightColor != now.lightColor) {
        last.lightColor = now.lightColor;
        glUniform3fv(u.lightColor, kMaxLights, glm::value_ptr(now.lightColor[0]));
    }
}

void ShapePass::Draw(const std::vector<DrawItem>& shapes, const std::vector<LightItem>& lights, const ShapeView& view,
                     ParticlePass& sprites, DrawCounts& counts) {
    const glm::mat4& viewProj = view.viewProj;
    const glm::vec3& eye = view.eye;
    const float pixelsPerRadian = view.pixelsPerRadian;
    SetLighting(ballProgram, viewProj, eye, view.sky, view.lighting, lights);
    glUniform3fv(ballUniforms.up, 1, glm::value_ptr(view.up));
    SetLighting(meshProgram, viewProj, eye, view.sky, view.lighting, lights);
    twoSided = -1;
    SetTwoSided(false);

    // Opaque ones by mesh, one draw per mesh; then the see-through ones from far to near
    // without writing depth, one by one.
    for (auto& b : buckets) b.clear();
    balls.clear();
    clear.clear();
    // Shapes wholly outside the view are left out before they reach the device: the software
    // rasteriser shades every corner of a draw, seen or not. Planes point inward.
    std::array<glm::vec4, 6> planes;
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
        planes[static_cast<size_t>(2 * i)] = t[3] + t[i];
        planes[static_cast<size_t>(2 * i + 1)] = t[3] - t[i];
    }
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    auto bucketOf = [&](const DrawItem& item, float determinant) {
        const glm::vec3 at(item.world[3]);
        const glm::vec3 x(item.world[0]), y(item.world[1]), z(item.world[2]);
        const float radius = 0.5f * std::sqrt(std::max({glm::dot(x, x), glm::dot(y, y), glm::dot(z, z)}));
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
        return (MeshIndex(item.shape) * kMeshDetails + detail) * 2 + (determinant < 0.0f ? 1 : 0);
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
        const float determinant = glm::determinant(glm::mat3(item.world));
        if (std::abs(determinant) < 1e-12f) continue;
        const size_t bucket = bucketOf(item, determinant);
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

    auto meshOf = [&](size_t bucket) -> const Mesh& { return meshes[bucket / 2]; };
    // The shapes are closed, so faces turned away are never seen; a flat square shows both sides.
    // The state is set only when it changes: each call is a round trip in the browser.
    int culled = -1;  // 0 both sides, 1 clockwise faces out, 2 counter-clockwise; -1 unknown
    auto cull = [&](size_t bucket) {
        const bool flat = bucket / 2 / kMeshDetails == MeshIndex(Primitive::Quad);
        SetTwoSided(flat);
        // The projection flips z (the world is left-handed), so outward faces wind clockwise
        // on screen; a mirrored shape turns that back.
        const int wanted = flat ? 0 : bucket % 2 ? 2 : 1;
        if (wanted == culled) return;
        if (wanted == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            if (culled <= 0) glEnable(GL_CULL_FACE);
            glFrontFace(wanted == 2 ? GL_CCW : GL_CW);
        }
        culled = wanted;
    };
    // Every stretch in one upload; each draw then only picks its bucket's array.
    Layout();
    for (size_t b = 0; b < buckets.size(); ++b)
        std::copy(buckets[b].begin(), buckets[b].end(), instances.begin() + static_cast<ptrdiff_t>(batches[b].first));
    std::copy(balls.begin(), balls.end(), instances.begin() + static_cast<ptrdiff_t>(ballBatch.first));
    // Up to the end of the last stretch in use, into the buffer the layout sized.
    size_t used = balls.empty() ? 0 : ballBatch.first + balls.size();
    for (size_t b = 0; b < buckets.size(); ++b)
        if (!buckets[b].empty()) used = std::max(used, batches[b].first + buckets[b].size());
    if (used > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(used * sizeof(Instance)), instances.data());
    }
    for (size_t b = 0; b < buckets.size(); ++b) {
        if (buckets[b].empty()) continue;
        const Mesh& mesh = meshOf(b);
        glBindVertexArray(batches[b].vao);
        cull(b);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(buckets[b].size()));
        ++counts.drawCalls;
        counts.triangles += static_cast<size_t>(mesh.count / 3) * buckets[b].size();
    }
    if (!balls.empty()) {
        glUseProgram(ballProgram);
        glBindVertexArray(ballBatch.vao);
        glDisable(GL_CULL_FACE);
        culled = 0;
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(balls.size()));
        ++counts.drawCalls;
        counts.triangles += 2 * balls.size();
    }
    sprites.DrawShadows(shadows, shadowAxes, viewProj, counts);
    culled = -1;
    glUseProgram(meshProgram);
    glDepthMask(GL_FALSE);
    for (const auto& [item, bucket] : clear) {
        const Mesh& mesh = meshOf(bucket);
        cull(bucket);
        DrawOne(mesh, instanceOf(*item));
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
    twoSided = -1;
    SetTwoSided(false);
    glDisable(GL_CULL_FACE);
    for (const DrawItem& item : model) {
        if (item.shadow || item.color.a <= 0.0f) continue;
        DrawOne(meshes[MeshIndex(item.shape) * kMeshDetails],
                {item.world, glm::vec4(glm::vec3(item.color), 1.0f), item.unlit ? 1.0f : 0.0f});
    }
}

}  // namespace engine
