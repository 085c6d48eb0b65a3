/*
 * Small components that dress widgets from what other components have already written, mostly in
 * LateUpdate so they see the frame's final values. CountUp and CoinFlight leave the original text
 * string alone and, through ShowCounted, draw a counting copy on a child named "Shown" while the
 * original Text is disabled. CountUp, CoinFlight and PopIn run on unscaled time and restart in
 * OnEnable. SupportButtonLook and HurtFlash run on game time and react to a change since the
 * previous frame.
 */
#include "screens/screen_looks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "screens/ui_skin.h"

namespace screens {
namespace {

// Each C gets its own static table, since every template instantiation has its own static. `name`
// counts only on the first call for that type.
template <class C>
const engine::FieldTable& Empty(const char* name) {
    static const engine::FieldTable table = engine::FieldTable::Of<C>(name);
    return table;
}

// Null counts as hidden. Only the object's own flag is read, so a hidden parent makes no
// difference.
bool Shown(const engine::SceneObject* o) {
    return o && o->activeSelf();
}

// A text's leading whole number and what follows it ("9/20": 9 and "/20").
bool LeadingNumber(const std::string& s, long long& value, std::string& rest) {
    // from_chars accepts a minus sign but no leading space or plus, so "+100" is not a number
    // here. A number too big for long long also gives false, and `value` then keeps what the
    // caller put in it.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end == s.data()) return false;
    rest.assign(end, s.data() + s.size());
    return true;
}

// The copy that counts over a number's text, made on first use with the text's look.
engine::Text& CountingCopy(engine::Component& owner, engine::Text& text) {
    // Size, alignment and boldness are copied once, when the child is made. The colour is copied
    // on every call, so a later tint of the original still reaches the copy.
    engine::SceneObject* shownObject = owner.object().FindChild("Shown");
    if (!shownObject) {
        shownObject = &engine::ui::MakeText(owner.engine(), owner.object(), "Shown", engine::ui::Stretch(), "",
                                            text.fontSize, text.color, text.alignment);
        shownObject->GetComponent<engine::Text>()->bold = text.bold;
    }
    engine::Text& shown = *shownObject->GetComponent<engine::Text>();
    shown.color = text.color;
    return shown;
}

// Shows `value` in place of the text, or (empty) the text itself again.
void ShowCounted(engine::Component& owner, engine::Text& text, const std::string& value) {
    // Nothing was ever counted here, so there is nothing to put back, and no copy is made just to
    // be emptied.
    if (value.empty() && !owner.object().FindChild("Shown")) return;
    CountingCopy(owner, text).text = value;
    text.SetEnabled(value.empty());
}

// Fast first, slow at the end: t = 0.5 gives 0.75.
float EaseOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

glm::vec2 CenterOf(const engine::SceneObject* o) {
    const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->rect().center() : glm::vec2(0.0f);
}

// Walks on past the first canvas to the outermost one. Null when the object is under no canvas.
engine::SceneObject* CanvasRoot(engine::SceneObject& o) {
    engine::SceneObject* root = nullptr;
    for (engine::SceneObject* p = &o; p; p = p->parent())
        if (p->GetComponent<engine::Canvas>()) root = p;
    return root;
}

}  // namespace

void SupportButtonLook::LateUpdate() {
    const engine::Image* image = object().GetComponent<engine::Image>();
    const bool active = image && image->sprite == activeSprite;
    // The time refills only on the frame the active picture appears. Refilling while it stays
    // would keep the ring full.
    if (active && !wasActive_) left_ = activeSeconds;
    wasActive_ = active;
    if (active) left_ = std::max(0.0f, left_ - engine().time().deltaTime);
    // Under a lock or a video offer the icon fades back, so the overlay reads first; the ring
    // shows only the active state itself, never under an overlay.
    const bool covered = Shown(object().FindChild("lockCanon")) || Shown(object().FindChild("lockAircraft")) ||
                         Shown(object().FindChild("bVideoCanon")) || Shown(object().FindChild("bVideoAircraft"));
    if (engine::SceneObject* ring = object().FindChild("iRing")) {
        ring->SetActive(active && !covered);
        // With 5 active seconds and 2 gone, `left_` is 3 and the ring is filled to 0.6.
        if (auto* fill = ring->GetComponent<engine::Image>()) fill->SetFillAmount(left_ / activeSeconds);
    }
    // Only the direct children of "iIcon" are dimmed, not an image on "iIcon" itself.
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
    // Any picture other than `victorySprite` reads as a defeat, including one not set yet.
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
    clock_ += engine().time().unscaledDeltaTime;
    long long value = 0;
    std::string rest;
    // Text such as "MAX" has nothing to count, so the original shows again. The test on `seconds`
    // also keeps the division below from a zero.
    if (!LeadingNumber(text->text, value, rest) || seconds <= 0.0f) {
        ShowCounted(*this, *text, {});
        return;
    }
    const float eased = EaseOut(std::min(1.0f, clock_ / seconds));
    // "9/20" halfway through is eased to 0.75, so 6.75 rounds to 7 and the copy shows "7/20".
    // After the end the factor stays 1 and the copy follows the text exactly.
    ShowCounted(*this, *text, prefix + std::to_string(std::llround(static_cast<double>(value) * eased)) + rest);
}

const engine::FieldTable& CountUp::Fields() {
    return Empty<CountUp>("CountUp");
}

// A static Fields() is not inherited as its own table, so the derived class needs this one for
// layouts to name it.
const engine::FieldTable& PlusCountUp::Fields() {
    return Empty<PlusCountUp>("PlusCountUp");
}

// Forgetting the last value makes the next one a starting point, so a counter does not send coins
// for gold that changed while it was hidden.
void CoinFlight::OnEnable() {
    justShown_ = true;
    last_ = -1;
}

// The coins hang on the canvas, not under this widget, so hiding the widget would leave them on
// screen.
void CoinFlight::OnDisable() {
    if (clock_ >= 0.0f) Land();
}

void CoinFlight::LateUpdate() {
    engine::Text* text = object().GetComponent<engine::Text>();
    if (!text) return;
    long long value = 0;
    std::string rest;
    const bool number = LeadingNumber(text->text, value, rest);
    // `justShown_` stays set until the text holds a number, so a reward written some frames after
    // showing still launches, and launches once.
    if (justShown_ && number && !from.get()) {
        justShown_ = false;
        if (value > 0) Launch(0, value);
    } else if (from.get() && number) {
        // A counter compares with the value of the frame before. The first value seen has `last_`
        // at -1 and is only recorded.
        if (last_ >= 0 && value > last_) {
            // A second payment while coins fly counts on from what shows.
            long long shownNow = last_;
            // Counting from 100 to 200 and half done, 150 shows. If the value then rises to 230,
            // the new count runs from 150 to 230.
            if (clock_ >= 0.0f)
                shownNow = countFrom_ + std::llround(static_cast<double>(countTo_ - countFrom_) *
                                                     std::min(1.0f, clock_ / Duration()));
            Launch(shownNow, value);
        } else if (value < last_ && clock_ >= 0.0f) {
            Land();  // spent while counting: the exact value at once
        }
        last_ = value;
    }
    if (clock_ < 0.0f) return;

    clock_ += engine().time().unscaledDeltaTime;
    for (size_t i = 0; i < flying_.size(); ++i) {
        engine::SceneObject* coin = flying_[i].get();
        if (!coin) continue;
        // Each coin has its own 0 to 1, shifted by its place. With the default times, coin 2
        // leaves at 0.1 s and arrives at 0.6 s.
        const float t = (clock_ - stagger * static_cast<float>(i)) / flight;
        coin->SetActive(t > 0.0f && t < 1.0f);
        if (t <= 0.0f || t >= 1.0f) continue;
        // Out of a small spread around the reward, then an arc to the counter, quicker at the end.
        const float angle = 2.399963f * static_cast<float>(i);  // golden angle: an even spread
        const glm::vec2 spread = glm::vec2(std::cos(angle), std::sin(angle)) * coinSize * 0.9f;
        // Squaring makes the coin start slowly: half the time covers a quarter of the way.
        const float u = t * t;
        glm::vec2 at = glm::mix(start_ + spread * EaseOut(std::min(1.0f, t * 4.0f)), end_, u);
        // The lift is zero at both ends and highest at u = 0.5, where it is 96 units for a coin of
        // 64.
        at.y += std::sin(u * 3.14159265f) * coinSize * 1.5f;
        auto* rect = coin->GetComponent<engine::RectTransform>();
        rect->SetAnchoredPosition(at);
        rect->sizeDelta = glm::vec2(coinSize * (1.0f - 0.3f * u));
    }
    // Only a counter shows a count. A reward's own text stays as it is while its coins fly.
    if (from.get()) {
        const float landed = std::min(1.0f, clock_ / Duration());
        ShowCounted(
            *this, *text,
            std::to_string(countFrom_ + std::llround(static_cast<double>(countTo_ - countFrom_) * landed)) + rest);
    }
    // The last coin arrives at Duration(), 0.85 s with the defaults, which is also when the count
    // reaches its target.
    if (clock_ >= Duration()) Land();
}

// Starts or restarts a flight. Without a canvas or coins it returns before touching any state, so
// the counter simply shows its exact text.
void CoinFlight::Launch(long long fromValue, long long toValue) {
    engine::SceneObject* root = CanvasRoot(object());
    if (!root || coins <= 0) return;
    start_ = CenterOf(from.get() ? from.get() : &object());
    end_ = CenterOf(to.get() ? to.get() : &object());
    countFrom_ = fromValue;
    countTo_ = toValue;
    clock_ = 0.0f;
    // Made once and kept hidden between flights; on the canvas itself, so they fly over every
    // panel and outlive the one they left. A rebuilt screen takes them with it: made again.
    std::erase_if(flying_, [](const engine::ObjectRef& coin) { return !coin.get(); });
    // Tops the pool up to `coins`. Coins left from an earlier flight are used again.
    while (flying_.size() < static_cast<size_t>(coins)) {
        engine::SceneObject& coin = engine::ui::MakeImage(
            engine(), *root, "FlyingCoin",
            {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .position = start_, .size = glm::vec2(coinSize)}, coinSprite);
        // A flying coin must not catch taps meant for the buttons beneath it.
        coin.GetComponent<engine::Image>()->raycastTarget = false;
        coin.SetActive(false);
        flying_.emplace_back(coin);
    }
}

// Ends a flight at its natural end, on spending, or on disable. A negative clock marks the idle
// state that LateUpdate tests.
void CoinFlight::Land() {
    clock_ = -1.0f;
    for (const engine::ObjectRef& coin : flying_)
        if (engine::SceneObject* c = coin.get()) c->SetActive(false);
    // A CountUp on the same object would use the same "Shown" child, so a reward, which never
    // fills it here, leaves it alone.
    if (from.get())
        if (engine::Text* text = object().GetComponent<engine::Text>()) ShowCounted(*this, *text, {});
}

const engine::FieldTable& CoinFlight::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<CoinFlight>("CoinFlight")
                                                .Object("from", &CoinFlight::from)
                                                .Object("to", &CoinFlight::to);
    return table;
}

