// The battle's answer to hits, drawn by the window build's renderer: a hit flashes the zombie and
// raises its damage, a kill leaves a burst and a falling body while the zombie itself is gone at
// once, a shell's blast burns bright and shakes the camera. Each picture is kept under the test
// output folder for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
#include "game_view.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"
#include "platform/render/png_writer.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/text.h"

namespace {

using glm::vec2;
using glm::vec3;

// Runs the whole game in Level_1, sets off one event, steps frames, then checks scene objects,
// pool counts and sometimes pixels. SetUp brings each test to a fresh level through the automation
// driver and keeps its manager in manager_. The helpers share picture_: Capture refills it and
// Pixel reads it, so a look at the screen takes Frames, then Capture, then Pixel. Objects are
// found by name and type, which ties these tests to names such as "Number", "Corpse_Butcher",
// "ExplodeFX" and "Rocket".
class Feedback : public GameView {
protected:
    void SetUp() override {
        GameView::SetUp();
        // A skip or a failed assertion in the base only leaves the base's SetUp, so this one must
        // stop itself; driver_ would still be null on either path.
        if (IsSkipped() || HasFatalFailure()) return;
        // The order matters: the home scene has to be up before Level_1 is asked for, and Level_1
        // has to be up before its manager is fetched below.
        for (const char* line :
             {R"({"cmd":"until","scene":"MainHome","timeout":10})", R"({"cmd":"load","scene":"Level_1"})",
              R"({"cmd":"until","scene":"Level_1","timeout":5})", R"({"cmd":"frames","count":3})"})
            ASSERT_NE(driver_->HandleLine(line).find("\"ok\":true"), std::string::npos) << line;
        engine::MediationSdk::Get(engine()).HideBanner();
        manager_ = battle::InGameManager::Recorded();
        ASSERT_NE(manager_, nullptr);
        manager_->listWave.clear();  // the level's own waves stay out of the pictures
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) program_->Frame();
    }

    // Kept under the test output folder by name: these are the pictures to look at.
    void Capture(const std::string& name) {
        // A failed assertion here leaves Capture, not the test that called it, which goes on with
        // whatever picture_ holds.
        ASSERT_TRUE(view_->Capture(picture_));
        const std::filesystem::path out = std::filesystem::path(ROADHOLD_TEST_OUTPUT) / ("feedback_" + name + ".png");
        std::filesystem::create_directories(out.parent_path());
        std::string error;
        ASSERT_TRUE(engine::WritePng(out.string(), picture_.width, picture_.height, picture_.rgba, error)) << error;
    }

    vec3 Pixel(const vec3& world) const {
        // Projects with the camera as it stands now but reads picture_ as last captured. Bytes are
        // scaled to 0..1 and alpha is dropped, so the three channels of pure white add up to 3.
        const vec3 s = engine::Camera::Main(engine())->WorldToScreenPoint(world);
        return vec3(picture_.At({s.x, s.y})) / 255.0f;
    }

    battle::ZombieController* Zombie(const char* kind, vec3 at) {
        // Taken from the "Zombies" pool, the one whose count the kill test reads. "Police" becomes
        // the template Prefabs/Zombie/Zombie_Police.
        engine::SceneObject* z = engine::Pools::Get(engine()).Spawn(
            "Zombies", engine::Template{std::string("Prefabs/Zombie/Zombie_") + kind}, at,
            engine::EulerToQuat({0, 180, 0}));
        return z ? z->GetComponent<battle::ZombieController>() : nullptr;
    }

    size_t LiveParticles() {
        size_t n = 0;
        for (engine::ParticleEffect* fx : engine().FindObjectsOfType<engine::ParticleEffect>())
            n += fx->particles().size();
        return n;
    }

    int ActiveNamed(const std::string& prefix) {
        int n = 0;
        engine().ForEachObject([&](engine::SceneObject& o) {
            // rfind with position 0 can match only at the start, so "Corpse_" counts bodies of any
            // kind. Inactive objects, or those under an inactive parent, are left out.
            if (o.activeInHierarchy() && o.name().rfind(prefix, 0) == 0) ++n;
        });
        return n;
    }

    battle::InGameManager* manager_ = nullptr;
    app::Picture picture_;
};

