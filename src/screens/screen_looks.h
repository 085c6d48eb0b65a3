#pragma once
// Presentation-only parts the layouts place on widgets: they read what the screen components
// already show and add motion or state pictures, and never change a field the game reads.
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_report.h"

namespace screens {

// On a support button: a ring around it that empties over the weapon's active time while the
// button shows `activeSprite`, and a dimmed icon while a lock or video overlay covers it.
class SupportButtonLook : public engine::Component {
public:
    std::string activeSprite;  // the button's picture while the weapon fires
    float activeSeconds = 5.0f;

    void Update() override;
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

    void OnEnable() override;
    void LateUpdate() override;
    static const engine::FieldTable& Fields();

private:
    float clock_ = 0.0f;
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

}  // namespace screens