void PopIn::OnEnable() {
    clock_ = 0.0f;
    // Set at once, so the panel does not appear at full size before its first LateUpdate.
    object().SetLocalScale(glm::vec3(0.9f));
}

void PopIn::LateUpdate() {
    // Once done, the scale is no longer written. The last step has t = 1, which gives a scale of
    // 1.
    if (clock_ >= seconds) return;
    clock_ += engine().time().unscaledDeltaTime;
    const float t = std::min(1.0f, clock_ / seconds);
    // Back-out ease: past 1 a little, then settles.
    constexpr float kOvershoot = 1.7f;
    const float u = t - 1.0f;
    // Runs from 0 at t = 0 to 1 at t = 1, with a peak near 1.1 at about t = 0.58. The panel thus
    // goes from 0.9 to about 1.01 and back to 1.
    const float eased = 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    object().SetLocalScale(glm::vec3(0.9f + 0.1f * eased));
}

const engine::FieldTable& PopIn::Fields() {
    return Empty<PopIn>("PopIn");
}

std::string SkinTag::NameOf(const std::string& model, int index) {
    if (index == 0) return "Classic";
    // Takes what follows the last underscore, or the whole name without one. A name ending in an
    // underscore leaves nothing, so index 2 becomes "Skin 3".
    const size_t cut = model.rfind('_');
    std::string name = cut == std::string::npos ? model : model.substr(cut + 1);
    return name.empty() ? "Skin " + std::to_string(index + 1) : name;
}

