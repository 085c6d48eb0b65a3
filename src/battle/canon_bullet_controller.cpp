/*
 * Fills in the two steps GroundBlast leaves open: the sound as the blast begins, and which parts
 * of the projectile disappear until it returns to the pool.
 */
#include "battle/canon_bullet_controller.h"

#include "battle/battle_hud.h"
#include "battle/in_game_sound.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/scene_object.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

namespace battle {
namespace {

template <class T>
void SetComponentEnabled(engine::SceneObject& o, bool enabled) {
    if (T* c = o.GetComponent<T>()) c->SetEnabled(enabled);
}

}  // namespace

void CanonBulletController::OnExploding() {
    if (BattleHud* hud = BattleHud::Instance(engine()))
        if (InGameSound* sound = hud->soundManager()) sound->SoundExplode();
}

void CanonBulletController::ShowBody(bool shown) {
    engine::SceneObject& o = object();
    // The object's tag picks the parts; with any other tag nothing is hidden or restored.
    if (o.CompareTag("Canon Bullet")) {
        SetComponentEnabled<engine::SkinnedMesh>(o, shown);
        SetComponentEnabled<engine::SphereCollider>(o, shown);
    } else if (o.CompareTag("Rocket")) {
        // A rocket's model is taken to be its first child; front() on an empty list would be
        // undefined.
        if (!o.children().empty()) o.children().front()->SetActive(shown);
        SetComponentEnabled<engine::CapsuleCollider>(o, shown);
    }
}

}  // namespace battle
