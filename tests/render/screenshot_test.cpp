// Pictures of the real game, drawn by the window build's renderer, checked where named widgets
// and objects must show: each sample lies inside a widget's screen rectangle or at the screen
// point of an object's bone, and must have that thing's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/program.h"
#include "app/window_front.h"
#include "battle/zombie_controller.h"
#include "game_view.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/internal/text_cache.h"
#include "platform/render/model_pictures.h"
#include "platform/render/png_writer.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "screens/toast_manager.h"

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

class Screens : public GameView {
protected:
    void Run(const std::string& line) {
        const std::string reply = driver_->HandleLine(line);
        ASSERT_NE(reply.find("\"ok\":true"), std::string::npos) << line << " -> " << reply;
    }

    // Home with the daily popup out of the way.
    void GoHome() {
        Run(R"({"cmd":"until","scene":"MainHome","timeout":10})");
        Run(R"({"cmd":"frames","count":5})");
        driver_->HandleLine(R"({"cmd":"press","button":"UIDailyLogin.PressButtonCloseDailyLogin"})");
        Run(R"({"cmd":"wait","seconds":0.5})");
    }

    void Capture() {
        ASSERT_TRUE(view_->Capture(picture_));
        ASSERT_EQ(picture_.width, 540);
        ASSERT_EQ(picture_.height, 960);
        // Kept for a look when a check fails.
        std::string error;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        engine::WritePng(
            (std::filesystem::temp_directory_path() / (std::string("roadhold_") + info->name() + ".png")).string(),
            picture_.width, picture_.height, picture_.rgba, error);
    }

    engine::SceneObject* Find(const std::string& path) {
        engine::SceneObject* o = nullptr;
        engine().ForEachObject([&](engine::SceneObject& s) {
            if (o || !s.activeInHierarchy()) return;
            std::string full = s.name();
            for (const engine::SceneObject* p = s.parent(); p; p = p->parent()) full = p->name() + "/" + full;
            if (full.size() >= path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0) o = &s;
        });
        return o;
    }

    // A point inside a widget, as fractions of its screen rectangle.
    vec2 InWidget(const std::string& path, vec2 fraction = {0.5f, 0.5f}) {
        engine::SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {-1, -1};
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->screenRect();
        return r.min + r.size * fraction;
    }

    vec2 OnScreen(const vec3& world) {
        const engine::Camera* camera = engine::Camera::Main(engine());
        EXPECT_NE(camera, nullptr);
        if (!camera) return {-1, -1};
        const vec3 p = camera->WorldToScreenPoint(world);
        EXPECT_GT(p.z, 0.0f);
        return {p.x, p.y};
    }

    vec3 Pixel(vec2 at) const {
        const glm::u8vec4 c = picture_.At(at);
        return vec3(c) / 255.0f;
    }

    // Same colour within a tolerance on each channel.
    static bool Near(vec3 a, vec3 b, float tolerance = 0.06f) {
        return glm::all(glm::lessThanEqual(glm::abs(a - b), vec3(tolerance)));
    }
    // Same hue and saturation whatever the light: channels compared after scaling to the brightest.
    static bool SameTint(vec3 a, vec3 b, float tolerance = 0.12f) {
        const float ma = std::max({a.r, a.g, a.b}), mb = std::max({b.r, b.g, b.b});
        if (ma < 0.02f || mb < 0.02f) return ma < 0.02f && mb < 0.02f;
        return Near(a / ma, b / mb, tolerance);
    }

    app::Picture picture_;
};

#define EXPECT_PIXEL(at, colour, tol)                                                                      \
    do {                                                                                                   \
        const vec3 got_ = Pixel(at);                                                                       \
        EXPECT_TRUE(Near(got_, colour, tol))                                                               \
            << "at (" << (at).x << ", " << (at).y << ") got " << got_.r << " " << got_.g << " " << got_.b; \
    } while (0)

TEST_F(Screens, LoadingSceneShowsTheBarFillingFromTheLeft) {
    Run(R"({"cmd":"frames","count":40})");
    ASSERT_EQ(engine().activeScene(), "Loading");
    const float fill = Find("ProgressLine")->GetComponent<engine::Image>()->fillAmount();
    ASSERT_GT(fill, 0.1f);
    ASSERT_LT(fill, 0.9f);
    Capture();
    EXPECT_PIXEL(vec2(20, 20), vec3(0.08f, 0.09f, 0.1f), 0.02f);                                   // background
    EXPECT_PIXEL(InWidget("ProgressLine", {fill * 0.5f, 0.5f}), vec3(0.95f, 0.7f, 0.15f), 0.03f);  // filled part
    EXPECT_PIXEL(InWidget("ProgressLine", {(1.0f + fill) * 0.5f, 0.5f}), vec3(0.2f, 0.2f, 0.22f), 0.03f);  // empty
}

