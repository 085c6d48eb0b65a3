#include "scenes/level_support.h"

#include <string>
#include <string_view>

#include "battle/air_craft_controller.h"
#include "battle/canon_bullet_controller.h"
#include "battle/canon_controller.h"
#include "battle/rocket_controller.h"
#include "data/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/templates.h"
#include "scenes/mesh_parts.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

// Shells and rockets stay off the layer that taps are cast against.
constexpr int kProjectileLayer = 2;

constexpr vec4 kIron{0.18f, 0.19f, 0.2f, 1.0f};
constexpr vec4 kOlive{0.42f, 0.55f, 0.25f, 1.0f};
constexpr vec4 kWoodWheel{0.62f, 0.38f, 0.18f, 1.0f};

engine::ParticleEffect& AddExplosion(engine::Engine& e, engine::SceneObject& parent, float size) {
    engine::SceneObject& fxObject = e.CreateObject("ExplodeFX", &parent);
    fxObject.SetRotation(engine::EulerToQuat({-90.0f, 0.0f, 0.0f}));  // bursts upward, however the parent turns
    engine::ParticleSettings s;
    s.duration = 0.3f;
    s.emissionRate = 40.0f;
    s.burstCount = 40;
    s.lifetime = 0.8f;
    s.startSpeed = 4.0f * size;
    s.coneAngle = 70.0f;
    s.gravity = 3.0f;
    s.drag = 1.5f;
    s.startSize = 0.6f * size;
    s.endSize = 1.4f * size;
    s.startColor = {1.0f, 0.75f, 0.3f, 1.0f};
    s.endColor = {0.25f, 0.22f, 0.2f, 0.0f};
    engine::ParticleEffect& fx = fxObject.AddComponent<engine::ParticleEffect>(s);
    fxObject.SetActive(false);  // shown by the blast
    return fx;
}

engine::SceneObject& BuildCanonBullet(engine::Engine& e) {
    engine::SceneObject& shell = e.CreateObject("CanonBullet");
    shell.SetTag("Canon Bullet");
    shell.SetLayer(kProjectileLayer);
    AddMesh(shell).parts.push_back(Part("CanonBullet", MeshShape::Sphere, vec3(0.45f), vec3(0.0f), kIron));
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
    engine::ParticleSettings s;
    s.duration = 0.1f;
    s.emissionRate = 0.0f;
    s.burstCount = 16;
    s.lifetime = 0.25f;
    s.startSpeed = 2.5f;
    s.coneAngle = 35.0f;
    s.startSize = 0.35f;
    s.endSize = 0.05f;
    flash.AddComponent<engine::ParticleEffect>(s);
    return flash;
}

engine::SceneObject& BuildRocket(engine::Engine& e) {
    engine::SceneObject& rocket = e.CreateObject("Rocket");
    rocket.SetTag("Rocket");
    rocket.SetLayer(kProjectileLayer);
    rocket.SetRotation(kRocketRotation);
    SkinnedMesh& mesh = AddMesh(rocket);
    mesh.parts.push_back(Part("Rocket", MeshShape::Cylinder, {0.25f, 1.1f, 0.0f}, vec3(0.0f), kOlive));
    mesh.parts.push_back(Part("Rocket", MeshShape::Sphere, vec3(0.25f), {0.0f, 0.55f, 0.0f}, kIron));
    mesh.parts.push_back(Part("Rocket", MeshShape::Box, {0.5f, 0.05f, 0.2f}, {0.0f, -0.5f, 0.0f}, kIron));
    auto& collider = rocket.AddComponent<engine::SphereCollider>();
    collider.radius = 0.3f;
    collider.isTrigger = true;
    rocket.AddComponent<engine::Rigidbody>();
    auto& controller = rocket.AddComponent<battle::RocketController>();
    controller.explodeFX.Reset(&AddExplosion(e, rocket, 1.2f));
    return rocket;
}

engine::SceneObject& BuildCanon(engine::Engine& e, std::string name, const vec3& at) {
    engine::SceneObject& canon = e.CreateObject(std::move(name));
    canon.SetPosition(at);
    SkinnedMesh& mesh = AddMesh(canon);
    const std::string& bone = canon.name();
    // Chunky and round: a carriage, two big wheels with hubs, a fat barrel with a muzzle ring.
    mesh.parts.push_back(Part(bone, MeshShape::Capsule, {0.8f, 1.7f, 0.5f}, {0.0f, 0.45f, -0.1f}, kOlive, {90.0f, 0.0f, 0.0f}));
    for (float side : {-1.0f, 1.0f}) {
        mesh.parts.push_back(Part(bone, MeshShape::Cylinder, {1.0f, 0.18f, 0.0f}, {side * 0.55f, 0.5f, 0.0f}, kWoodWheel,
                                  {0.0f, 0.0f, 90.0f}));
        mesh.parts.push_back(Part(bone, MeshShape::Cylinder, {0.35f, 0.26f, 0.0f}, {side * 0.56f, 0.5f, 0.0f}, kIron,
                                  {0.0f, 0.0f, 90.0f}));
    }
    // The barrel points along the 45-degree launch.
    mesh.parts.push_back(Part(bone, MeshShape::Capsule, {0.5f, 1.8f, 0.0f}, {0.0f, 1.0f, 0.45f}, kIron,
                              {45.0f, 0.0f, 0.0f}));
    mesh.parts.push_back(Part(bone, MeshShape::Cylinder, {0.62f, 0.16f, 0.0f}, {0.0f, 1.55f, 1.0f}, kIron,
                              {45.0f, 0.0f, 0.0f}));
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
    mesh.parts.push_back(Part("AirCraft", MeshShape::Capsule, {0.9f, 5.0f, 0.0f}, vec3(0.0f), kOlive,
                              {90.0f, 0.0f, 0.0f}));
    mesh.parts.push_back(Part("AirCraft", MeshShape::Box, {7.0f, 0.12f, 1.3f}, {0.0f, 0.0f, 0.3f}, kOlive));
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

void RegisterSupportTemplates() {
    engine::Templates::Register(std::string(kCanonBulletTemplate), BuildCanonBullet);
    engine::Templates::Register(std::string(kCanonFlashTemplate), BuildCanonFlash);
    engine::Templates::Register(std::string(kRocketTemplate), BuildRocket);
}

}  // namespace scenes
