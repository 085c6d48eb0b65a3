/*
 * Makes gun and character models out of simple shapes hung on named bones. The two list functions
 * build nothing themselves: they register one template per name and return references to them, and
 * the registered builder runs later, when the template is used. A builder picks a look by name,
 * with a fallback for names the tables lack, creates the object tree, and fills a skinned mesh
 * with coloured parts. The human body is kept apart from the soldier's gear, so other figures can
 * share it with their own colours and belly.
 */
#include "scenes/models.h"

#include <functional>
#include <string_view>

#include "data/skeleton.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/engine.h"
#include "scenes/mesh_parts.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

// The name is a view and owns no text, so a look must not outlive the string it was taken from.
struct GunLook {
    std::string_view name;
    float bodyLength;  // receiver [Units: scene units]
    float barrelLength;
    int barrels;
    bool magazine;
    bool stock;
    vec4 color;
};

constexpr vec4 kGunMetal{0.24f, 0.25f, 0.3f, 1.0f};
constexpr vec4 kWood{0.45f, 0.28f, 0.14f, 1.0f};

// Names must equal the record's gunName exactly, case and hyphen included, or the gun gets a
// fallback look.
constexpr GunLook kGunLooks[] = {
    {"Ak-47", 0.35f, 0.35f, 1, true, true, kWood},
    {"Shotgun", 0.30f, 0.45f, 2, false, true, {0.35f, 0.2f, 0.1f, 1.0f}},
    {"M249", 0.45f, 0.45f, 1, true, true, {0.3f, 0.32f, 0.25f, 1.0f}},
    {"Laser", 0.40f, 0.25f, 1, false, false, {0.2f, 0.6f, 1.0f, 1.0f}},
    {"Sniper", 0.40f, 0.65f, 1, true, true, {0.25f, 0.3f, 0.2f, 1.0f}},
    {"Scar-H", 0.38f, 0.35f, 1, true, true, {0.76f, 0.65f, 0.45f, 1.0f}},
};

// The table wins over the shoot type: "Laser" gets its blue row even if it is a beam gun, and
// other beam guns get the violet look without magazine or stock. Both fallbacks point into
// gun.gunName, so they are valid only while the record lives.
GunLook LookOf(const data::GunData& gun) {
    for (const GunLook& look : kGunLooks)
        if (look.name == gun.gunName) return look;
    if (gun.shootType == data::ShootType::Beam)
        return {gun.gunName, 0.4f, 0.25f, 1, false, false, {0.6f, 0.2f, 1.0f, 1.0f}};
    return {gun.gunName, 0.35f, 0.4f, 1, true, true, kGunMetal};
}

// Along +z from the hand: receiver, barrels, magazine below, stock behind; a fire point at the
// muzzle for the battle's shots.
engine::SceneObject& BuildGun(engine::Engine& e, const GunLook& look) {
    engine::SceneObject& root = e.CreateObject(std::string(look.name));
    engine::SceneObject& socket = e.CreateObject(std::string(data::bones::GunSocket), &root);
    // The receiver is centred on the socket, so the muzzle lies half its length plus the barrel
    // ahead: 0.175 + 0.35 = 0.525 for the "Ak-47".
    const float muzzle = look.bodyLength * 0.5f + look.barrelLength;
    engine::SceneObject& fire = e.CreateObject("FirePoint", &socket);
    fire.SetLocalPosition({0.0f, 0.02f, muzzle});

    SkinnedMesh& mesh = root.AddComponent<SkinnedMesh>();
    mesh.bones = {engine::ObjectRef(socket)};
    mesh.rootBone = engine::ObjectRef(socket);
    const vec3 lying{90.0f, 0.0f, 0.0f};  // cylinders run along the bone's y; turn them to +z
    mesh.parts.push_back(
        Part(data::bones::GunSocket, MeshShape::Box, {0.07f, 0.1f, look.bodyLength}, {0, 0, 0}, kGunMetal));
    for (int b = 0; b < look.barrels; ++b) {
        // Spreads the barrels evenly about the centre line: two sit at x -0.0175 and 0.0175, a
        // single one at 0.
        const float x = (static_cast<float>(b) - static_cast<float>(look.barrels - 1) * 0.5f) * 0.035f;
        // Centred half a barrel ahead of the receiver's front face, so the two meet without a gap
        // and the far end reaches the fire point.
        mesh.parts.push_back(Part(data::bones::GunSocket, MeshShape::Cylinder, {0.03f, look.barrelLength, 0.0f},
                                  {x, 0.02f, look.bodyLength * 0.5f + look.barrelLength * 0.5f}, look.color, lying));
    }
    if (look.magazine)
        mesh.parts.push_back(
            Part(data::bones::GunSocket, MeshShape::Box, {0.05f, 0.14f, 0.06f}, {0, -0.1f, 0.05f}, kGunMetal));
    // The stock is 0.2 long, so moving its centre 0.1 behind the receiver's rear face makes them
    // touch.
    if (look.stock)
        mesh.parts.push_back(Part(data::bones::GunSocket, MeshShape::Box, {0.05f, 0.08f, 0.2f},
                                  {0, -0.02f, -look.bodyLength * 0.5f - 0.1f}, look.color));
    return root;
}

