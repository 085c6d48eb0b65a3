// The battle camera on screens from 3:4 to 9:21: the road fills the screen from just under the
// top row of the HUD down to the support buttons, and a zombie at the line in front of the gunner
// stands at least 60 CSS px tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "headless_game.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "scenes/level_scene.h"

namespace {

constexpr float kZombieHeight = 1.8f;  // the smallest kind, standing

struct Framing {
    float horizon;      // where the sky begins over the road's far end [0..1 of the height, from the bottom]
    float spawnZombie;  // a zombie's height at the spawn line [0..1 of the height]
    float lineZombie;   // at the line in front of the gunner
    float gunnerFeet;   // [0..1 of the height, from the bottom]
    float hudBottom;    // the lowest edge of the HUD's top row
    float buttonsTop;   // the highest edge of the support buttons
};

Framing Measure(int width, int height) {
    Framing f{};
    apptest::HeadlessGame game(width, height);
    if (!game.ok() || !game.Scene("MainHome")) return f;
    engine::Engine& e = game.engine();
    e.LoadScene("Level_1");
    game.Run(1);
    engine::Camera* camera = nullptr;
    for (engine::Camera* c : e.FindObjectsOfType<engine::Camera>())
        if (c->object().tag() == "MainCamera") camera = c;
    EXPECT_NE(camera, nullptr);
    if (!camera) return f;
    const float h = static_cast<float>(height);
    auto y = [&](glm::vec3 p) { return camera->WorldToScreenPoint(p).y / h; };
    // The top of the wall across the road's far end, where the sky begins.
    f.horizon = y({0.0f, 3.0f, scenes::kRoadFarZ + 3.5f});
    f.spawnZombie = y({0.0f, kZombieHeight, scenes::kSpawnLineZ}) - y({0.0f, 0.0f, scenes::kSpawnLineZ});
    f.lineZombie = y({0.0f, kZombieHeight, scenes::kDestinationZ}) - y({0.0f, 0.0f, scenes::kDestinationZ});
    f.gunnerFeet = y(scenes::kGunnerPosition);
    f.hudBottom = 1.0f;
    f.buttonsTop = 0.0f;
    if (engine::SceneObject* top = e.FindByName("TopGroup"))
        for (const engine::SceneObject* child : top->children())
            if (const auto* rt = child->GetComponent<engine::RectTransform>(); rt && child->activeInHierarchy())
                f.hudBottom = std::min(f.hudBottom, rt->screenRect().min.y / h);
    for (const char* name : {"bCanon", "bAirCraft"})
        if (engine::SceneObject* b = e.FindByName(name))
            f.buttonsTop = std::max(f.buttonsTop, b->GetComponent<engine::RectTransform>()->screenRect().max().y / h);
    return f;
}

}  // namespace

TEST(BattleCamera, FramesTheRoadOnEveryPhoneShape) {
    struct Shape {
        const char* name;
        int width, height;
        float pixelRatio;
    };
    const Shape shapes[] = {{"3:4", 768, 1024, 1},       {"9:16", 1080, 1920, 3}, {"9:19.5", 1170, 2532, 3},
                            {"9:19.5 css", 390, 844, 1}, {"9:20", 412, 915, 1},   {"9:21", 360, 840, 1}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const Framing f = Measure(s.width, s.height);
        std::printf(
            "%-10s sky from %.3f, HUD from %.3f; zombie at the spawn line %.3f, at the line %.3f (%.0f CSS px); "
            "feet %.3f, buttons to %.3f\n",
            s.name, f.horizon, f.hudBottom, f.spawnZombie, f.lineZombie,
            f.lineZombie * static_cast<float>(s.height) / s.pixelRatio, f.gunnerFeet, f.buttonsTop);
        // The sky begins just under the HUD's top row: no empty band of sky between them.
        EXPECT_LE(f.horizon, f.hudBottom);
        EXPECT_GE(f.horizon, f.hudBottom - 0.03f);
        // The gunner stands clear above the support buttons, low on the screen.
        EXPECT_GT(f.gunnerFeet, f.buttonsTop);
        EXPECT_LT(f.gunnerFeet, f.buttonsTop + 0.08f);
        // Zombies big enough to aim at: 60 CSS px at the line, and the far ones readable.
        EXPECT_GE(f.lineZombie * static_cast<float>(s.height) / s.pixelRatio, 60.0f);
        EXPECT_GE(f.spawnZombie, 0.04f);
    }
}