void SkinTag::LateUpdate() {
    const UISkin* shop = object().GetComponent<UISkin>();
    if (!shop) return;
    const int index = shop->_currentSkinIndex;
    // A negative index turns into a huge unsigned one, so the bounds tests on both lists below
    // reject it too.
    const auto at = static_cast<size_t>(index);
    const std::string model = at < shop->characterModels.size() ? shop->characterModels[at].name : std::string();
    if (engine::SceneObject* name = object().FindChild("tSkinName"))
        if (auto* text = name->GetComponent<engine::Text>()) text->text = NameOf(model, index);
    const bool inUse = index == shop->userData.currentSkin;
    const bool owned = at < shop->userData.listSkin.size() && shop->userData.listSkin[at];
    if (engine::SceneObject* badge = object().FindChild("iSkinState")) {
        // Hidden for a skin that is neither owned nor in use. When both hold, "IN USE" and its
        // colour win.
        badge->SetActive(inUse || owned);
        if (auto* image = badge->GetComponent<engine::Image>())
            image->color = inUse ? glm::vec4(0.2f, 0.62f, 0.25f, 1.0f) : glm::vec4(0.25f, 0.32f, 0.45f, 1.0f);
        if (engine::SceneObject* caption = badge->FindChild("Text"))
            if (auto* text = caption->GetComponent<engine::Text>()) text->text = inUse ? "IN USE" : "OWNED";
    }
}

