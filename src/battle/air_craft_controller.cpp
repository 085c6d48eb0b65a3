/*
 * Flies the plane along its own forward axis and, after each move that leaves it past the release
 * depth, calls DropRocket, which both fires and runs the count-down.
 */
#include "battle/air_craft_controller.h"

#include "platform/core/engine.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

constexpr float kSpeed = 12.5f;
constexpr float kFireRate = 4.0f;

}  // namespace

void AirCraftController::Start() {
    // Once per level: later strikes keep whatever count-down the last one left.
    speed = kSpeed;
    fireCountDown = 0.0f;
    fireRate = kFireRate;
}

void AirCraftController::Update() {
    engine::SceneObject& plane = object();
    plane.SetPosition(plane.position() + plane.forward() * (speed * engine().time().deltaTime));
    if (plane.position().z > kReleaseDepth) DropRocket();
}

void AirCraftController::DropRocket() {
    if (fireCountDown <= 0.0f) {
        posX = engine().random().Range(-rangeX, rangeX);
        if (engine::SceneObject* point = firePoint.get()) {
            engine::SceneObject* r =
                engine::Pools::Get(engine()).Spawn("Bullets", rocket, point->position(), rocketRotation);
            if (r) {
                // Only x is replaced; height and depth stay as spawned at the fire point.
                glm::vec3 p = r->position();
                p.x = posX;
                r->SetPosition(p);
            }
        }
        // With fireRate 4 this is 0.25 s, and it is set even when no rocket could be spawned.
        fireCountDown = 1.0f / fireRate;
    }
    fireCountDown -= engine().time().deltaTime;
}

}  // namespace battle
