#include "screens/screen_looks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace screens {
namespace {

template <class C>
const engine::FieldTable& Empty(const char* name) {
    static const engine::FieldTable table = engine::FieldTable::Of<C>(name);
    return table;
}

bool Shown(const engine::SceneObject* o) {
    return o && o->activeSelf();
}

}  // namespace

void SupportButtonLook::Update() {
    const engine::Image* image = object().GetComponent<engine::Image>();
    const bool active = image && image->sprite == activeSprite;
    if (active && !wasActive_) left_ = activeSeconds;
    wasActive_ = active;
    if (active) left_ = std::max(0.0f, left_ - engine().time().deltaTime);
    if (engine::SceneObject* ring = object().FindChild("iRing")) {
        ring->SetActive(active);
        if (auto* fill = ring->GetComponent<engine::Image>()) fill->SetFillAmount(left_ / activeSeconds);
    }
    // Under a lock or a video offer the icon fades back, so the overlay reads first.
    const bool covered = Shown(object().FindChild("lockCanon")) || Shown(object().FindChild("lockAircraft")) ||
                         Shown(object().FindChild("bVideoCanon")) || Shown(object().FindChild("bVideoAircraft"));
    if (engine::SceneObject* icon = object().FindChild("iIcon"))
        for (engine::SceneObject* part : icon->children())
            if (auto* img = part->GetComponent<engine::Image>()) img->color.a = covered ? 0.35f : 1.0f;
}

const engine::FieldTable& SupportButtonLook::Fields() {
    return Empty<SupportButtonLook>("SupportButtonLook");
}

void ResultHeading::LateUpdate() {
    const engine::Image* picture = object().GetComponent<engine::Image>();
    engine::SceneObject* heading = object().FindChild("iHeading");
    if (!picture || !heading) return;
    const bool won = picture->sprite == victorySprite;
    if (auto* ribbon = heading->GetComponent<engine::Image>())
        ribbon->sprite = won ? "end_ribbon_win" : "end_ribbon_lose";
    if (engine::SceneObject* caption = heading->FindChild("Text"))
        if (auto* text = caption->GetComponent<engine::Text>()) text->text = won ? "VICTORY" : "DEFEAT";
}

const engine::FieldTable& ResultHeading::Fields() {
    return Empty<ResultHeading>("ResultHeading");
}

void CountUp::OnEnable() {
    clock_ = 0.0f;
}

void CountUp::LateUpdate() {
    engine::Text* text = object().GetComponent<engine::Text>();
    if (!text) return;
    engine::SceneObject* shownObject = object().FindChild("Shown");
    if (!shownObject) {
        // The counting copy sits exactly over the text and takes its look.
        shownObject = &engine::ui::MakeText(engine(), object(), "Shown", engine::ui::Stretch(), "", text->fontSize,
                                            text->color, text->alignment);
        shownObject->GetComponent<engine::Text>()->bold = text->bold;
    }
    engine::Text* shown = shownObject->GetComponent<engine::Text>();
    clock_ += engine().time().unscaledDeltaTime;
    long long value = 0;
    const std::string& s = text->text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || seconds <= 0.0f) {
        text->SetEnabled(true);
        shown->text.clear();
        return;
    }
    text->SetEnabled(false);
    const float t = std::min(1.0f, clock_ / seconds);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    shown->text = std::to_string(static_cast<long long>(std::llround(static_cast<double>(value) * eased)));
    shown->color = text->color;
}

const engine::FieldTable& CountUp::Fields() {
    return Empty<CountUp>("CountUp");
}

void PopIn::OnEnable() {
    clock_ = 0.0f;
    object().SetLocalScale(glm::vec3(0.9f));
}

void PopIn::LateUpdate() {
    if (clock_ >= seconds) return;
    clock_ += engine().time().unscaledDeltaTime;
    const float t = std::min(1.0f, clock_ / seconds);
    // Back-out ease: past 1 a little, then settles.
    constexpr float kOvershoot = 1.7f;
    const float u = t - 1.0f;
    const float eased = 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    object().SetLocalScale(glm::vec3(0.9f + 0.1f * eased));
}

const engine::FieldTable& PopIn::Fields() {
    return Empty<PopIn>("PopIn");
}

}  // namespace screens