struct CharacterLook {
    vec4 uniform;
    vec4 helmet;
};

// Matches the whole name. A new skin needs a row here for its colours and a branch in
// BuildCharacter for its own headgear; without them it gets a hashed colour and the plain helmet.
CharacterLook LookOf(std::string_view name) {
    struct Named {
        std::string_view name;
        CharacterLook look;
    };
    static constexpr Named kLooks[] = {
        // Bright and saturated: the gunner must stand off every road, the night one too.
        {"Soldier_Default", {{0.45f, 0.63f, 0.33f, 1}, {0.3f, 0.42f, 0.2f, 1}}},
        {"Soldier_Desert", {{0.88f, 0.72f, 0.45f, 1}, {0.62f, 0.45f, 0.25f, 1}}},
        {"Soldier_Urban", {{0.38f, 0.55f, 0.85f, 1}, {0.2f, 0.26f, 0.4f, 1}}},
        {"Soldier_Arctic", {{0.95f, 0.97f, 1.0f, 1}, {0.35f, 0.7f, 0.95f, 1}}},
        {"Soldier_Night", {{0.35f, 0.3f, 0.75f, 1}, {0.15f, 0.12f, 0.3f, 1}}},
        {"Soldier_Gold", {{1.0f, 0.78f, 0.2f, 1}, {1.0f, 0.9f, 0.45f, 1}}},
    };
    for (const Named& n : kLooks)
        if (n.name == name) return n.look;
    // Any other skin still gets a colour of its own, stable across runs.
    const size_t h = std::hash<std::string_view>{}(name);
    // Each channel takes one base-200 digit of the hash and ends between 0.1 and about 0.88, so no
    // colour is fully black or white. A hash of 45250 gives digits 50, 26 and 1, which become
    // about 0.30, 0.20 and 0.10.
    vec4 c{static_cast<float>(h % 200) / 255.0f + 0.1f, static_cast<float>((h / 200) % 200) / 255.0f + 0.1f,
           static_cast<float>((h / 40000) % 200) / 255.0f + 0.1f, 1.0f};
    // The fourth factor stays 1 so that darkening the helmet does not make it transparent.
    return {c, c * vec4(0.8f, 0.8f, 0.8f, 1.0f)};
}