TEST_F(Feedback, AHitFlashesTheZombieAndRaisesItsDamage) {
    battle::ZombieController* z = Zombie("Police", {0.0f, 0.0f, -3.0f});
    ASSERT_NE(z, nullptr);
    Frames(2);
    // Far above the 37 and 41 dealt below, so the zombie outlives both hits and its position can
    // still be read.
    z->hp = 1000.0f;
    z->TakeDame(37.0f);
    Frames(1);
    Capture("hit");
    // The dark blue uniform shows white for a moment.
    const vec3 chest = Pixel(z->object().position() + vec3(0.0f, 1.45f, -0.3f));
    // The sum runs from 0 to 3, so 2.4 asks for an average of 0.8 per channel.
    EXPECT_GT(chest.r + chest.g + chest.b, 2.4f) << chest.r << " " << chest.g << " " << chest.b;
    bool shown = false;
    for (engine::Text* t : engine().FindObjectsOfType<engine::Text>()) shown = shown || t->text == "37";
    EXPECT_TRUE(shown) << "no damage number";
    // Each source has its colour, over a dark outline: the gun's white, the cannon's orange.
    auto number = [&](const char* text) -> const engine::Text* {
        // The object's name is checked too, so another text that happens to read the same is not
        // taken for a damage number.
        for (engine::Text* t : engine().FindObjectsOfType<engine::Text>())
            if (t->text == text && t->object().name() == "Number") return t;
        return nullptr;
    };
    ASSERT_NE(number("37"), nullptr);
    // Blue is the channel that tells white from orange: above 0.9 here, below 0.3 for the cannon,
    // while red is high in both.
    EXPECT_GT(number("37")->color.b, 0.9f);
    z->TakeDame(41.0f, battle::HitSource::Cannon);
    Frames(1);
    ASSERT_NE(number("41"), nullptr);
    EXPECT_GT(number("41")->color.r, 0.9f);
    EXPECT_LT(number("41")->color.b, 0.3f);
    EXPECT_GT(number("41")->fontSize, number("37")->fontSize) << "a blast's number reads bigger";
    EXPECT_LT(number("41")->outline.r, 0.2f);
    EXPECT_GT(number("41")->outline.a, 0.5f);
    EXPECT_GT(number("41")->outlineWidth, 0.0f);
    Frames(30);
    const vec3 after = Pixel(z->object().position() + vec3(0.0f, 1.45f, -0.3f));
    EXPECT_LT(after.r + after.g + after.b, 1.5f) << "the flash fades";
}

TEST_F(Feedback, AKillLeavesABurstAndAFallingBodyWhileTheZombieLeavesAtOnce) {
    battle::ZombieController* z = Zombie("Butcher", {0.5f, 0.0f, -3.0f});
    ASSERT_NE(z, nullptr);
    Frames(2);
    // Read right before the hit with no frame in between, so the drop by one must happen inside
    // TakeDame itself.
    const size_t before = engine::Pools::Get(engine()).SpawnedCount("Zombies");
    z->TakeDame(1e6f);
    EXPECT_EQ(engine::Pools::Get(engine()).SpawnedCount("Zombies"), before - 1)
        << "the rules' zombie is gone the same frame";
    // Long enough for the burst and the body to show, short enough that neither has faded.
    Frames(8);
    Capture("kill");
    EXPECT_EQ(ActiveNamed("Corpse_Butcher"), 1);
    EXPECT_GT(LiveParticles(), 10u);
    Frames(120);  // fallen, faded and back in the pool
    EXPECT_EQ(ActiveNamed("Corpse_"), 0);
}

