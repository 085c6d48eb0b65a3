#pragma once
// Presentation-only parts the layouts place on widgets: they read what the screen components
// already show and add motion or state pictures, and never change a field the game reads.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"

namespace screens {

// On a support button: a ring around it that empties over the weapon's active time while the
// button shows `activeSprite`, and a dimmed icon while a lock or video overlay covers it.
class SupportButtonLook : public engine::Component {
public:
    std::string activeSprite;  // the button's picture while the weapon fires
    float activeSeconds = 5.0f;

    // After the routines of the frame, so a state a routine ends shows in that very frame.
    void LateUpdate() override;
    static const engine::FieldTable& Fields();

private:
    bool wasActive_ = false;
    float left_ = 0.0f;
};

// On the result panel's picture: the heading child "iHeading" says VICTORY or DEFEAT after the
// picture the panel chose.
class ResultHeading : public engine::Component {
public:
    std::string victorySprite = "end_victory";

    void LateUpdate() override;
    static const engine::FieldTable& Fields();
};

// On a number's text: the number the game wrote counts up from 0 each time the widget shows;
// the text itself keeps the exact value for everything that reads it.
class CountUp : public engine::Component {
public:
    float seconds = 0.8f;
    std::string prefix;  // shown before the counting number, never written into the text

    void OnEnable() override;
    void LateUpdate() override;
    static const engine::FieldTable& Fields();

private:
    float clock_ = 0.0f;
};

// A CountUp that shows its number as a gain, "+100", in one line with no gap after the sign.
class PlusCountUp : public CountUp {
public:
    PlusCountUp() { prefix.push_back('+'); }
    static const engine::FieldTable& Fields();
};

// On a number of gold: coins fly from `from` to `to` (either left empty is this widget). A
// reward (no `from`) sends its coins when it shows with a positive number; a counter (`from`
// set) takes them when its number rises and counts up from the old value as they land. The text
// keeps the exact value throughout; only a copy over it counts.
class CoinFlight : public engine::Component {
public:
    engine::ObjectRef from;
    engine::ObjectRef to;
    std::string coinSprite = "hud_coin";
    int coins = 8;
    float coinSize = 64.0f;  // [Units: canvas units]
    float flight = 0.5f;     // one coin's way [Units: s, unscaled]
    float stagger = 0.05f;   // between two coins leaving [Units: s, unscaled]

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    static const engine::FieldTable& Fields();

private:
    void Launch(long long fromValue, long long toValue);
    void Land();
    float Duration() const { return flight + stagger * static_cast<float>(std::max(coins - 1, 0)); }

    std::vector<engine::ObjectRef> flying_;
    glm::vec2 start_{0.0f};
    glm::vec2 end_{0.0f};
    float clock_ = -1.0f;  // below 0 while no coins fly
    long long last_ = -1;  // the counter's value last seen, -1 before the first
    long long countFrom_ = 0;
    long long countTo_ = 0;
    bool justShown_ = false;
};

// On a panel: it pops in from a little smaller with a slight overshoot each time it shows.
class PopIn : public engine::Component {
public:
    float seconds = 0.2f;

    void OnEnable() override;
    void LateUpdate() override;
    static const engine::FieldTable& Fields();

private:
    float clock_ = 0.0f;
};

// On the skin shop panel: the skin on show by name ("tSkinName"), and whether it is the one in use
// or already owned ("iSkinState" with its "Text"), read from the shop beside it.
class SkinTag : public engine::Component {
public:
    void LateUpdate() override;
    static const engine::FieldTable& Fields();
    // "Soldier_Desert" -> "Desert"; the first skin is the "Classic" one.
    static std::string NameOf(const std::string& model, int index);
};

// Over the battle, under the HUD: a red glow at the screen's edges that flashes each time the
// gunner is hit (the hit point bar `bar`, a filled image, drops) and fades in under half a second.
// The glow is soft: nested frames of a faint red, wider each, drawn over one another.
class HurtFlash : public engine::Component {
public:
    engine::ObjectRef bar;
    static constexpr int kLayers = 10;
    static constexpr float kStep = 14.0f;        // each frame wider by [Units: canvas units]
    static constexpr float kLayerAlpha = 0.08f;  // of each frame at the flash's height
    static constexpr float kSeconds = 0.45f;     // [Units: s of game time]

    void LateUpdate() override;
    static const engine::FieldTable& Fields();
    float flash() const { return flash_; }

private:
    float flash_ = 0.0f;
    float lastFill_ = -1.0f;
    bool built_ = false;
};

}  // namespace screens
