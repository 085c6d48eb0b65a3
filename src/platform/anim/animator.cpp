/*
 * Runs a state machine over the controller's states, blends two of them during a cross-fade and
 * turns the result into bone transforms. BindController resolves parameter names to indexes, and
 * ResetToDefaults fills the values that setters, conditions and speeds then share. Advance takes
 * at most one transition per call, moves the clip times and ends a finished fade; ApplyPose reads
 * those times and writes the bones, binding them through Rebind on first use. OnEnable and
 * OnDisable join and leave the system that calls Advance.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/internal/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/fast_trig.h"
#include "platform/core/log.h"

namespace engine {

Animator::Animator(AnimatorControllerPtr controller) : controller_(std::move(controller)) {
    BindController();
    ResetToDefaults();
}

// Builds lists parallel to the controller's transitions and states, so per-frame code indexes
// instead of comparing strings. An unknown condition parameter is kept as -1 to hold its place in
// the list.
void Animator::BindController() {
    conditionParameters_.clear();
    speedParameters_.clear();
    if (!controller_) return;
    for (const AnimatorTransition& t : controller_->transitions) {
        std::vector<int>& places = conditionParameters_.emplace_back();
        for (const AnimatorCondition& c : t.conditions) places.push_back(controller_->FindParameter(c.parameter));
    }
    for (const AnimatorState& st : controller_->states)
        speedParameters_.push_back(st.speedParameter.empty() ? -1 : controller_->FindParameter(st.speedParameter));
    const auto& transitions = controller_->transitions;
    const int states = static_cast<int>(controller_->states.size());
    transitionsFrom_.assign(controller_->states.size(), {});
    for (int state = 0; state < states; ++state)
        for (int n = 0; n < static_cast<int>(transitions.size()); ++n) {
            const AnimatorTransition& t = transitions[static_cast<size_t>(n)];
            // A target outside the states is dropped here, so TryTransition can use t.to as an
            // index unchecked.
            if (t.to < 0 || t.to >= states) continue;
            // Re-entering the state already playing would restart it every frame.
            if (t.from == kAnyState ? t.to != state : t.from == state)
                transitionsFrom_[static_cast<size_t>(state)].push_back(n);
        }
}

// Pushes exactly one value per parameter, in controller order, because the indexes from
// FindParameter address this list. All types share float storage: a Bool default of 3 becomes 1,
// an Int default of 2.7 becomes 2.
void Animator::ResetToDefaults() {
    values_.clear();
    current_ = {};
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0.0f;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) {
        float v = p.defaultFloat;
        if (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger)
            v = v != 0.0f ? 1.0f : 0.0f;
        else if (p.type == AnimatorParameterType::Int)
            v = std::trunc(v);
        values_.push_back(v);
    }
    // An out-of-range default is pulled to the nearest state: 5 with three states gives 2. With no
    // states current_.state stays -1, which the queries, Advance and ApplyPose test before
    // indexing.
    if (!controller_->states.empty())
        current_.state = std::clamp(controller_->defaultState, 0, static_cast<int>(controller_->states.size()) - 1);
}

// --- Parameters ---

// Game code sets some parameters every frame; one line per name is enough to spot a typo.
void Animator::WarnOnce(std::string_view name, const char* op) const {
    // The check is by name alone, so a name misused in SetBool and later in SetFloat logs only the
    // first time.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    Log::Warning(std::string("Animator.") + op + ": no parameter \"" + std::string(name) + "\" of that type on " +
                 object().name());
}

// Shared gate of the by-name accessors: the type must match exactly, so SetBool on a Trigger is
// refused. Without a controller, every name counts as unknown.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* op) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters[static_cast<size_t>(i)].type != type) {
        WarnOnce(name, op);
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Animator.SetFloat: \"" + std::string(name) + "\" given a value that is not finite");
        return;
    }
    if (int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}

int Animator::FindParameter(std::string_view name) const {
    return controller_ ? controller_->FindParameter(name) : -1;
}

void Animator::SetFloat(int parameter, float value) {
    // The range test also covers a missing controller: values_ is then empty, so the dereference
    // on the next line is not reached.
    if (parameter < 0 || static_cast<size_t>(parameter) >= values_.size() ||
        controller_->parameters[static_cast<size_t>(parameter)].type != AnimatorParameterType::Float)
        return;
    if (!std::isfinite(value)) {
        Log::Warning("Animator.SetFloat: \"" + controller_->parameters[static_cast<size_t>(parameter)].name +
                     "\" given a value that is not finite");
        return;
    }
    values_[static_cast<size_t>(parameter)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    // Integers are stored as floats, exact up to 16777216 in magnitude; 16777217 would read back
    // as 16777216.
    if (int i = ParameterIndex(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 0.0f;
}

// --- Layers and clips ---

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (layer < 0 || layer >= layerCount() || current_.state < 0) return out;
    const auto& states = controller_->states;
    const AnimatorState& cur = states[static_cast<size_t>(current_.state)];
    if (next_.state < 0) {
        out.push_back({cur.clip, cur.length, 1.0f});
        return out;
    }
    // The incoming clip's weight is the elapsed share of the fade: 0.05 s into 0.2 s gives 0.25,
    // leaving 0.75 for the outgoing clip. A zero duration counts as fully faded, which also avoids
    // dividing by zero.
    float w = fadeDuration_ > 0.0f ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
    const AnimatorState& nxt = states[static_cast<size_t>(next_.state)];
    out.push_back({cur.clip, cur.length, 1.0f - w});
    out.push_back({nxt.clip, nxt.length, w});
    return out;
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
    if (layer < 0 || layer >= layerCount() || current_.state < 0) return 0;
    return next_.state < 0 ? 1 : 2;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || current_.state < 0) return {"", 0.0f, 0.0f, 0.0f, false};
    const AnimatorState& s = controller_->states[static_cast<size_t>(current_.state)];
    return {s.name, s.length, NormalizedTime(current_), EffectiveSpeed(current_.state), s.loop};
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && next_.state >= 0;
}

const std::string& Animator::currentStateName() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (current_.state < 0) return none;
    return controller_->states[static_cast<size_t>(current_.state)].name;
}

void Animator::SetSpeed(float speed) {
    // Written as a negated comparison so that NaN is rejected too; a refused value leaves the old
    // speed in place.
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        Log::Warning("Animator.SetSpeed: speed must be finite and >= 0");
        return;
    }
    speed_ = speed;
}

// --- State machine ---

float Animator::EffectiveSpeed(int state) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    float k = s.speed * speed_;
    if (const int i = speedParameters_[static_cast<size_t>(state)]; i >= 0) k *= values_[static_cast<size_t>(i)];
    return std::max(k, 0.0f);
}

// With a 2 s clip, two completed passes and 0.5 s into the third, this gives 2 + 0.25 = 2.25.
float Animator::NormalizedTime(const Playing& p) const {
    const AnimatorState& s = controller_->states[static_cast<size_t>(p.state)];
    return static_cast<float>(p.loops) + p.time / s.length;
}

bool Animator::ConditionHolds(const AnimatorCondition& c, int parameter) const {
    // An unresolved parameter fails every mode, IfNot and NotEqual included, so its transition is
    // never taken.
    if (parameter < 0) return false;
    float v = values_[static_cast<size_t>(parameter)];
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v != 0.0f;
        case AnimatorConditionMode::IfNot:
            return v == 0.0f;
        case AnimatorConditionMode::Greater:
            return v > c.threshold;
        case AnimatorConditionMode::Less:
            return v < c.threshold;
        case AnimatorConditionMode::Equals:
            return v == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return v != c.threshold;
    }
    return false;
}

// Starts a cross-fade to the first listed transition whose exit time and conditions are met. One
// with neither is taken at once. The caller must ensure that a state is playing and no fade is
// running, since next_ is overwritten.
void Animator::TryTransition() {
    const auto& transitions = controller_->transitions;
    for (const int n : transitionsFrom_[static_cast<size_t>(current_.state)]) {
        const AnimatorTransition& t = transitions[static_cast<size_t>(n)];
        const std::vector<int>& places = conditionParameters_[static_cast<size_t>(n)];
        if (t.exitTime >= 0.0f && NormalizedTime(current_) < t.exitTime) continue;
        bool hold = true;
        for (size_t k = 0; hold && k < t.conditions.size(); ++k) hold = ConditionHolds(t.conditions[k], places[k]);
        if (!hold) continue;
        // Triggers are cleared only after all conditions have held, so a rejected transition
        // leaves them set for a later frame. Holding also proves that each place is a valid index,
        // since -1 fails its condition.
        for (const int i : places) {
            if (controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
                values_[static_cast<size_t>(i)] = 0.0f;
        }
        next_ = {t.to, 0.0f, 0};
        fadeElapsed_ = 0.0f;
        fadeDuration_ = std::max(t.duration, 0.0f);
        return;
    }
}

namespace {
// Moves a clip forward, handling several passes in one step: at 1.5 s of a 2 s loop, a step of 3 s
// reaches 4.5, which becomes two more loops and a time of 0.5. A clip that does not loop stops at
// its length with loops unchanged, so its normalized time never exceeds 1 and a larger exit time
// is not reached.
void AdvanceClip(float& time, int& loops, float length, bool loop, float dt) {
    time += dt;
    if (!loop) {
        time = std::min(time, length);
        return;
    }
    if (time >= length) {
        float passes = std::floor(time / length);
        time -= passes * length;
        loops += static_cast<int>(passes);
    }
}
}  // namespace

void Animator::Advance(float dt, bool pose) {
    // The negated test also turns away a NaN step. A step of zero passes, so transitions can still
    // start while time stands still.
    if (!controller_ || current_.state < 0 || !(dt >= 0.0f)) return;
    // A cross-fade runs to its end before the next transition is looked at.
    if (next_.state < 0) TryTransition();
    const auto& states = controller_->states;
    const AnimatorState& cur = states[static_cast<size_t>(current_.state)];
    AdvanceClip(current_.time, current_.loops, cur.length, cur.loop, dt * EffectiveSpeed(current_.state));
    if (next_.state >= 0) {
        const AnimatorState& nxt = states[static_cast<size_t>(next_.state)];
        AdvanceClip(next_.time, next_.loops, nxt.length, nxt.loop, dt * EffectiveSpeed(next_.state));
        // The fade runs at the animator's speed only, not the state's speed or its parameter. At
        // speed 1, a 0.25 s fade with steps of 0.125 s ends on the second call; a zero duration
        // ends in the call that started it.
        fadeElapsed_ += dt * speed_;
        if (fadeElapsed_ >= fadeDuration_) {
            // The incoming state keeps the time it gathered during the fade, so its clip continues
            // without a jump.
            current_ = next_;
            next_ = {};
            fadeElapsed_ = fadeDuration_ = 0.0f;
        }
    }
    if (pose) ApplyPose();
}

// --- Pose ---

void Animator::Rebind() {
    // Bones must return to their old rest pose before the rest values are read below, or the
    // current animation offset would be baked into the new rest pose.
    RestorePose();
    bones_.clear();
    trackBones_.clear();
    bonesBound_ = true;
    if (!controller_) return;
    for (const AnimatorState& s : controller_->states) {
        std::vector<int>& map = trackBones_.emplace_back();
        for (const BoneTrack& t : s.pose) {
            auto it = std::find_if(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.name == t.bone; });
            // Each bone name gets one entry, shared by all states and tracks, so both sides of a
            // fade add into the same offset. A name with no matching descendant still gets an
            // entry with an empty reference, which keeps the track indexes aligned; ApplyPose
            // skips it when writing.
            if (it == bones_.end()) {
                Bone b;
                b.name = t.bone;
                if (SceneObject* o = object().FindDescendant(t.bone)) {
                    b.object = ObjectRef(o);
                    b.restRotation = o->localRotation();
                    b.restPosition = o->localPosition();
                }
                bones_.push_back(std::move(b));
                // push_back may reallocate and invalidate the iterator, so it is taken afresh.
                it = bones_.end() - 1;
            }
            map.push_back(static_cast<int>(it - bones_.begin()));
        }
    }
}

void Animator::RestorePose() {
    for (Bone& b : bones_) {
        if (SceneObject* o = b.object.get()) {
            o->SetLocalRotation(b.restRotation);
            o->SetLocalPosition(b.restPosition);
        }
    }
}

// Sums the weighted track offsets per bone, then applies them to the stored rest pose rather than
// to the current transform, so repeated calls do not accumulate. Bones that the playing states do
// not move get a zero offset and return to rest.
void Animator::ApplyPose() {
    if (!controller_ || current_.state < 0) return;
    if (!bonesBound_) Rebind();
    if (bones_.empty()) return;
    std::vector<Offset>& offsets = offsets_;
    offsets.assign(bones_.size(), Offset{});
    auto addState = [&](const Playing& p, float weight) {
        if (weight <= 0.0f) return;
        const AnimatorState& s = controller_->states[static_cast<size_t>(p.state)];
        float t = s.loop ? p.time / s.length : std::min(p.time / s.length, 1.0f);
        const std::vector<int>& map = trackBones_[static_cast<size_t>(p.state)];
        for (size_t k = 0; k < s.pose.size(); ++k) {
            const BoneTrack& tr = s.pose[k];
            if (tr.axis < 0 || tr.axis > 2) continue;
            // With bias 10, amplitude 20, one cycle, no phase and t at 0.25, the sine is at its
            // peak and v is about 30; at weight 0.5 it adds about 15.
            float v = tr.bias + tr.amplitude * SinCosTurns(tr.cycles * t + tr.phase).sin;
            Offset& o = offsets[static_cast<size_t>(map[k])];
            (tr.channel == BoneChannel::Rotation ? o.euler : o.move)[tr.axis] += weight * v;
        }
    };
    float w =
        next_.state < 0 ? 0.0f : (fadeDuration_ > 0.0f ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f);
    addState(current_, 1.0f - w);
    if (next_.state >= 0) addState(next_, w);
    for (size_t i = 0; i < bones_.size(); ++i) {
        SceneObject* o = bones_[i].object.get();
        if (!o) continue;
        o->SetLocalRotation(bones_[i].restRotation * EulerToQuat(offsets[i].euler));
        o->SetLocalPosition(bones_[i].restPosition + offsets[i].move);
    }
}

// --- Lifecycle ---

void Animator::OnEnable() {
    if (!registeredWith_) AnimationSystem::Get(engine()).Add(this);
}

Animator::~Animator() {
    if (registeredWith_) registeredWith_->Remove(this);
}

// Leaving the system clears registeredWith_, so the next OnEnable registers again, at the end of
// the list. The bones go back to rest even when the state is kept.
void Animator::OnDisable() {
    if (registeredWith_) registeredWith_->Remove(this);
    RestorePose();
    if (!keepStateOnDisable) ResetToDefaults();
}

void Animator::Describe(nlohmann::json& out) const {
    out["state"] = currentStateName();
    auto clips = GetCurrentAnimatorClipInfo(0);
    // During a fade the last entry is the incoming clip, while "state" above still names the state
    // being left.
    out["clip"] = clips.empty() ? std::string() : clips.back().clipName;
}

}  // namespace engine
