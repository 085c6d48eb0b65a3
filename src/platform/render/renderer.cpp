#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/internal/animation_system.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/internal/canvas_pass.h"
#include "platform/render/internal/gl.h"
#include "platform/render/internal/gl_objects.h"
#include "platform/render/internal/particle_pass.h"
#include "platform/render/internal/shape_pass.h"
#include "platform/render/light.h"
#include "platform/render/model_pictures.h"
#include "platform/render/png_writer.h"
#include "platform/render/scene_draw.h"
#include "platform/sdk/mediation_sdk.h"

namespace engine {
namespace {
constexpr float kSceneScale = 0.7f;  // of the picture's size, for the 3D view
}  // namespace

// The frame's passes in the order they draw: the canvas's backdrop, the 3D view (shapes with
// their shadows, then particles), the rest of the canvas and the ads on top.
struct Renderer::Impl {
    ShapePass shapes;
    ParticlePass sprites;
    CanvasPass canvas;
    PictureTextures pictures;
    OffscreenPicture target;
    // The 3D view alone, drawn smaller and stretched onto the picture: in software rendering the
    // pixels are a large part of the cost, and soft round shapes lose little; the canvas stays
    // sharp on top.
    OffscreenPicture scene;
    std::vector<DrawItem> shapeItems;
    std::vector<ParticleItem> particleItems;
    std::vector<CanvasItem> canvasItems;
    std::vector<LightItem> lights;
    DrawCounts counts;  // this frame

    ~Impl() {
        for (auto& [name, p] : pictures) glDeleteTextures(1, &p.texture);
    }

    // Each model picture not drawn yet (or registered again) is drawn into its texture once: the
    // model's shapes at full detail, lit by the clear day, on a clear background.
    void MakePictures(Engine& engine) {
        for (const auto& [name, model] : ModelPictures::Get(engine).all()) {
            PictureTexture& p = pictures[name];
            if (p.serial == model.serial) continue;
            p.serial = model.serial;
            if (!p.texture) glGenTextures(1, &p.texture);
            p.width = model.width;
            p.height = model.height;
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            GLuint frame = 0, depth = 0;
            glGenFramebuffers(1, &frame);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, p.width, p.height);
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                glViewport(0, 0, p.width, p.height);
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LESS);
                // Straight alpha: the parts are opaque, so the clear background is all that is see-through.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                shapes.DrawModel(model.shapes, PictureViewProjection(model.shapes, p.width, p.height));
                glDisable(GL_DEPTH_TEST);
            } else {
                Log::Error("Renderer: the picture " + name + " cannot be drawn off screen");
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(1, &depth);
            glDeleteFramebuffers(1, &frame);
            // Shown smaller than drawn: the smaller levels keep its edges smooth.
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the whole of Impl to delete it, and the type is complete
// only in this file.
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version()) + ")";
        return false;
    }
#endif
    Impl& r = *impl_;
    return r.shapes.Init(error) && r.sprites.Init(error) && r.canvas.Init(error);
}

