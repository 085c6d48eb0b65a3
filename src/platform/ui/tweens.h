#pragma once
// Timed changes of a rectangle: its anchored y and its alpha, advanced after LateUpdate.
//
// A tween waits `delay`, then runs `duration` seconds from the value it finds when the delay
// ends to the target, shaped by an ease curve; then it sets the exact target and calls
// onComplete. Time is the scaled game time unless `unscaled`, so unscaled tweens keep moving
// while the time scale is 0. A tween made during a frame starts counting in the next frame; one
// made between frames (by a tool) counts from the next frame's time.
//
// Fading a rectangle changes the alpha of its CanvasGroup if it has one; otherwise the colour
// alpha of every Image and Text on it and below it, each from its own alpha. So resetting those
// colours undoes a fade.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// The eased fraction for a time fraction t. [Limit: t in 0..1]
float Evaluate(Ease ease, float t);

struct TweenSettings {
    float duration = 0.0f;  // [Units: s] [Limit: >= 0]
    float delay = 0.0f;     // [Units: s] [Limit: >= 0]
    Ease ease = Ease::Linear;
    bool unscaled = false;
    std::function<void()> onComplete{};  // not called for a cancelled tween
};

using TweenId = uint64_t;  // 0 is never a tween

class Tweens : public System {
public:
    // Of the engine; added on first use.
    static Tweens& Of(Engine& engine);

    TweenId MoveAnchoredY(RectTransform& rect, float toY, TweenSettings settings);
    TweenId Fade(RectTransform& rect, float toAlpha, TweenSettings settings);

    // Stops every tween of the rectangle where it stands, without completion callbacks.
    // Answers how many were stopped.
    int Cancel(const RectTransform& rect);
    bool Cancel(TweenId id);
    bool IsTweening(const RectTransform& rect) const;
    size_t running() const;

    void AfterLateUpdate(Engine& engine, float dt, float unscaledDt) override;

    explicit Tweens(Engine& engine) : engine_(engine) {}

private:
    enum class Kind { MoveY, Fade };
    struct Target {
        Ref<Graphic> graphic;
        float from = 0.0f;
    };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::MoveY;
        Ref<RectTransform> rect;
        float to = 0.0f;
        TweenSettings settings;
        float clock = 0.0f;     // time since the tween began counting
        int64_t bornFrame = 0;  // a tween made during a frame counts from the next one
        bool started = false;
        bool dead = false;
        float from = 0.0f;             // MoveY, or the CanvasGroup's alpha
        std::vector<Target> graphics;  // Fade without a CanvasGroup
    };

    TweenId Add(Kind kind, RectTransform& rect, float to, TweenSettings settings);
    static void Begin(Tween& tween, RectTransform& rect);
    static void Apply(Tween& tween, RectTransform& rect, float eased);

    Engine& engine_;
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace engine
