#pragma once
// Pictures of models for the canvas: the game hands over a model's shapes once, under a name a
// sprite's `picture` gives, and the renderer draws it off screen into a texture with a clear
// background the first time it draws a frame (seen three-quarter on, from the front right and a
// little above), then draws that texture wherever a sprite names it. Headless nobody draws, and
// the sprite's own shape stands in.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/scene_draw.h"

namespace engine {

class Engine;

struct ModelPicture {
    std::vector<DrawItem> shapes;  // in the model's own space: x across, y up, z forward
    int width = 512;               // of the texture [Units: pixels]
    int height = 256;
    uint64_t serial = 0;  // changes on every registration, so a new model is drawn again
};

class ModelPictures {
public:
    static ModelPictures& Get(Engine& engine);

    void Register(std::string name, std::vector<DrawItem> shapes, int width = 512, int height = 256);
    const ModelPicture* Find(std::string_view name) const;
    const std::map<std::string, ModelPicture, std::less<>>& all() const { return pictures_; }

private:
    std::map<std::string, ModelPicture, std::less<>> pictures_;
    uint64_t serial_ = 0;
};

// The view a picture is drawn with: the orthographic projection times the view that shows all of
// `shapes` from the three-quarter angle, fitted into `width` x `height` with a margin.
glm::mat4 PictureViewProjection(const std::vector<DrawItem>& shapes, int width, int height);

}  // namespace engine