engine::SceneObject& BuildCharacter(engine::Engine& e, const std::string& name) {
    engine::SceneObject& root = e.CreateObject(name);
    engine::SceneObject& hips = data::BuildSkeleton(e, &root);
    SkinnedMesh& mesh = root.AddComponent<SkinnedMesh>();
    // The hips are the skeleton's top bone, so they are matched directly and the others are looked
    // up below them. Parts name their bone, so the skeleton must exist and this list be filled for
    // the parts to have something to follow.
    for (std::string_view bone : data::bones::kAll)
        mesh.bones.emplace_back(hips.name() == bone ? &hips : hips.FindDescendant(bone));
    mesh.rootBone = engine::ObjectRef(hips);

    const CharacterLook look = LookOf(name);
    auto& p = mesh.parts;
    AddFigure(p, {{0.98f, 0.76f, 0.6f, 1},
                  look.uniform,
                  look.uniform * vec4(0.85f, 0.85f, 0.85f, 1.0f),
                  {0.22f, 0.16f, 0.12f, 1},
                  {0.1f, 0.08f, 0.08f, 1}});
    // A belt and a small pack: the back is what the battle sees. Each skin wears its own headgear,
    // so they differ in outline too.
    p.push_back(Part(data::bones::Hips, MeshShape::Cylinder, {0.44f, 0.07f, 0}, {0, 0.08f, 0}, {0.3f, 0.2f, 0.1f, 1}));
    p.push_back(Part(data::bones::Chest, MeshShape::Capsule, {0.3f, 0.36f, 0.14f}, {0, 0.06f, -0.21f},
                     look.helmet * vec4(1.1f, 1.1f, 1.1f, 1.0f)));
    // A glint in each eye, so the face looks alive in the showcase.
    for (float side : {-1.0f, 1.0f})
        p.push_back(Part(data::bones::Head, MeshShape::Sphere, vec3(0.035f), {side * 0.09f + 0.02f, 0.14f, 0.215f},
                         {1.0f, 1.0f, 1.0f, kGlowAlpha}));
    // Shared by the night and gold skins and by every skin without headgear of its own. The brim's
    // underside is at 0.18 and the eyes end at 0.175, so lowering it even slightly covers them.
    auto helmet = [&] {
        // Sat high enough that the brim clears the eyes: the showcase looks the player in the face.
        p.push_back(Part(data::bones::Head, MeshShape::Sphere, {0.47f, 0.3f, 0.47f}, {0, 0.27f, -0.01f}, look.helmet));
        p.push_back(Part(data::bones::Head, MeshShape::Cylinder, {0.5f, 0.04f, 0}, {0, 0.2f, 0.0f}, look.helmet));
    };
    if (name == "Soldier_Desert") {  // a wide-brimmed bush hat
        p.push_back(Part(data::bones::Head, MeshShape::Cylinder, {0.72f, 0.04f, 0}, {0, 0.24f, 0}, look.helmet));
        p.push_back(Part(data::bones::Head, MeshShape::Sphere, {0.42f, 0.24f, 0.42f}, {0, 0.3f, 0}, look.helmet));
    } else if (name == "Soldier_Urban") {  // a beret pulled to one side
        p.push_back(Part(data::bones::Head, MeshShape::Sphere, {0.5f, 0.16f, 0.46f}, {-0.04f, 0.3f, 0}, look.helmet,
                         {0, 0, 12}));
    } else if (name == "Soldier_Arctic") {  // a fur hood round the face and a scarf
        // The hood is set back: its front reaches z 0.12, behind the eyes at 0.185, which keeps
        // the face open.
        p.push_back(Part(data::bones::Head, MeshShape::Sphere, {0.58f, 0.56f, 0.44f}, {0, 0.15f, -0.1f}, look.helmet));
        p.push_back(
            Part(data::bones::Chest, MeshShape::Cylinder, {0.4f, 0.1f, 0}, {0, 0.26f, 0}, {0.9f, 0.2f, 0.2f, 1}));
    } else if (name == "Soldier_Night") {  // a helmet with glowing goggles
        helmet();
        for (float side : {-1.0f, 1.0f})
            p.push_back(Part(data::bones::Head, MeshShape::Cylinder, {0.1f, 0.12f, 0}, {side * 0.08f, 0.2f, 0.2f},
                             {0.3f, 1.0f, 0.4f, kGlowAlpha}, {90, 0, 0}));
    } else if (name == "Soldier_Gold") {  // a helmet with a plume
        helmet();
        // Centred at y 0.42, the height of the helmet's crown, so the lower half is sunk in the
        // helmet and the plume shows no gap.
        p.push_back(Part(data::bones::Head, MeshShape::Capsule, {0.12f, 0.36f, 0}, {0, 0.42f, -0.06f},
                         {0.9f, 0.15f, 0.15f, 1}, {-20, 0, 0}));
    } else {
        helmet();
    }
    return root;
}

}  // namespace