TEST_F(Feedback, AShellBlastBurnsBrightAndShakesTheCamera) {
    // Eight zombies in a row at z 6, with x running from -3 to 4.
    for (int i = 0; i < 8; ++i) ASSERT_NE(Zombie("Farmer", {-3.0f + static_cast<float>(i), 0.0f, 6.0f}), nullptr);
    engine::SceneObject* camera = engine().FindByName("Main Camera");
    ASSERT_NE(camera, nullptr);
    // Taken before the cannon starts, as the spot both later distances are measured from.
    const vec3 rest = camera->position();
    ASSERT_TRUE(manager_->StartActiveCanon());
    bool blast = false;
    // Stops at the first frame with an active burst, so the frames counted after the loop start
    // from the blast and not from the order to fire.
    for (int i = 0; i < 600 && !blast; ++i) {
        Frames(1);
        engine().ForEachObject(
            [&](engine::SceneObject& o) { blast = blast || (o.name() == "ExplodeFX" && o.activeInHierarchy()); });
    }
    ASSERT_TRUE(blast) << "no shell burst in ten seconds";
    Frames(6);
    EXPECT_GT(glm::distance(camera->position(), rest), 1e-3f) << "the camera holds still";
    Capture("blast");
    // Somewhere on screen the fire is near white-yellow.
    int hot = 0;
    // One pixel in sixteen is looked at: 135 by 240 samples at 540x960. The blue limit keeps plain
    // white from counting as fire.
    for (int y = 0; y < picture_.height; y += 4)
        for (int x = 0; x < picture_.width; x += 4) {
            const glm::u8vec4 c = picture_.At({static_cast<float>(x), static_cast<float>(y)});
            if (c.r > 240 && c.g > 170 && c.b < 170) ++hot;
        }
    EXPECT_GT(hot, 20);
    Frames(120);
    EXPECT_LT(glm::distance(camera->position(), rest), 0.05f) << "the shake settles";
}

// The plane is in the picture while it releases its rockets, and each rocket starts under its
// wings, not out of the empty sky.
TEST_F(Feedback, AirStrikeRocketsLeaveThePlaneInView) {
    engine::SceneObject* plane = engine().FindByName("AirCraft");
    ASSERT_NE(plane, nullptr);
    ASSERT_TRUE(manager_->StartActiveAirCraft());
    int rockets = 0;
    for (int i = 0; i < 300 && rockets < 3; ++i) {
        // A launch is noticed by the pool's count growing over a single frame, so the count has to
        // be read before that frame runs.
        const size_t before = engine::Pools::Get(engine()).SpawnedCount("Bullets");
        Frames(1);
        if (engine::Pools::Get(engine()).SpawnedCount("Bullets") <= before) continue;
        ++rockets;
        engine::SceneObject* rocket = nullptr;
        engine().ForEachObject([&](engine::SceneObject& o) {
            // Earlier rockets may still be flying; being within 1 of the plane's z picks out the
            // one just released.
            if (o.name() == "Rocket" && o.activeInHierarchy() &&
                glm::distance(o.position().z, plane->position().z) < 1.0f)
                rocket = &o;
        });
        ASSERT_NE(rocket, nullptr);
        EXPECT_LT(std::abs(rocket->position().x - plane->position().x), 4.6f) << "beyond the wing tips";
        EXPECT_LT(std::abs(rocket->position().y - plane->position().y), 1.5f);
        const vec3 s = engine::Camera::Main(engine())->WorldToScreenPoint(plane->position());
        // A point behind the camera can also project to a plausible x and y, so depth is checked
        // as well.
        EXPECT_GT(s.z, 0.0f);
        EXPECT_GT(s.y, 0.0f);
        EXPECT_LT(s.y, 900.0f) << "the plane is above the picture as it fires";
        if (rockets == 3) Capture("air_strike");
    }
    EXPECT_EQ(rockets, 3);
}

// Both cannons, wheels and all, stand inside the picture on a 9:16 and a 9:19.5 phone.
TEST_F(Feedback, BothCannonsStayInViewOnTallScreens) {
    for (engine::ScreenSize screen : {engine::ScreenSize{540, 960}, engine::ScreenSize{480, 1040}}) {
        engine().SetScreen(screen);
        // The camera gets a frame to answer the new screen shape before anything is projected
        // through it.
        Frames(1);
        for (const char* name : {"Canon1", "Canon2"}) {
            engine::SceneObject* canon = engine().FindByName(name);
            ASSERT_NE(canon, nullptr);
            for (float side : {-1.0f, 1.0f}) {
                // The wheels are taken as 0.7 to each side of the cannon and 0.5 up; only their x
                // is checked, since a narrow screen cuts off the sides.
                const vec3 wheel = engine::Camera::Main(engine())->WorldToScreenPoint(canon->position() +
                                                                                      vec3(side * 0.7f, 0.5f, 0.0f));
                EXPECT_GT(wheel.x, 0.0f) << name << " at " << screen.width << "x" << screen.height;
                EXPECT_LT(wheel.x, static_cast<float>(screen.width))
                    << name << " at " << screen.width << "x" << screen.height;
            }
        }
    }
}

}  // namespace