const engine::FieldTable& SkinTag::Fields() {
    return Empty<SkinTag>("SkinTag");
}

void HurtFlash::LateUpdate() {
    // The strips are made once, on the first LateUpdate, and afterwards only switched and tinted.
    if (!built_) {
        built_ = true;
        engine::SpriteLibrary::Get(engine()).Register(
            "hud_hurt", {.shape = engine::SpriteShape::Rect, .fill = {0.85f, 0.02f, 0.02f, 1.0f}});
        // Each layer a frame of four strips, wider than the last: where they overlap, at the
        // very edge and most in the corners, the red is deepest.
        using engine::ui::RectLayout;
        for (int i = 0; i < kLayers; ++i) {
            // Widths run from 14 to 140 units. The outermost 14 units of a side lie under all ten
            // of its strips, the innermost 14 under one.
            const float w = kStep * static_cast<float>(i + 1);
            const RectLayout strips[] = {
                {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f}, .size = {w, 0}},
                {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, 0.5f}, .size = {w, 0}},
                {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, w}},
                {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, w}},
            };
            for (const RectLayout& strip : strips) {
                engine::SceneObject& layer =
                    engine::ui::MakeImage(engine(), object(), "Rim" + std::to_string(i), strip, "hud_hurt");
                layer.GetComponent<engine::Image>()->raycastTarget = false;
            }
        }
    }
    const engine::SceneObject* barObject = bar.get();
    const engine::Image* fill = barObject ? barObject->GetComponent<engine::Image>() : nullptr;
    if (fill) {
        const float now = fill->fillAmount();
        // `lastFill_` starts below zero, so the first reading never flashes. The small margin
        // ignores rounding noise, and a rising bar only updates the stored value.
        if (lastFill_ >= 0.0f && now < lastFill_ - 1e-4f) flash_ = 1.0f;
        lastFill_ = now;
    }
    flash_ = std::max(0.0f, flash_ - engine().time().deltaTime / kSeconds);
    const float alpha = flash_ * (2.0f - flash_);  // eased: bright at once, fading softly
    // Every child is treated as a layer, so anything else placed under this object would be
    // switched and faded too. At `flash_` 0.5 the eased value is 0.75 and each strip's alpha 0.06.
    for (engine::SceneObject* layer : object().children()) {
        layer->SetActive(alpha > 0.0f);
        if (auto* image = layer->GetComponent<engine::Image>()) image->color.a = kLayerAlpha * alpha;
    }
}

const engine::FieldTable& HurtFlash::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<HurtFlash>("HurtFlash").Object("bar", &HurtFlash::bar);
    return table;
}

}  // namespace screens