TEST_F(Screens, HomeShowsPlayTabsAndTheShowcaseGunner) {
    GoHome();
    Capture();
    EXPECT_PIXEL(InWidget("homePanel/bPlay", {0.06f, 0.5f}), vec3(0.2f, 0.66f, 0.28f),
                 0.03f);  // not white under its white label
    EXPECT_PIXEL(InWidget("TabBar/bHome", {0.1f, 0.5f}), vec3(0.95f, 0.65f, 0.15f), 0.04f);  // selected tab
    EXPECT_PIXEL(InWidget("TabBar/bEquip", {0.1f, 0.5f}), vec3(0.25f, 0.28f, 0.33f), 0.04f);
    // The showcase gunner stands in the 3D view above the buttons, in his uniform's colour.
    engine::SceneObject* chest = Find("ShowcaseStage") ? Find("Chest") : nullptr;
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(SameTint(Pixel(OnScreen(chest->position() + vec3(0, 0.1f, 0))), vec3(0.3f, 0.42f, 0.22f)))
        << "chest pixel " << Pixel(OnScreen(chest->position())).g;
    // The whole gunner, cap to boots, stands between the top bar and Play.
    engine::SceneObject* head = Find("ShowcaseStage") ? Find("Head") : nullptr;
    ASSERT_NE(head, nullptr);
    const float top = InWidget("TopBar", {0.5f, 0.0f}).y, play = InWidget("homePanel/bPlay", {0.5f, 1.0f}).y;
    EXPECT_LT(OnScreen(head->position() + vec3(0, 0.3f, 0)).y, top);
    EXPECT_GT(OnScreen(Find("ShowcaseStage/Player")->position()).y, play);
}

TEST_F(Screens, GunShopShowsTheGunPictureAndItsButton) {
    GoHome();
    Run(R"({"cmd":"press","button":"UIHomeManager.PressButtonEquip"})");
    Run(R"({"cmd":"wait","seconds":0.3})");
    Capture();
    // The picture is the gun's model drawn off screen, not its name: its rectangle shows several
    // of the model's own colours (shaded, so compared by tint), over the card behind it.
    const engine::Image* display = Find("equipPanel/gunDisplay")->GetComponent<engine::Image>();
    const std::string made = engine::SpriteLibrary::Get(engine()).Find(display->sprite).picture;
    ASSERT_FALSE(made.empty()) << display->sprite;
    const engine::ModelPicture* model = engine::ModelPictures::Get(engine()).Find(made);
    ASSERT_NE(model, nullptr) << made;
    std::vector<vec3> colours;
    for (const engine::DrawItem& d : model->shapes) {
        bool seen = false;
        for (const vec3& c : colours) seen = seen || Near(c, vec3(d.color), 0.02f);
        if (!seen && !d.shadow) colours.push_back(vec3(d.color));
    }
    const engine::Rect r = Find("equipPanel/gunDisplay")->GetComponent<engine::RectTransform>()->screenRect();
    const vec3 card = Pixel(r.min + r.size * vec2(0.02f, 0.5f));
    std::vector<int> found(colours.size(), 0);
    for (float y = r.min.y; y < r.max().y; y += 2.0f)
        for (float x = r.min.x; x < r.max().x; x += 2.0f) {
            const vec3 p = Pixel({x, y});
            if (Near(p, card, 0.04f)) continue;
            for (size_t i = 0; i < colours.size(); ++i) found[i] += SameTint(p, colours[i], 0.1f) ? 1 : 0;
        }
    EXPECT_GE(std::count_if(found.begin(), found.end(), [](int n) { return n >= 20; }), 2) << "metal and wood";
    EXPECT_PIXEL(InWidget("TabBar/bEquip", {0.1f, 0.5f}), vec3(0.95f, 0.65f, 0.15f), 0.04f);
    EXPECT_PIXEL(InWidget("TabBar/bHome", {0.1f, 0.5f}), vec3(0.25f, 0.28f, 0.33f), 0.04f);
    engine::SceneObject* buy = Find("equipPanel/bUpgrade") ? Find("equipPanel/bUpgrade") : Find("equipPanel/bBuy");
    ASSERT_NE(buy, nullptr);
    const engine::Rect button = buy->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Image* look = buy->GetComponent<engine::Image>();
    const vec3 fill = vec3(engine::SpriteLibrary::Get(engine()).Find(look->sprite).fill * look->color);
    EXPECT_LT(fill.r + fill.g + fill.b, 2.4f) << "a white button hides its white label";
    EXPECT_PIXEL(button.min + button.size * vec2(0.05f, 0.5f), fill, 0.05f);
}