// Appends to the list and leaves earlier parts alone. Offsets are relative to each part's bone,
// and +z is the front of the body.
void AddFigure(std::vector<MeshPart>& p, const FigureLook& look) {
    using namespace data::bones;
    p.push_back(Part(Hips, MeshShape::Sphere, {0.44f, 0.3f, 0.3f + look.belly * 0.5f}, {0, 0.0f, 0}, look.trousers));
    // The centre moves forward by half of what the depth gains, so the belly grows only to the
    // front. With a belly of 0.2 the depth is 0.54 and the centre 0.1: the back stays at -0.17 and
    // the front moves from 0.17 to 0.37.
    p.push_back(
        Part(Spine, MeshShape::Sphere, {0.46f, 0.42f, 0.34f + look.belly}, {0, 0.12f, look.belly * 0.5f}, look.shirt));
    p.push_back(Part(Chest, MeshShape::Sphere, {0.56f, 0.42f, 0.36f}, {0, 0.08f, 0}, look.shirt));
    // A big head reads at phone size; the face is what the player meets.
    p.push_back(Part(Head, MeshShape::Sphere, {0.42f, 0.42f, 0.4f}, {0, 0.12f, 0}, look.skin));
    // The eyes reach z 0.215, while the head's surface at that spot is near 0.18, so they stand
    // out instead of sinking in. BuildCharacter centres its glints on that same depth.
    for (float side : {-1.0f, 1.0f})
        p.push_back(Part(Head, MeshShape::Sphere, {0.1f, 0.11f, 0.06f}, {side * 0.09f, 0.12f, 0.185f}, look.eyes));
    p.push_back(Part(Head, MeshShape::Sphere, {0.13f, 0.04f, 0.05f}, {0, 0.0f, 0.185f}, {0.3f, 0.1f, 0.08f, 1}));
    for (std::string_view arm : {ArmL, ArmR})
        p.push_back(Part(arm, MeshShape::Capsule, {0.15f, 0.4f, 0}, {0, -0.14f, 0.1f}, look.shirt));
    for (std::string_view hand : {HandL, HandR})
        p.push_back(Part(hand, MeshShape::Sphere, vec3(0.15f), {0, 0, 0}, look.skin));
    for (std::string_view leg : {LegL, LegR}) {
        p.push_back(Part(leg, MeshShape::Capsule, {0.19f, 0.82f, 0}, {0, -0.42f, 0}, look.trousers));
        // The boot hangs on the leg bone and swings with it. Its centre is 0.06 forward, which
        // puts the heel at -0.10 and the toe at 0.22.
        p.push_back(Part(leg, MeshShape::Sphere, {0.22f, 0.16f, 0.32f}, {0, -0.86f, 0.06f}, look.boots));
    }
}

std::vector<data::ModelRef> GunModelList(engine::Engine& game, const std::vector<data::GunData>& guns) {
    std::vector<data::ModelRef> models;
    for (const data::GunData& gun : guns) {
        const GunLook look = LookOf(gun);
        std::string path = kGunTemplatePrefix + gun.gunName;
        // The builder runs after this loop has ended, so it keeps its own copies of the look and
        // the name and never refers back to the record.
        engine::Templates::Get(game).Register(path,
                                              [look, name = gun.gunName](engine::Engine& e) -> engine::SceneObject& {
                                                  GunLook own = look;
                                                  own.name = name;  // the look may come from a temporary record
                                                  return BuildGun(e, own);
                                              });
        models.push_back({gun.gunName, engine::Template{path}});
    }
    return models;
}

std::vector<data::ModelRef> CharacterModelList(engine::Engine& game, const std::vector<std::string>& names) {
    std::vector<data::ModelRef> models;
    for (const std::string& name : names) {
        std::string path = kCharacterTemplatePrefix + name;
        // The name is captured by value for the same reason: the caller's list may be gone when
        // the template is built.
        engine::Templates::Get(game).Register(
            path, [name](engine::Engine& e) -> engine::SceneObject& { return BuildCharacter(e, name); });
        models.push_back({name, engine::Template{path}});
    }
    return models;
}

}  // namespace scenes
