#include "scenes/level_support.h"

#include <string>
#include <string_view>

#include "battle/air_craft_controller.h"
#include "battle/canon_bullet_controller.h"
#include "battle/canon_controller.h"
#include "battle/rocket_controller.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/templates.h"
#include "scenes/fx_burst.h"
#include "scenes/level_scene.h"
#include "scenes/mesh_parts.h"
#include "scenes/models.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

constexpr vec4 kIron{0.18f, 0.19f, 0.2f, 1.0f};
constexpr vec4 kOlive{0.42f, 0.55f, 0.25f, 1.0f};
constexpr vec4 kWoodWheel{0.62f, 0.38f, 0.18f, 1.0f};
constexpr vec4 kWoodTrail{0.42f, 0.25f, 0.12f, 1.0f};

// Fire, smoke and debris in layers: a white-hot flash, a rising orange fireball, dark smoke that
// grows and drifts up, dark chunks thrown out and falling. The flame is the handle the blast holds.
engine::ParticleEffect& AddExplosion(engine::Engine& e, engine::SceneObject& parent, float size) {
    engine::SceneObject& fxObject = e.CreateObject("ExplodeFX", &parent);
    fxObject.SetRotation(engine::EulerToQuat({-90.0f, 0.0f, 0.0f}));  // bursts upward, however the parent turns
    // Starts above the impact, so the fireball is not half under the road.
    fxObject.SetLocalPosition(glm::inverse(parent.rotation()) * vec3(0.0f, 0.9f * size, 0.0f));
    // The fireball adds its light over the smoke and the road.
    engine::ParticleEffect& fx = fxObject.AddComponent<engine::ParticleEffect>(
        FxBurst(9, 0.5f, 4.5f * size, 65.0f, 2.4f * size, 0.8f * size, {1.0f, 0.5f, 0.1f, 0.75f},
                {0.8f, 0.15f, 0.02f, 0.0f}, -2.0f, true, 2.5f));
    auto layer = [&](const char* name, const engine::ParticleSettings& s) {
        engine::SceneObject& o = e.CreateObject(name, &fxObject);
        o.AddComponent<engine::ParticleEffect>(s);
    };
    // The white-hot flash is a round card facing the eye: held up off the road by more than its
    // radius, so the road never cuts a straight edge across it.
    layer("Flash", FxBurst(1, 0.14f, 0.0f, 90.0f, 2.4f * size, 3.0f * size, {1.0f, 0.95f, 0.75f, 1.0f},
                           {1.0f, 0.6f, 0.2f, 0.0f}, 0.0f, true, 0.0f));
    fxObject.children().back()->SetLocalPosition({0.0f, 0.0f, 0.9f * size});  // up, in the upward-turned frame
    layer("Smoke", FxBurst(6, 0.95f, 3.0f * size, 55.0f, 1.2f * size, 2.6f * size, {0.22f, 0.2f, 0.19f, 0.9f},
                           {0.4f, 0.38f, 0.37f, 0.0f}, -1.5f, false, 1.5f));
    layer("Debris", FxBurst(8, 0.9f, 8.0f * size, 50.0f, 0.16f, 0.12f, {0.2f, 0.16f, 0.12f, 1.0f},
                            {0.15f, 0.12f, 0.1f, 0.6f}, 16.0f, false, 0.3f));
    fxObject.SetActive(false);  // shown by the blast
    return fx;
}

engine::SceneObject& BuildCanonBullet(engine::Engine& e) {
    engine::SceneObject& shell = e.CreateObject("CanonBullet");
    shell.SetTag("Canon Bullet");
    shell.SetLayer(kShotLayer);
    SkinnedMesh& shellMesh = AddMesh(shell);
    shellMesh.parts.push_back(Part("CanonBullet", MeshShape::Sphere, vec3(0.5f), vec3(0.0f), kIron));
    // A hot glowing core reads against bright and dark skies alike.
    shellMesh.parts.push_back(
        Part("CanonBullet", MeshShape::Sphere, vec3(0.34f), {0.0f, 0.0f, -0.12f}, {1.0f, 0.55f, 0.1f, kGlowAlpha}));
    auto& collider = shell.AddComponent<engine::SphereCollider>();
    collider.radius = 0.25f;
    collider.isTrigger = true;
    shell.AddComponent<engine::Rigidbody>();
    auto& controller = shell.AddComponent<battle::CanonBulletController>();
    controller.radius = 4.0f;
    controller.damage = 60;
    controller.explodeFX.Reset(&AddExplosion(e, shell, 1.0f));
    return shell;
}