TEST_F(Screens, SkinShopShowsItsPanelAndTheSkin) {
    GoHome();
    Run(R"({"cmd":"press","button":"UIHomeManager.PressButtonSkin"})");
    Run(R"({"cmd":"wait","seconds":0.3})");
    Capture();
    EXPECT_PIXEL(InWidget("TabBar/bSkin", {0.1f, 0.5f}), vec3(0.95f, 0.65f, 0.15f), 0.04f);
    EXPECT_PIXEL(InWidget("skinPanel/bBack", {0.5f, 0.2f}), vec3(0.3f, 0.34f, 0.42f), 0.03f);
    EXPECT_PIXEL(InWidget("skinPanel/bNext", {0.5f, 0.2f}), vec3(0.3f, 0.34f, 0.42f), 0.03f);
    engine::SceneObject* chest = Find("Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(Near(Pixel(OnScreen(chest->position() + vec3(0, 0.1f, 0))), vec3(0.2f, 0.32f, 0.45f), 0.05f))
        << "the skin is not drawn over the background";
}

// A button drawn from an unregistered sprite is plain white, and so is its label.
TEST_F(Screens, EveryLabelledButtonHasALookOfItsOwn) {
    auto check = [&](const char* scene) {
        int labelled = 0;
        engine().ForEachObject([&](engine::SceneObject& o) {
            const engine::Image* image = o.GetComponent<engine::Image>();
            if (!o.GetComponent<engine::Button>() || !image || !o.FindChild("Text")) return;
            ++labelled;
            EXPECT_TRUE(engine::SpriteLibrary::Get(engine()).Has(image->sprite))
                << scene << ": " << o.name() << " is drawn white";
        });
        EXPECT_GT(labelled, 5) << scene;
    };
    GoHome();
    check("MainHome");
    Run(R"({"cmd":"load","scene":"Level_1"})");
    Run(R"({"cmd":"until","scene":"Level_1","timeout":5})");
    check("Level_1");
}

TEST_F(Screens, BattleDrawsEveryZombieKindInItsClothes) {
    GoHome();
    Run(R"({"cmd":"load","scene":"Level_1"})");
    Run(R"({"cmd":"until","scene":"Level_1","timeout":5})");
    Run(R"({"cmd":"frames","count":3})");
    const char* kinds[] = {"Farmer", "Businessman", "Clown", "RoadWorker", "Police", "Butcher", "Santa", "Soldier"};
    std::vector<engine::SceneObject*> zombies;
    for (int i = 0; i < 8; ++i) {
        const vec3 at{-3.5f + static_cast<float>(i), 0.0f, -4.0f};
        zombies.push_back(engine::Pools::Get(engine()).Spawn(
            "Zombies", engine::Template{std::string("Prefabs/Zombie/Zombie_") + kinds[i]}, at,
            engine::EulerToQuat({0, 180, 0})));
        ASSERT_NE(zombies.back(), nullptr) << kinds[i];
    }
    Run(R"({"cmd":"frames","count":1})");
    // The top group stands below the banner strip, and the support names clear of their locks.
    ASSERT_TRUE(engine::MediationSdk::Get(engine()).IsBannerVisible());
    const float bannerBottom = engine::AdLayoutFor(engine().screen(), true).banner.min.y;
    for (const char* widget : {"HpFrame", "tLevel", "tGold", "bPause", "tStage"})
        EXPECT_LE(InWidget(std::string("TopGroup/") + widget, {0.5f, 1.0f}).y, bannerBottom) << widget;
    for (auto [button, lock] : {std::pair{"bCanon", "lockCanon"}, std::pair{"bAirCraft", "lockAircraft"}}) {
        const float caption = InWidget(std::string(button) + "/Text", {0.5f, 1.0f}).y;
        EXPECT_LE(caption, InWidget(std::string(lock) + "/Text", {0.5f, 0.0f}).y) << button;
    }
    engine::MediationSdk::Get(engine()).HideBanner();
    Capture();
    for (size_t i = 0; i < zombies.size(); ++i) {
        engine::SceneObject* model = zombies[i]->FindChild("Model");
        ASSERT_NE(model, nullptr);
        const engine::SkinnedMesh* mesh = model->GetComponent<engine::SkinnedMesh>();
        engine::SceneObject* spine = mesh->BoneNamed("Spine");
        ASSERT_NE(spine, nullptr);
        // The spine's part is the shirt, sampled beside the ties and buttons and above the belts
        // (the butcher's is under his apron, white as his shirt); the light tints it a little.
        const vec4 shirt = mesh->parts[1].color;
        const vec2 body = OnScreen(spine->TransformPoint({-0.06f, 0.05f, 0.11f}));
        EXPECT_TRUE(SameTint(Pixel(body), vec3(shirt), 0.2f))
            << kinds[i] << " shirt at " << body.x << "," << body.y << " got " << Pixel(body).r << " " << Pixel(body).g
            << " " << Pixel(body).b;
    }
    // The HUD is drawn over the road.
    EXPECT_PIXEL(InWidget("HpFrame/iHpValue", {0.2f, 0.2f}), vec3(0.3f, 0.85f, 0.35f), 0.05f);
}

TEST_F(Screens, ResultScreenAfterAWonLevel) {
    GoHome();
    Run(R"({"cmd":"press","button":"UIHomeManager.PressButtonPlay"})");
    Run(R"({"cmd":"until","scene":"Level_2","timeout":5})");  // level 1 plays on the second road
    // Every zombie that walks on falls at once, until the level is won.
    for (int frame = 0; frame < 60 * 120; ++frame) {
        for (battle::ZombieController* z : engine().FindObjectsOfType<battle::ZombieController>()) z->TakeDame(1e6f);
        program_->Frame();
        if (Find("endGamePanel") && Find("iPopUp")) break;
    }
    Run(R"({"cmd":"wait","seconds":1.0})");
    ASSERT_NE(Find("endGamePanel/iPopUp"), nullptr) << "the level was not won";
    Capture();
    EXPECT_PIXEL(InWidget("endGamePanel/iPopUp", {0.04f, 0.6f}), vec3(0.13f, 0.27f, 0.2f), 0.04f);  // victory
    // Headed VICTORY on a gold ribbon, above the level line.
    engine::SceneObject* heading = Find("iPopUp/iHeading/Text");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetComponent<engine::Text>()->text, "VICTORY");
    EXPECT_PIXEL(InWidget("iPopUp/iHeading", {0.06f, 0.5f}), vec3(1.0f, 0.78f, 0.15f), 0.04f);
    EXPECT_LT(InWidget("iPopUp/tLevel", {0.5f, 1.0f}).y, InWidget("iPopUp/iHeading", {0.5f, 0.0f}).y);
    engine::SceneObject* next = Find("iPopUp/bNext");
    ASSERT_NE(next, nullptr);
    EXPECT_PIXEL(InWidget("iPopUp/bNext", {0.06f, 0.5f}), vec3(0.2f, 0.62f, 0.3f), 0.04f);
    EXPECT_PIXEL(InWidget("iPopUp/bHome", {0.06f, 0.5f}), vec3(0.3f, 0.34f, 0.42f), 0.04f);
}

