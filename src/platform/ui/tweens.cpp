/*
 * Animates a rectangle's anchored y or its alpha over time. Requests from MoveAnchoredY and Fade
 * go through Add into one list, which AfterLateUpdate walks: it advances the clocks of live
 * entries, lets Begin record the start values once the delay has passed, and has Apply write the
 * blended result. Cancelling or finishing only marks an entry dead; the pass erases dead entries
 * at its end and then runs the completion callbacks.
 */
#include "platform/ui/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/internal/canvas_group.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    // Keeps the curves in range: OutQuad at t = 3 would otherwise give -3.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

Tweens& Tweens::Of(Engine& engine) {
    if (Tweens* t = engine.GetSystem<Tweens>()) return *t;
    return engine.AddSystem<Tweens>(engine);
}

TweenId Tweens::MoveAnchoredY(RectTransform& rect, float toY, TweenSettings settings) {
    return Add(Kind::MoveY, rect, toY, std::move(settings));
}

TweenId Tweens::Fade(RectTransform& rect, float toAlpha, TweenSettings settings) {
    return Add(Kind::Fade, rect, toAlpha, std::move(settings));
}

// Earlier tweens of the rectangle stay in the list. If two of the same kind overlap, both write in
// list order and the later one's value stands.
TweenId Tweens::Add(Kind kind, RectTransform& rect, float to, TweenSettings settings) {
    // The comparisons are negated so that NaN, which fails every >= test, is caught too.
    if (!(settings.duration >= 0.0f) || !(settings.delay >= 0.0f) || !std::isfinite(to)) {
        Log::Error("Tweens: negative or non-finite duration, delay or target on " + rect.object().name() + "; clamped");
        settings.duration = std::isfinite(settings.duration) ? std::max(settings.duration, 0.0f) : 0.0f;
        settings.delay = std::isfinite(settings.delay) ? std::max(settings.delay, 0.0f) : 0.0f;
        if (!std::isfinite(to)) to = 0.0f;
    }
    Tween t;
    t.id = nextId_++;
    t.kind = kind;
    t.rect.Reset(&rect);
    t.to = to;
    t.bornFrame = engine_.time().frameCount;
    t.settings = std::move(settings);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

int Tweens::Cancel(const RectTransform& rect) {
    int stopped = 0;
    for (Tween& t : tweens_) {
        if (!t.dead && t.rect.get() == &rect) {
            t.dead = true;
            ++stopped;
        }
    }
    return stopped;
}

bool Tweens::Cancel(TweenId id) {
    for (Tween& t : tweens_) {
        if (t.id == id && !t.dead) {
            t.dead = true;
            return true;
        }
    }
    return false;
}

bool Tweens::IsTweening(const RectTransform& rect) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return !t.dead && t.rect.get() == &rect; });
}

// Cancelled entries stay in the list until the next pass, so its plain size could be too high.
size_t Tweens::running() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

// Runs once per tween. For a fade it also settles the route: an empty `graphics` list later sends
// Apply to the CanvasGroup.
void Tweens::Begin(Tween& tween, RectTransform& rect) {
    tween.started = true;
    if (tween.kind == Kind::MoveY) {
        tween.from = rect.anchoredPosition().y;
        return;
    }
    if (CanvasGroup* group = rect.GetComponent<CanvasGroup>()) {
        tween.from = group->alpha;
        return;
    }
    std::vector<Graphic*> graphics;
    rect.object().GetComponentsInChildren<Graphic>(graphics, true);
    for (Graphic* g : graphics) tween.graphics.push_back({Ref<Graphic>(g), g->alpha()});
}

void Tweens::Apply(Tween& tween, RectTransform& rect, float eased) {
    auto lerp = [&](float from) { return from + (tween.to - from) * eased; };
    if (tween.kind == Kind::MoveY) {
        rect.SetAnchoredY(lerp(tween.from));
        return;
    }
    if (tween.graphics.empty()) {
        if (CanvasGroup* group = rect.GetComponent<CanvasGroup>()) group->alpha = lerp(tween.from);
        return;
    }
    // Each graphic blends from its own start: fading to 0, alphas of 1.0 and 0.4 stand at 0.5 and
    // 0.2 when `eased` is 0.5.
    for (Target& target : tween.graphics)
        if (Graphic* g = target.graphic.get()) g->SetAlpha(lerp(target.from));
}

void Tweens::AfterLateUpdate(Engine& engine, float dt, float unscaledDt) {
    const int64_t frame = engine.time().frameCount;
    std::vector<std::function<void()>> finished;
    // Tweens added by callbacks land past `count` and start next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        RectTransform* rect = t.rect.get();
        // Without its rectangle the tween ends and onComplete is not called.
        if (!rect) {
            t.dead = true;
            continue;
        }
        if (t.bornFrame == frame) continue;
        t.clock += t.settings.unscaled ? unscaledDt : dt;
        if (t.clock < t.settings.delay) continue;
        if (!t.started) Begin(t, *rect);
        // With delay 0.5, duration 1 and clock 0.75, `run` and `fraction` are 0.25, which OutQuad
        // turns into 0.4375. A zero duration goes straight to 1.
        float run = t.clock - t.settings.delay;
        float fraction = t.settings.duration > 0.0f ? std::min(run / t.settings.duration, 1.0f) : 1.0f;
        Apply(t, *rect, fraction >= 1.0f ? 1.0f : Evaluate(t.settings.ease, fraction));
        if (fraction >= 1.0f) {
            t.dead = true;
            // A callback may add tweens, and that push_back can reallocate the list; called inside
            // this loop, it could leave `t` dangling.
            if (t.settings.onComplete) finished.push_back(std::move(t.settings.onComplete));
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    for (auto& callback : finished) callback();
}

}  // namespace engine