engine::SceneObject& BuildCanonFlash(engine::Engine& e) {
    engine::SceneObject& flash = e.CreateObject("CanonFlash");
    // The battle places the flash above and behind the cannon's foot; the fire and smoke burst
    // from the muzzle of the barrel, forward of that point.
    engine::SceneObject& muzzle = e.CreateObject("Muzzle", &flash);
    muzzle.SetLocalPosition({0.0f, 0.4f, 2.15f});
    muzzle.SetLocalEulerAngles({-45.0f, 0.0f, 0.0f});  // along the barrel
    engine::ParticleSettings s;
    s.duration = 0.1f;
    s.emissionRate = 0.0f;
    s.burstCount = 16;
    s.lifetime = 0.25f;
    s.startSpeed = 2.5f;
    s.coneAngle = 35.0f;
    s.startSize = 0.6f;
    s.endSize = 0.1f;
    s.spread = 0.7f;
    s.additive = true;
    muzzle.AddComponent<engine::ParticleEffect>(s);
    auto layer = [&](const char* name, const engine::ParticleSettings& settings) {
        e.CreateObject(name, &muzzle).AddComponent<engine::ParticleEffect>(settings);
    };
    // Out past the barrel's mouth, so the square barrel never cuts into the round flash.
    layer("Core", FxBurst(1, 0.12f, 0.0f, 0.0f, 1.2f, 0.4f, {1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.0f}, 0.0f,
                          true, 0.0f));
    muzzle.children().back()->SetLocalPosition({0.0f, 0.0f, 0.75f});
    layer("Smoke", FxBurst(8, 0.7f, 2.0f, 30.0f, 0.4f, 1.2f, {0.55f, 0.52f, 0.5f, 0.7f}, {0.6f, 0.6f, 0.6f, 0.0f},
                           -1.0f, false, 2.0f));
    return flash;
}

engine::SceneObject& BuildRocket(engine::Engine& e) {
    engine::SceneObject& rocket = e.CreateObject("Rocket");
    rocket.SetTag("Rocket");
    rocket.SetLayer(kShotLayer);
    rocket.SetRotation(kRocketRotation);
    SkinnedMesh& mesh = AddMesh(rocket);
    mesh.parts.push_back(Part("Rocket", MeshShape::Cylinder, {0.25f, 1.1f, 0.0f}, vec3(0.0f), kOlive));
    mesh.parts.push_back(Part("Rocket", MeshShape::Sphere, vec3(0.25f), {0.0f, 0.55f, 0.0f}, kIron));
    mesh.parts.push_back(Part("Rocket", MeshShape::Box, {0.5f, 0.05f, 0.2f}, {0.0f, -0.5f, 0.0f}, kIron));
    auto& collider = rocket.AddComponent<engine::SphereCollider>();
    collider.radius = 0.3f;
    collider.isTrigger = true;
    rocket.AddComponent<engine::Rigidbody>();
    engine::SceneObject& trail = e.CreateObject("Trail", &rocket);
    trail.SetLocalPosition({0.0f, -0.7f, 0.0f});
    trail.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // out of the tail
    engine::ParticleSettings t = FxBurst(0, 0.35f, 2.0f, 12.0f, 0.35f, 0.9f, {1.0f, 0.75f, 0.3f, 0.9f},
                                         {0.4f, 0.38f, 0.36f, 0.0f}, -1.0f, false);
    t.loop = true;
    t.duration = 1.0f;
    t.emissionRate = 24.0f;
    trail.AddComponent<engine::ParticleEffect>(t);
    auto& controller = rocket.AddComponent<battle::RocketController>();
    controller.explodeFX.Reset(&AddExplosion(e, rocket, 1.2f));
    return rocket;
}

