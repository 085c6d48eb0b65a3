#pragma once
// What an animator can do, as data: its parameters, its states (a clip and a procedural bone
// pose each) and the transitions between them. One definition is shared by every animator of a
// model kind; build it once and hand it out as a shared pointer.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;  // also the default of an Int (truncated) and of a Bool (!= 0)
};

enum class AnimatorConditionMode {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // float or int > threshold
    Less,      // float or int < threshold
    Equals,    // int == threshold
    NotEqual,  // int != threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

inline constexpr int kAnyState = -1;

// Taken when every condition holds (and, with an exit time, once the source state's normalized
// time has passed it). Triggers named by a taken transition are consumed.
struct AnimatorTransition {
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.15f;  // cross-fade [Units: s] [Limit: >= 0]
    float exitTime = -1.0f;  // normalized time of the source state; < 0 for none
};

enum class BoneChannel { Rotation, Position };

// One sine of a bone's pose: value = bias + amplitude * sin(2 pi (cycles * t + phase)), with t the
// state's normalized time, added on the bone's rest pose about (or along) one local axis.
struct BoneTrack {
    std::string bone;  // a descendant of the animator's object with this name
    BoneChannel channel = BoneChannel::Rotation;
    int axis = 0;         // 0 x, 1 y, 2 z
    float amplitude = 0;  // [Units: degrees for Rotation, world units for Position]
    float cycles = 1.0f;  // sine periods per clip length; whole numbers loop seamlessly
    float phase = 0.0f;   // [Units: periods]
    float bias = 0.0f;    // constant offset, same units as amplitude
};

struct AnimatorState {
    std::string name;
    std::string clip;            // the clip name reported by the clip queries
    float length = 1.0f;         // [Units: s] [Limit: > 0]
    bool loop = true;            // a clip that does not loop holds its last pose
    float speed = 1.0f;          // playback rate
    std::string speedParameter;  // a float parameter multiplying the speed, empty for none
    std::vector<BoneTrack> pose;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // tried in order; the first that holds is taken
    int defaultState = 0;

    int FindState(std::string_view stateName) const;          // -1 when absent
    int FindParameter(std::string_view parameterName) const;  // -1 when absent
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Shorthands for writing controllers: a bool parameter, false at first, and a transition taken
// while a bool parameter has a value.
AnimatorParameter BoolParameter(std::string name);
AnimatorTransition WhenBool(int from, int to, std::string parameter, bool value, float duration = 0.15f);

class Engine;

// The controllers an engine's models name, one of each per engine: the game registers its model
// kinds at install, as it registers templates.
class AnimatorControllers {
public:
    static AnimatorControllers& Get(Engine& engine);

    // Under the controller's own name; a later one of the same name replaces it.
    void Register(AnimatorControllerPtr controller);
    // Null (and a logged error) for a name nobody registered.
    AnimatorControllerPtr Find(std::string_view name) const;

private:
    std::map<std::string, AnimatorControllerPtr, std::less<>> byName_;
};

}  // namespace engine
