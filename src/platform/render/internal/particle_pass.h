#pragma once
// Soft round sprites: the particles facing the camera, and the shapes' shadows lying flat on the
// ground; one buffer, at most two draws a pass.
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/render/internal/gl_objects.h"
#include "platform/render/scene_draw.h"

namespace engine {

class ParticlePass {
public:
    ParticlePass() = default;
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;
    ~ParticlePass();

    bool Init(std::string& error);
    // Each shadow spans its two radii (world) along the ground.
    void DrawShadows(const std::vector<ParticleItem>& shadows, const std::vector<std::pair<glm::vec3, glm::vec3>>& axes,
                     const glm::mat4& viewProj, DrawCounts& counts);
    void DrawParticles(const std::vector<ParticleItem>& particles, const glm::mat4& viewProj,
                       const glm::quat& cameraRotation, DrawCounts& counts);

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 corner;
        glm::vec4 color;
    };
    void DrawSprites(const glm::mat4& viewProj, size_t from, size_t to, DrawCounts& counts);
    void Quads(const glm::vec3& at, const glm::vec3& right, const glm::vec3& up, const glm::vec4& color);
    void Upload();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint viewProj_ = -1;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
