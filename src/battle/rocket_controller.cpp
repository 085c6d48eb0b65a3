#include "battle/rocket_controller.h"

namespace battle {
namespace {

constexpr float kRadius = 5.0f;
constexpr int kDamage = 100;

}  // namespace

RocketController::RocketController() {
    radius = kRadius;
    damage = kDamage;
    source = HitSource::AirStrike;
}

void RocketController::Awake() {
    GroundBlast::Awake();
    // Set again when the rocket wakes, whatever the layout said.
    radius = kRadius;
    damage = kDamage;
}

}  // namespace battle
