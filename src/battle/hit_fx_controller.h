#pragma once
// A one-shot hit effect: plays its particles and goes back to "FxPool" half a second later.
#include "platform/core/component.h"

namespace battle {

class HitFxController : public engine::Component {
public:
    static constexpr float kLifetime = 0.5f;  // [Units: s of game time]

    void OnEnable() override;

private:
    engine::Routine WaitForDespawn();
};

}  // namespace battle