engine::SceneObject& BuildCanon(engine::Engine& e, std::string name, const vec3& at) {
    engine::SceneObject& canon = e.CreateObject(std::move(name));
    canon.SetPosition(at);
    SkinnedMesh& mesh = AddMesh(canon);
    const std::string& bone = canon.name();
    // A field gun: a low wooden trail that rests on the road behind, two big spoked wheels with
    // iron hubs, a fat iron barrel on a round breech, a muzzle ring. Nothing green, so it reads
    // as a weapon beside the gunner and not as another figure.
    mesh.parts.push_back(
        Part(bone, MeshShape::Box, {0.3f, 0.2f, 1.2f}, {0.0f, 0.32f, -0.55f}, kWoodTrail, {-15.0f, 0.0f, 0.0f}));
    for (float side : {-1.0f, 1.0f}) {
        mesh.parts.push_back(Part(bone, MeshShape::Cylinder, {1.0f, 0.18f, 0.0f}, {side * 0.5f, 0.5f, 0.0f}, kWoodWheel,
                                  {0.0f, 0.0f, 90.0f}));
        mesh.parts.push_back(Part(bone, MeshShape::Cylinder, {0.35f, 0.26f, 0.0f}, {side * 0.51f, 0.5f, 0.0f}, kIron,
                                  {0.0f, 0.0f, 90.0f}));
    }
    // The barrel points along the 45-degree launch.
    mesh.parts.push_back(Part(bone, MeshShape::Sphere, vec3(0.56f), {0.0f, 0.5f, -0.08f}, kIron));
    mesh.parts.push_back(
        Part(bone, MeshShape::Capsule, {0.46f, 1.8f, 0.0f}, {0.0f, 1.0f, 0.45f}, kIron, {45.0f, 0.0f, 0.0f}));
    mesh.parts.push_back(
        Part(bone, MeshShape::Cylinder, {0.6f, 0.16f, 0.0f}, {0.0f, 1.55f, 1.0f}, kIron, {45.0f, 0.0f, 0.0f}));
    engine::SceneObject& muzzle = e.CreateObject("FirePoint", &canon);
    muzzle.SetLocalPosition({0.0f, 1.6f, 1.1f});

    auto& controller = canon.AddComponent<battle::CanonController>();
    controller.canonBullet = engine::Template{std::string(kCanonBulletTemplate)};
    controller.canonFlash = engine::Template{std::string(kCanonFlashTemplate)};
    controller.firePoint.Reset(&muzzle);
    controller.SetEnabled(false);  // the battle switches the cannons on for their period
    return canon;
}

engine::SceneObject& BuildAirCraft(engine::Engine& e) {
    engine::SceneObject& plane = e.CreateObject("AirCraft");
    plane.SetPosition(kAirCraftStart);  // heading +z, over the gunner toward the zombies
    SkinnedMesh& mesh = AddMesh(plane);
    mesh.parts.push_back(
        Part("AirCraft", MeshShape::Capsule, {0.9f, 5.0f, 0.0f}, vec3(0.0f), kOlive, {90.0f, 0.0f, 0.0f}));
    mesh.parts.push_back(Part("AirCraft", MeshShape::Box, {9.0f, 0.14f, 1.4f}, {0.0f, 0.0f, 0.3f}, kOlive));
    // Rocket pods along the wings: the band the strike lands in lies under them.
    for (float x : {-4.0f, -2.7f, -1.4f, 1.4f, 2.7f, 4.0f})
        mesh.parts.push_back(
            Part("AirCraft", MeshShape::Capsule, {0.28f, 1.0f, 0.0f}, {x, -0.25f, 0.4f}, kIron, {90.0f, 0.0f, 0.0f}));
    mesh.parts.push_back(Part("AirCraft", MeshShape::Box, {2.4f, 0.1f, 0.7f}, {0.0f, 0.1f, -2.2f}, kOlive));
    mesh.parts.push_back(Part("AirCraft", MeshShape::Box, {0.1f, 0.9f, 0.7f}, {0.0f, 0.5f, -2.2f}, kOlive));
    engine::SceneObject& bay = e.CreateObject("FirePoint", &plane);
    bay.SetLocalPosition({0.0f, -0.8f, 0.0f});

    auto& controller = plane.AddComponent<battle::AirCraftController>();
    controller.firePoint.Reset(&bay);
    controller.rocket = engine::Template{std::string(kRocketTemplate)};
    controller.rocketRotation = kRocketRotation;
    controller.rangeX = 4.0f;
    controller.SetEnabled(false);  // the battle flow starts a strike only while it is off
    return plane;
}

}  // namespace

SupportWeapons BuildSupportWeapons(engine::Engine& e) {
    SupportWeapons w;
    w.canon1 = &BuildCanon(e, "Canon1", kCanon1Position);
    w.canon2 = &BuildCanon(e, "Canon2", kCanon2Position);
    w.airCraft = &BuildAirCraft(e);
    return w;
}

void RegisterSupportTemplates(engine::Engine& e) {
    engine::Templates::Get(e).Register(std::string(kCanonBulletTemplate), BuildCanonBullet);
    engine::Templates::Get(e).Register(std::string(kCanonFlashTemplate), BuildCanonFlash);
    engine::Templates::Get(e).Register(std::string(kRocketTemplate), BuildRocket);
}

}  // namespace scenes
