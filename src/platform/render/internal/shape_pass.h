#pragma once
// The 3D shapes. They are drawn instanced: each instance brings its own model and normal
// matrices, colour and light switch, so a crowd costs a handful of draws. The light is worked out
// per corner, not per pixel: the figures are smooth rounded shapes, and in software rendering the
// pixels are the cost. The light itself is shared with the small round parts, which work it out
// per pixel (shaders/light.glsl).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/internal/gl_objects.h"
#include "platform/render/internal/meshes.h"
#include "platform/render/internal/particle_pass.h"
#include "platform/render/light.h"
#include "platform/render/scene_draw.h"

namespace engine {

// Where the shapes are seen from and in what light.
struct ShapeView {
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};  // the camera's
    glm::vec3 sky{0.0f};             // the fog's colour
    LightSettings lighting;
    float pixelsPerRadian = 1.0f;  // of view, to tell how large a shape stands on screen
};

class ShapePass {
public:
    static constexpr size_t kMaxLights = 8;  // as many as the shape shader takes
    static constexpr size_t kShapes = 5;     // meshes: box, sphere, cylinder, cone, quad

    ShapePass() = default;
    ShapePass(const ShapePass&) = delete;
    ShapePass& operator=(const ShapePass&) = delete;
    ~ShapePass();

    bool Init(std::string& error);
    // Opaque shapes by mesh, one draw per mesh; the shadows (through `sprites`); then the
    // see-through ones from far to near without writing depth, one by one.
    void Draw(const std::vector<DrawItem>& shapes, const std::vector<LightItem>& lights, const ShapeView& view,
              ParticlePass& sprites, DrawCounts& counts);
    // A model at full detail for its picture, lit by a clear day.
    void DrawModel(const std::vector<DrawItem>& model, const glm::mat4& viewProj);

private:
    struct Mesh {
        GLuint vao = 0;  // the corners alone: a shape drawn by itself takes its instance as constants
        GLuint vbo = 0;
        GLuint ebo = 0;
        GLsizei count = 0;  // indices
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        float unlit;
    };
    // A bucket's instances in its own stretch of the one instance buffer, behind a vertex array
    // pointed at that stretch once: a draw then costs a few calls, not a dozen re-pointed
    // attributes (no base instance in WebGL 2). The stretches grow when a bucket outgrows its
    // own, and only then are the arrays pointed again.
    struct Batch {
        GLuint vao = 0;
        size_t first = 0;     // [Units: instances into the buffer]
        size_t capacity = 0;  // [Units: instances]
    };
    // What the light uniforms were last set to, so only what changed is sent again.
    struct LightValues {
        glm::mat4 viewProj{0.0f};
        glm::vec3 keyDir{0.0f}, key{0.0f}, skyFill{0.0f}, groundFill{0.0f}, rim{0.0f}, eye{0.0f}, fog{0.0f},
            fogRange{0.0f};
        int lights = -1;
        std::array<glm::vec4, kMaxLights> lightPos{};
        std::array<glm::vec3, kMaxLights> lightColor{};
    };
    // A program's uniforms, looked up once, and their values.
    struct Uniforms {
        GLint viewProj = -1, keyDir = -1, key = -1, skyFill = -1, groundFill = -1, rim = -1, eye = -1, fog = -1,
              fogRange = -1, lights = -1, lightPos = -1, lightColor = -1, up = -1, twoSided = -1;
        bool found = false;
        bool set = false;  // `last` holds what the program has
        LightValues last;
    };

    static void Upload(Mesh& m, const std::vector<MeshVertex>& triangles);
    void PointBatch(const Batch& batch, const Mesh& corners, bool indexed) const;
    void Layout();
    void DrawOne(const Mesh& m, const Instance& instance) const;
    Uniforms& UniformsOf(GLuint program);
    void SetLighting(GLuint program, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& sky,
                     const LightSettings& lighting, const std::vector<LightItem>& lights);
    void SetTwoSided(bool twoSided);

    GLuint meshProgram = 0, ballProgram = 0;
    Uniforms meshUniforms, ballUniforms;
    int twoSided = -1;  // as last set on the mesh program
    Mesh ballCard;      // the four corners of a ball's card
    Batch ballBatch;
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;  // every bucket's stretch, as the buffer takes them
    std::vector<Instance> balls;
    std::array<Mesh, kShapes * kMeshDetails> meshes{};  // by shape, then by detail
    // By mesh, then mirrored or not: a mirrored shape winds the other way round.
    std::array<Batch, kShapes * kMeshDetails * 2> batches{};
    std::array<std::vector<Instance>, kShapes * kMeshDetails * 2> buckets;
    std::vector<std::pair<const DrawItem*, size_t>> clear;    // the see-through ones and their buckets
    std::vector<ParticleItem> shadows;                        // flat on the ground, drawn as soft particles
    std::vector<std::pair<glm::vec3, glm::vec3>> shadowAxes;  // each shadow's two radii, world
};

}  // namespace engine
