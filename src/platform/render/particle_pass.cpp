/*
 * Draws ground shadows and particles as coloured squares through one shader program and one vertex
 * buffer. Both draw calls follow the same path: refill vertices_ through Quads, send it with
 * Upload, then draw vertex ranges with DrawSprites. Since they share that storage, each call must
 * finish its drawing before the next one refills it. Init has to succeed first, and the caller
 * sets up the depth test and the usual alpha blending.
 */
#include "platform/render/internal/particle_pass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "render_shaders.h"

namespace engine {

ParticlePass::~ParticlePass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

bool ParticlePass::Init(std::string& error) {
    program_ = LinkProgram(Glsl(shaders::kParticleVertex), Glsl(shaders::kParticleFragment), error);
    if (!program_) return false;
    viewProj_ = glGetUniformLocation(program_, "uViewProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the buffer bound while each attribute is set, so both are bound
    // before the pointers. Upload later refills the same buffer object, so this layout stays
    // valid.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

// Soft round sprites in one buffer: `right` and `up` span each one's square.
void ParticlePass::DrawSprites(const glm::mat4& viewProj, size_t from, size_t to, DrawCounts& counts) {
    // The range counts vertices, not sprites. An empty one returns early so that it does not add
    // to the draw calls.
    if (from == to) return;
    glUseProgram(program_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
    ++counts.drawCalls;
    counts.triangles += (to - from) / 3;
}

// Adds one square as two triangles, six vertices. The corners run from -1 to 1, so `right` and
// `up` are half its width and height, and the corner itself goes along as attribute 1.
void ParticlePass::Quads(const glm::vec3& at, const glm::vec3& right, const glm::vec3& up, const glm::vec4& color) {
    const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) vertices_.push_back({at + right * c.x + up * c.y, c, color});
}

void ParticlePass::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
}

// Shadows lie just above the ground, darken what is under them and never hide each other.
void ParticlePass::DrawShadows(const std::vector<ParticleItem>& shadows,
                               const std::vector<std::pair<glm::vec3, glm::vec3>>& axes, const glm::mat4& viewProj,
                               DrawCounts& counts) {
    // `axes` runs parallel to `shadows` and needs an entry for each. Its vectors span the full
    // width, hence the halving, and the small lift keeps the squares from flickering against the
    // ground.
    if (shadows.empty()) return;
    vertices_.clear();
    for (size_t i = 0; i < shadows.size(); ++i)
        Quads(shadows[i].position + glm::vec3(0.0f, 0.02f, 0.0f), axes[i].first * 0.5f, axes[i].second * 0.5f,
              shadows[i].color);
    Upload();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    DrawSprites(viewProj, 0, vertices_.size(), counts);
    // Depth writes must come back on: glClear obeys this mask too, so a later depth clear would do
    // nothing.
    glDepthMask(GL_TRUE);
}

// Smoke and drops first, then fire and flashes adding their light on top.
void ParticlePass::DrawParticles(const std::vector<ParticleItem>& particles, const glm::mat4& viewProj,
                                 const glm::quat& cameraRotation, DrawCounts& counts) {
    if (particles.empty()) return;
    // The camera's own right and up axes turn each square to face the view.
    const glm::vec3 right = cameraRotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = cameraRotation * glm::vec3(0, 1, 0);
    vertices_.clear();
    for (bool additive : {false, true})
        for (const ParticleItem& p : particles)
            if (p.additive == additive) Quads(p.position, right * (p.size * 0.5f), up * (p.size * 0.5f), p.color);
    // The list was walked twice, blended particles first, so this is the vertex where the additive
    // ones begin. With three particles, one of them additive, vertices 0 to 11 are blended and 12
    // to 17 additive.
    const size_t blended = 6 * static_cast<size_t>(std::count_if(particles.begin(), particles.end(),
                                                                 [](const ParticleItem& p) { return !p.additive; }));
    Upload();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    DrawSprites(viewProj, 0, blended, counts);
    // Colour is added to what is there, while the zero and one factors leave the target's alpha
    // untouched.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    DrawSprites(viewProj, blended, vertices_.size(), counts);
    // Back to the blending the renderer set for the frame, which the canvas drawn afterwards
    // depends on.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
