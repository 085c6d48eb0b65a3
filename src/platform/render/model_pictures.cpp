#include "platform/render/model_pictures.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace engine {
namespace {

// From the front right and a little above: the side of a gun and a glimpse of its top and muzzle.
constexpr float kTurnDegrees = 35.0f;
constexpr float kRiseDegrees = 20.0f;
constexpr float kMargin = 0.06f;  // of each side, kept clear

}  // namespace

ModelPictures& ModelPictures::Get(Engine& engine) {
    return engine.State<ModelPictures>();
}

void ModelPictures::Register(std::string name, std::vector<DrawItem> shapes, int width, int height) {
    ModelPicture& p = pictures_[std::move(name)];
    p.shapes = std::move(shapes);
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    p.serial = ++serial_;
}

const ModelPicture* ModelPictures::Find(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

glm::mat4 PictureViewProjection(const std::vector<DrawItem>& shapes, int width, int height) {
    // Seen from the model's side, its front (+z) to the right, turned a little to the front and raised.
    const float turn = glm::radians(kTurnDegrees), rise = glm::radians(kRiseDegrees);
    const glm::vec3 from{-std::cos(turn) * std::cos(rise), std::sin(rise), std::sin(turn) * std::cos(rise)};
    const glm::mat4 view = glm::lookAt(from * 10.0f, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    // The corners of every unit shape's box, seen from there.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const DrawItem& d : shapes) {
        if (d.shadow) continue;
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const glm::vec3 p = glm::vec3(view * d.world * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) return glm::mat4(1.0f);
    const glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
    glm::vec2 half = (glm::vec2(hi) - glm::vec2(lo)) * 0.5f / (1.0f - 2.0f * kMargin);
    half = glm::max(half, glm::vec2(1e-4f));
    // The texture's own shape: widen whichever side is short.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    if (half.x / half.y < aspect)
        half.x = half.y * aspect;
    else
        half.y = half.x / aspect;
    // Looking down -z in view space: near and far as distances in front of the eye.
    const glm::mat4 projection = glm::ortho(centre.x - half.x, centre.x + half.x, centre.y - half.y, centre.y + half.y,
                                            -hi.z - 1.0f, -lo.z + 1.0f);
    return projection * view;
}

}  // namespace engine
