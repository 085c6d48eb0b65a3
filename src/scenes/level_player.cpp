#include "scenes/level_player.h"

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "battle/bullet_controller.h"
#include "battle/hit_fx_controller.h"
#include "battle/laser_controller.h"
#include "battle/player_controller.h"
#include "data/skeleton.h"
#include "platform/anim/animator.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/templates.h"
#include "scenes/fx_burst.h"
#include "scenes/level_scene.h"
#include "scenes/mesh_parts.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

constexpr const char* kBulletPath = "Prefabs/Bullet/Bullet";
constexpr const char* kMuzzleFlashPath = "Prefabs/Fx/MuzzleFlash";
constexpr const char* kHitFxPath = "Prefabs/Fx/HitFx";

// Muzzle in front of the chest, where the rifle's barrel ends.
constexpr vec3 kFirePoint{0.05f, 1.4f, 0.8f};
// The beam body starts this far ahead of the muzzle, so its stretched length (distance - 2) ends
// just past the target's centre.
constexpr float kBeamBgAhead = 1.5f;
constexpr float kBeamBgUnit = 1.0f / 3.25f;  // local x length of one unit of beamBg's x scale

// A muzzle flash adds light: a white-yellow core going orange in a tenth of a second.
engine::ParticleSettings Flash() {
    return FxBurst(9, 0.1f, 3.5f, 18.0f, 0.4f, 0.1f, {1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.45f, 0.05f, 0.0f}, 0.0f, true,
                   0.0f);
}

engine::ParticleSettings Sparks() {
    engine::ParticleSettings s = FxBurst(10, 0.35f, 3.5f, 60.0f, 0.16f, 0.06f, {0.85f, 0.08f, 0.06f, 1.0f},
                                         {0.4f, 0.0f, 0.0f, 0.0f}, 9.0f, false, 0.0f);
    s.playOnAwake = false;  // HitFxController plays it
    return s;
}

// The beam's look from the gun's own muzzle to where the beam's body begins, whatever pose the
// gunner's arms are in: the body starts a little ahead of the fire point.
class BeamStart : public engine::Component {
public:
    engine::ObjectRef gunRoot;
    engine::ObjectRef beamBg;

    void LateUpdate() override {
        engine::SceneObject* guns = gunRoot.get();
        engine::SceneObject* bg = beamBg.get();
        engine::SceneObject* muzzle = guns ? guns->FindDescendant("FirePoint") : nullptr;
        if (!muzzle || !bg) return;
        const vec3 a = muzzle->position(), b = bg->position();
        const float length = glm::distance(a, b);
        if (length < 1e-3f) return;
        object().SetPosition((a + b) * 0.5f);
        object().SetRotation(engine::LookRotation((b - a) / length));
        object().SetLocalScale({1.0f, 1.0f, length});
    }
    std::string TypeName() const override { return "BeamStart"; }
};

engine::SceneObject& BuildBullet(engine::Engine& e) {
    engine::SceneObject& root = e.CreateObject("Bullet");
    root.SetLayer(kShotLayer);
    engine::SceneObject& model = e.CreateObject("Model", &root);
    AddMesh(model).parts.push_back(
        Part("Model", MeshShape::Capsule, {0.05f, 0.3f, 0.0f}, vec3(0.0f), {1.0f, 0.85f, 0.3f, 1.0f}, {90.0f, 0, 0}));
    engine::SceneObject& tip = e.CreateObject("HitPoint", &root);  // the second child: where hits show
    tip.SetLocalPosition({0.0f, 0.0f, 0.2f});

    auto& body = root.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    auto& collider = root.AddComponent<engine::SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.1f;
    auto& bullet = root.AddComponent<battle::BulletController>();
    bullet.hitFX = engine::Template{kHitFxPath};
    return root;
}

engine::SceneObject& BuildMuzzleFlash(engine::Engine& e) {
    engine::SceneObject& root = e.CreateObject("MuzzleFlash");
    // The shooter turns the flash -90 degrees about y; this child turns it back along the shot.
    engine::SceneObject& burst = e.CreateObject("Burst", &root);
    burst.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    burst.AddComponent<engine::ParticleEffect>(Flash());
    return root;
}

engine::SceneObject& BuildHitFx(engine::Engine& e) {
    engine::SceneObject& root = e.CreateObject("HitFx");
    root.AddComponent<engine::ParticleEffect>(Sparks());
    engine::ParticleSettings spark = Flash();
    spark.burstCount = 5;
    spark.coneAngle = 70.0f;
    spark.startSize = 0.22f;
    engine::SceneObject& sparks = e.CreateObject("Sparks", &root);
    sparks.AddComponent<engine::ParticleEffect>(spark);  // plays as the hit object comes out of the pool
    root.AddComponent<battle::HitFxController>();
    return root;
}

}  // namespace

