// The blast shake, headless: strong at once, still within a third of a second, always added over
// wherever the camera was placed that frame, and off when the setting says so.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "battle/ground_blast.h"
#include "platform/core/engine.h"
#include "scenes/level_feedback.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Places the camera anew every frame, as a framing that follows the screen's shape would.
class Framer : public engine::Component {
public:
    glm::vec3 place{0.0f};
    void Update() override { object().SetPosition(place); }
};

class Shake : public ::testing::Test {
protected:
    void SetUp() override {
        scenes::RegisterFeedbackTemplates(e_);
        camera_ = &e_.CreateObject("Main Camera");
        camera_->SetPosition(kRest);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) e_.Tick(kFrame);
    }
    float Off() const { return glm::distance(camera_->position(), kRest); }

    static constexpr glm::vec3 kRest{0.0f, 6.0f, -9.0f};
    engine::Engine e_;
    engine::SceneObject* camera_ = nullptr;
};

TEST_F(Shake, ABlastShakesHardThenSettlesExactlyWhereTheCameraWas) {
    battle::GroundBlast::OnBlast(e_)(e_, glm::vec3(0.0f));
    float most = 0.0f;
    for (int i = 0; i < 6; ++i) {
        Run(kFrame);
        most = std::max(most, Off());
    }
    EXPECT_GT(most, 0.15f) << "felt";
    Run(0.3f);
    EXPECT_LT(Off(), 1e-5f) << "over by 0.4 s, and back to the very spot";
}

TEST_F(Shake, TheShakeRidesOnAFramingThatMovesTheCamera) {
    const glm::vec3 framed{1.0f, 7.0f, -11.0f};
    camera_->AddComponent<Framer>().place = framed;
    battle::GroundBlast::OnBlast(e_)(e_, glm::vec3(0.0f));
    Run(2 * kFrame);
    EXPECT_GT(glm::distance(camera_->position(), framed), 0.05f);
    Run(0.5f);
    EXPECT_LT(glm::distance(camera_->position(), framed), 1e-5f);
}

TEST_F(Shake, TheSettingTurnsItOff) {
    EXPECT_TRUE(scenes::ShakeEnabled(e_));
    scenes::SetCameraShake(e_, false);
    battle::GroundBlast::OnBlast(e_)(e_, glm::vec3(0.0f));
    for (int i = 0; i < 10; ++i) {
        Run(kFrame);
        EXPECT_EQ(Off(), 0.0f);
    }
}

}  // namespace