TEST_F(Screens, ToastsStayClearOfTheBannerWhileTheyRiseAndFade) {
    GoHome();
    ASSERT_TRUE(engine::MediationSdk::Get(engine()).IsBannerVisible());
    const engine::Rect banner = engine::AdLayoutFor(engine().screen(), true).banner;
    screens::ToastManager::Instance().ShowToast("Not enough gold!");
    Run(R"({"cmd":"frames","count":2})");
    Capture();
    EXPECT_PIXEL(InWidget("Toast", {0.5f, 0.9f}), vec3(0.08f, 0.08f, 0.1f), 0.06f);
    EXPECT_PIXEL(vec2(banner.min.x + 8.0f, banner.center().y), vec3(0.96f, 0.96f, 0.9f), 0.06f);
    // Held, then half-way up, then at the end of its rise.
    for (const char* wait : {"0.5", "0.6", "0.3"}) {
        engine::SceneObject* toast = Find("Toast");
        ASSERT_NE(toast, nullptr);
        EXPECT_LT(toast->GetComponent<engine::RectTransform>()->screenRect().max().y, banner.min.y);
        Run(std::string(R"({"cmd":"wait","seconds":)") + wait + "}");
    }
}

TEST_F(Screens, RewardedVideoCoversTheScreenAndItsCloseButtonEndsIt) {
    GoHome();
    Run(R"({"cmd":"ads","rewarded":true,"watch":"complete","seconds":30})");
    engine::MediationSdk::Get(engine()).ShowRewardedVideo("click_test");
    Run(R"({"cmd":"wait","seconds":0.5})");
    ASSERT_TRUE(engine::MediationSdk::Get(engine()).IsShowing()) << driver_->HandleLine(R"({"cmd":"state"})");
    Capture();
    EXPECT_PIXEL(vec2(270, 120), vec3(0.1f, 0.05f, 0.25f), 0.03f);  // the ad's backdrop hides the home screen
    const engine::AdLayout layout = engine::AdLayoutFor(engine().screen(), true);
    // A dark round button with a white rim.
    EXPECT_PIXEL(layout.closeButton.center() + vec2(0, layout.closeButton.size.y * 0.3f), vec3(0.03f, 0.015f, 0.075f),
                 0.04f);
    EXPECT_PIXEL(layout.closeButton.center() + vec2(0, layout.closeButton.size.y * 0.47f), vec3(1.0f), 0.3f);
    EXPECT_TRUE(engine::AdPress(engine::MediationSdk::Get(engine()), engine().screen(), layout.closeButton.center()));
    Run(R"({"cmd":"frames","count":3})");
    EXPECT_FALSE(engine::MediationSdk::Get(engine()).IsShowing());
}