engine::SceneObject& BuildPlayer(engine::Engine& e) {
    e.BeginBuild();
    engine::SceneObject& player = e.CreateObject("Player");
    player.SetTag("Player");

    // The first child carries the animator, which poses the skeleton's bones by name: the
    // skeleton comes first so its bones are found before those inside attached models.
    engine::SceneObject& model = e.CreateObject("Model", &player);
    engine::SceneObject& hips = data::BuildSkeleton(e, &model);
    engine::SceneObject& characterRoot = e.CreateObject("CharacterRoot", &model);
    engine::SceneObject& gunRoot = e.CreateObject("GunRoot", &model);
    model.AddComponent<engine::Animator>(engine::AnimatorControllers::Get(e).Find("gunner"));

    engine::SceneObject& firePoint = e.CreateObject("FirePoint", &player);
    firePoint.SetLocalPosition(kFirePoint);

    engine::SceneObject& laserFlash = e.CreateObject("LaserFlash", &player);
    engine::ParticleSettings glow = Flash();
    glow.loop = true;
    glow.emissionRate = 30.0f;
    glow.startColor = {0.7f, 0.4f, 1.0f, 1.0f};
    glow.endColor = {0.4f, 0.1f, 1.0f, 0.0f};
    laserFlash.AddComponent<engine::ParticleEffect>(glow);

    engine::SceneObject& laserImpact = e.CreateObject("LaserImpact", &player);
    engine::ParticleSettings impact = Sparks();
    impact.playOnAwake = true;
    impact.loop = true;
    impact.emissionRate = 30.0f;
    impact.startColor = {0.8f, 0.5f, 1.0f, 1.0f};
    laserImpact.AddComponent<engine::ParticleEffect>(impact);

    // The beam body turns with the gunner; its trigger rides on the stretched background, and the
    // kinematic body hands that trigger's contacts to the LaserController.
    engine::SceneObject& laserBeam = e.CreateObject("LaserBeam", &player);
    laserBeam.SetLayer(kShotLayer);
    auto& beamBody = laserBeam.AddComponent<engine::Rigidbody>();
    beamBody.isKinematic = true;
    beamBody.useGravity = false;
    auto& laser = laserBeam.AddComponent<battle::LaserController>();
    laser.hitFX = engine::ObjectRef(laserImpact);

    engine::SceneObject& beamBg = e.CreateObject("BeamBg", &laserBeam);
    beamBg.SetLayer(kShotLayer);
    beamBg.SetLocalPosition({0.0f, 0.0f, kBeamBgAhead});
    beamBg.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});  // local +x runs along the beam
    auto& beamTrigger = beamBg.AddComponent<engine::BoxCollider>();
    beamTrigger.isTrigger = true;
    beamTrigger.size = {kBeamBgUnit, 0.3f, 0.3f};
    beamTrigger.center = {kBeamBgUnit * 0.5f, 0.0f, 0.0f};
    AddMesh(beamBg).parts.push_back(Part("BeamBg", MeshShape::Box, {kBeamBgUnit, 0.12f, 0.12f},
                                         {kBeamBgUnit * 0.5f, 0, 0}, {0.75f, 0.4f, 1.0f, 0.8f}));

    engine::SceneObject& beamStart = e.CreateObject("BeamStart", &laserBeam);
    AddMesh(beamStart).parts.push_back(
        Part("BeamStart", MeshShape::Box, {0.12f, 0.12f, 1.0f}, vec3(0.0f), {0.75f, 0.4f, 1.0f, 0.8f}));
    auto& start = beamStart.AddComponent<BeamStart>();
    start.gunRoot = engine::ObjectRef(gunRoot);
    start.beamBg = engine::ObjectRef(beamBg);

    player.AddComponent<engine::AudioSource>();
    auto& pc = player.AddComponent<battle::PlayerController>();
    pc.bullet = engine::Template{kBulletPath};
    pc.muzzleFlash = engine::Template{kMuzzleFlashPath};
    pc.firePoint = engine::ObjectRef(firePoint);
    pc.laserFlash = engine::ObjectRef(laserFlash);
    pc.laserBeam = engine::ObjectRef(laserBeam);
    pc.laserImpact = engine::ObjectRef(laserImpact);
    pc.beamBg = engine::ObjectRef(beamBg);
    pc.initGunTrans = engine::ObjectRef(gunRoot);
    pc.initCharacterTrans = engine::ObjectRef(characterRoot);
    pc.rootTrans = engine::ObjectRef(hips);

    // The beam waits hidden until the gunner first fires it.
    laserFlash.SetActive(false);
    laserBeam.SetActive(false);
    laserImpact.SetActive(false);
    e.EndBuild();
    return player;
}

void RegisterProjectileTemplates(engine::Engine& game) {
    engine::Templates::Get(game).Register(kBulletPath,
                                          [](engine::Engine& e) -> engine::SceneObject& { return BuildBullet(e); });
    engine::Templates::Get(game).Register(
        kMuzzleFlashPath, [](engine::Engine& e) -> engine::SceneObject& { return BuildMuzzleFlash(e); });
    engine::Templates::Get(game).Register(kHitFxPath,
                                          [](engine::Engine& e) -> engine::SceneObject& { return BuildHitFx(e); });
    battle::RegisterPlayerReporter(game);
}

}  // namespace scenes