void Renderer::Draw(Engine& engine, ScreenSize pixels) {
    Impl& r = *impl_;
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // The models' bones are drawn: the animators write their poses from now on.
    if (AnimationSystem* animation = engine.GetSystem<AnimationSystem>()) animation->ReadPoses();
    r.MakePictures(engine);
    r.target.Ensure(pixels);
    r.counts = {};
    glBindFramebuffer(GL_FRAMEBUFFER, r.target.frame);
    glViewport(0, 0, pixels.width, pixels.height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual; the picture's alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const Camera* camera = Camera::Main(engine);
    const glm::vec4 sky = camera ? camera->background : glm::vec4(0.05f, 0.05f, 0.06f, 1.0f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);

    r.canvasItems.clear();
    ArtLibrary* art = engine.GetSystem<ArtLibrary>();
    CollectCanvas(engine, r.canvasItems, art ? art->backdrop() : std::function<bool(const SceneObject&)>());
    CollectAds(MediationSdk::Get(engine), engine.screen(), r.canvasItems);
    // The 3D view is drawn smaller only where nothing is under it (a backdrop needs the full
    // picture); stretched over the whole picture, it leaves nothing there to clear.
    const bool backdrop =
        std::any_of(r.canvasItems.begin(), r.canvasItems.end(), [](const CanvasItem& c) { return c.backdrop; });
    const bool smaller = camera && !backdrop && kSceneScale < 1.0f;
    if (!smaller) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    r.canvas.Draw(r.canvasItems, r.pictures, engine.screen(), pixels, stats_.frames, true, r.counts);

    r.shapeItems.clear();
    r.particleItems.clear();
    if (camera) {
        CollectScene(engine, r.shapeItems);
        CollectParticles(engine, r.particleItems);
        const ScreenSize scene =
            !smaller ? pixels
                     : ScreenSize{std::max(1, static_cast<int>(std::lround(pixels.width * kSceneScale))),
                                  std::max(1, static_cast<int>(std::lround(pixels.height * kSceneScale)))};
        const bool scaled = scene.width != pixels.width || scene.height != pixels.height;
        if (scaled) {
            r.scene.Ensure(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, r.scene.frame);
            glViewport(0, 0, scene.width, scene.height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
        static const LightSettings kClearDay;
        const Lighting* lighting = camera->object().GetComponent<Lighting>();
        CollectLights(engine, camera->object().position(), ShapePass::kMaxLights, r.lights);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        ShapeView view;
        view.viewProj = viewProj;
        view.eye = camera->object().position();
        view.up = camera->object().rotation() * glm::vec3(0, 1, 0);
        view.sky = glm::vec3(sky);
        view.lighting = lighting ? lighting->settings : kClearDay;
        view.pixelsPerRadian =
            static_cast<float>(scene.height) * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        r.shapes.Draw(r.shapeItems, r.lights, view, r.sprites, r.counts);
        r.sprites.DrawParticles(r.particleItems, viewProj, camera->object().rotation(), r.counts);
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, r.scene.frame);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.target.frame);
            glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, pixels.width, pixels.height, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, r.target.frame);
            glViewport(0, 0, pixels.width, pixels.height);
            ++r.counts.drawCalls;
        }
    }

    glDisable(GL_DEPTH_TEST);
    r.canvas.Draw(r.canvasItems, r.pictures, engine.screen(), pixels, stats_.frames, false, r.counts);
    glBindVertexArray(0);

    stats_.shapes = r.shapeItems.size();
    stats_.particles = r.particleItems.size();
    stats_.canvasItems = r.canvasItems.size();
    stats_.drawCalls = r.counts.drawCalls;
    stats_.triangles = r.counts.triangles;
    ++stats_.frames;
}

void Renderer::Present() {
    Impl& r = *impl_;
    if (!r.target.frame) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target.frame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, r.target.size.width, r.target.size.height, 0, 0, r.target.size.width, r.target.size.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& r = *impl_;
    if (!r.target.frame) return false;
    width = r.target.size.width;
    height = r.target.size.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.target.frame);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FlipRows(rgba, width, height);  // the device gives the bottom row first
    return true;
}

// Finds the engine's hook or adds one, so callers need not care who asks first.
RenderHook& RenderHook::Of(Engine& engine) {
    if (RenderHook* h = engine.GetSystem<RenderHook>()) return *h;
    return engine.AddSystem<RenderHook>();
}

// The renderer is not owned: it has to live until Detach or another Attach. Both functions may be
// empty.
void RenderHook::Attach(Renderer* renderer, std::function<ScreenSize()> pixels, std::function<void()> present) {
    renderer_ = renderer;
    pixels_ = std::move(pixels);
    present_ = std::move(present);
}

// Makes Render do nothing from here on, so call it before the renderer goes away.
void RenderHook::Detach() {
    renderer_ = nullptr;
    pixels_ = {};
    present_ = {};
}

// Without a renderer, as in a headless run, this does nothing.
void RenderHook::Render(Engine& engine) {
    if (!renderer_) return;
    // Without a pixel function the canvas's own size is used, which makes one layout unit one
    // device pixel.
    renderer_->Draw(engine, pixels_ ? pixels_() : engine.screen());
    if (present_) present_();
}

}  // namespace engine
