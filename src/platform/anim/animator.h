#pragma once
// Plays an AnimatorController on a model: parameters by name, one layer of states with
// cross-fades, clip queries, and a procedural pose written to the bones (descendants named as the
// controller's tracks). Advanced by the AnimationSystem after Update, in scaled time, so a paused
// game freezes its models.
//
// Disabling the animator or deactivating its object resets its parameters and state to the
// controller's defaults (a pooled model comes back fresh) unless keepStateOnDisable is set.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class AnimationSystem;

struct AnimatorClipInfo {
    std::string clipName;
    float clipLength = 0.0f;  // [Units: s]
    float weight = 0.0f;      // [Limit: 0..1]; the weights of a layer add up to 1
};

struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;          // [Units: s]
    float normalizedTime = 0.0f;  // 0 at entry, 1 at the end of one pass; the integer part counts loops
    float speed = 1.0f;           // effective rate (state speed x speed parameter x animator speed)
    bool loop = true;
};

class Animator : public Component {
public:
    explicit Animator(AnimatorControllerPtr controller = nullptr);
    ~Animator() override;

    const AnimatorController* controller() const { return controller_.get(); }

    // --- Parameters. An unknown name or a parameter of another type logs a warning and changes
    // nothing; reads of it answer false / 0. ---
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);  // stays set until a transition consumes it
    void ResetTrigger(std::string_view name);
    // A parameter's place, for code that sets one every frame: -1 for an unknown name. Good until
    // the controller changes. SetFloat of -1 or of a parameter that is no float changes nothing.
    int FindParameter(std::string_view name) const;
    void SetFloat(int parameter, float value);

    // --- Layers and clips. The animator has one layer, index 0. ---
    int layerCount() const { return 1; }
    // The clips playing on a layer with their blend weights: one, or two during a cross-fade
    // (the state being left first). A layer index outside the layers reports no clips.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    int GetCurrentAnimatorClipInfoCount(int layer) const;  // 0 outside the layers
    // The state being played (the target of a running cross-fade is the next state, not this).
    // Outside the layers: an empty name and zeros.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    const std::string& currentStateName() const;  // empty without a controller

    // Overall playback rate [Limit: >= 0].
    float speed() const { return speed_; }
    void SetSpeed(float speed);

    bool keepStateOnDisable = false;

    // Looks the bones up again by name (after the model under the object was re-rigged) and takes
    // their current local transforms as the rest pose.
    void Rebind();

    // Advances the state machine by dt seconds of game time and writes the pose. Called by the
    // AnimationSystem (which leaves the pose out while nothing reads it); tests may call it.
    void Advance(float dt, bool pose = true);
    // Writes the pose of the state machine as it stands.
    void ApplyPose();

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "Animator"; }
    void Describe(nlohmann::json& out) const override;  // "state", "clip"

private:
    struct Bone {
        std::string name;
        ObjectRef object;
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restPosition{0.0f};
    };
    struct Playing {
        int state = -1;
        float time = 0.0f;  // [Units: s of clip time] within the current pass
        int loops = 0;      // passes completed
    };

    void ResetToDefaults();
    int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* op) const;
    bool ConditionHolds(const AnimatorCondition& c, int parameter) const;
    void TryTransition();
    float EffectiveSpeed(int state) const;
    float NormalizedTime(const Playing& p) const;
    void RestorePose();
    void BindController();
    void WarnOnce(std::string_view name, const char* op) const;

    AnimatorControllerPtr controller_;
    std::vector<float> values_;  // one per controller parameter
    Playing current_;
    Playing next_;  // state < 0 while no cross-fade runs
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    float speed_ = 1.0f;
    std::vector<Bone> bones_;
    std::vector<std::vector<int>> trackBones_;  // per state, per track: index into bones_ or -1
    struct Offset {
        glm::vec3 euler{0.0f};
        glm::vec3 move{0.0f};
    };
    std::vector<Offset> offsets_;  // per bone, scratch of ApplyPose
    // Parameter places of the controller, looked up once: per transition, per condition; and
    // per state, its speed parameter (-1 for none).
    std::vector<std::vector<int>> conditionParameters_;
    std::vector<int> speedParameters_;
    // Per state, the transitions that can leave it, in the controller's order.
    std::vector<std::vector<int>> transitionsFrom_;
    bool bonesBound_ = false;
    AnimationSystem* registeredWith_ = nullptr;  // systems outlive the objects of their engine
    size_t systemSlot_ = 0;                      // place in its list while registered
    friend class AnimationSystem;
    mutable std::vector<std::string> warned_;  // parameter names already complained about
};

}  // namespace engine