// The real-time loop: opens its own window, runs frames with the mouse queued as the pointer and
// ends when the game asks to quit, handing back the game's exit code.
TEST_F(Screens, WindowFrontEndRunsRealFramesUntilTheGameQuits) {
    struct QuitAfter : engine::System {
        int frames = 0;
        void Render(engine::Engine& e) override {
            if (++frames == 20) e.RequestQuit(7);
        }
    };
    QuitAfter& quit = engine().AddSystem<QuitAfter>();
    app::ProgramOptions o;
    o.screenWidth = 270;
    o.screenHeight = 480;
    EXPECT_EQ(app::RunWindowFrontEnd(engine(), o), 7);
    EXPECT_EQ(quit.frames, 20);
    EXPECT_EQ(engine().screen().width, 270);  // the window's size is the screen's
}

// Lines share atlas pages; a page must never hand out the same pixels twice while both lines
// live, and a page whose lines have all gone is filled again rather than a new one made.
TEST_F(Screens, TextLinesSharePagesWithoutOverlapAndAnEmptiedPageIsReused) {
    engine::TextCache cache;
    std::string error;
    ASSERT_TRUE(cache.Init(error)) << error;
    struct Placed {
        const engine::TextTexture* line;
        std::string text;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 120; ++i) {
        const std::string text = "Coins " + std::to_string(i * 37);
        const engine::TextTexture* t = cache.Line(text, 16 + (i % 5) * 9, i % 2 == 0, 0);
        ASSERT_NE(t, nullptr) << text;
        placed.push_back({t, text});
    }
    const size_t pages = cache.pages();
    EXPECT_LE(pages, 2u);  // short lines share pages
    for (size_t a = 0; a < placed.size(); ++a) {
        const engine::TextTexture& p = *placed[a].line;
        EXPECT_LT(p.u0, p.u1);
        EXPECT_LT(p.v0, p.v1);
        EXPECT_LE(p.u1, 1.0f);
        EXPECT_LE(p.v1, 1.0f);
        for (size_t b = a + 1; b < placed.size(); ++b) {
            const engine::TextTexture& q = *placed[b].line;
            const bool apart = p.texture != q.texture || p.u1 <= q.u0 || q.u1 <= p.u0 || p.v1 <= q.v0 || q.v1 <= p.v0;
            EXPECT_TRUE(apart) << placed[a].text << " overlaps " << placed[b].text;
        }
    }
    // Ten rounds of lines that each live for a moment, as a counter counting up makes them.
    for (int round = 1; round <= 10; ++round) {
        const int64_t frame = round * 1000;
        cache.Trim(frame, 10);
        for (int i = 0; i < 120; ++i)
            ASSERT_NE(cache.Line(std::to_string(round) + " score " + std::to_string(i), 30, true, frame), nullptr);
    }
    EXPECT_EQ(cache.pages(), pages);
    EXPECT_EQ(cache.size(), 120u);
}

}  // namespace
