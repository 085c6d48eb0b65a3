#include "scenes/level_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "battle/animator_controllers.h"
#include "battle/in_game_manager.h"
#include "battle/spawn_zombie_controller.h"
#include "battle/zombie_agent.h"
#include "battle/zombie_controller.h"
#include "battle/zombies_report.h"
#include "data/content.h"
#include "data/skeleton.h"
#include "data/tables.h"
#include "platform/anim/animator.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/screen_insets.h"
#include "platform/nav/nav_geometry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/render/light.h"
#include "scenes/art.h"
#include "scenes/level_feedback.h"
#include "scenes/level_hud.h"
#include "scenes/level_player.h"
#include "scenes/level_support.h"
#include "scenes/mesh_parts.h"
#include "scenes/models.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

constexpr std::string_view kZombiePrefix = "Prefabs/Zombie/Zombie_";
constexpr std::string_view kBulletTemplate = "Prefabs/Bullet/Bullet";
constexpr std::string_view kMuzzleFlashTemplate = "Prefabs/Fx/MuzzleFlash";

// Clothes of each kind, bright and apart from each other; the outlines come from the art's
// extras (hats, aprons, bellies).
struct ZombieLook {
    vec4 shirt;
    vec4 trousers;
    float belly;
    float scale;
};

ZombieLook LookOfKind(int kind) {
    static const std::array<ZombieLook, 8> looks = {{
        {{0.88f, 0.28f, 0.15f, 1}, {0.22f, 0.4f, 0.85f, 1}, 0.0f, 1.0f},    // Farmer: red shirt, overalls
        {{0.95f, 0.95f, 0.95f, 1}, {0.16f, 0.17f, 0.22f, 1}, 0.0f, 1.0f},   // Businessman
        {{1.0f, 0.3f, 0.7f, 1}, {1.0f, 0.85f, 0.1f, 1}, 0.05f, 1.0f},       // Clown
        {{1.0f, 0.5f, 0.05f, 1}, {0.25f, 0.3f, 0.45f, 1}, 0.0f, 1.05f},     // RoadWorker
        {{0.15f, 0.3f, 0.8f, 1}, {0.1f, 0.14f, 0.35f, 1}, 0.0f, 1.05f},     // Police
        {{0.95f, 0.92f, 0.88f, 1}, {0.45f, 0.28f, 0.18f, 1}, 0.22f, 1.2f},  // Butcher: belly
        {{0.9f, 0.08f, 0.08f, 1}, {0.9f, 0.08f, 0.08f, 1}, 0.16f, 1.1f},    // Santa: belly
        {{0.42f, 0.5f, 0.25f, 1}, {0.36f, 0.42f, 0.22f, 1}, 0.0f, 1.15f},   // Soldier
    }};
    return looks[static_cast<size_t>(kind) % looks.size()];
}

// The animated model under a zombie: the shared skeleton dressed in the kind's colours.
engine::SceneObject& BuildZombieModel(engine::Engine& e, engine::SceneObject& parent, int kind) {
    const ZombieLook look = LookOfKind(kind);
    engine::SceneObject& model = e.CreateObject("Model", &parent);
    model.SetLocalScale(vec3(look.scale));
    engine::SceneObject& hips = data::BuildSkeleton(e, &model);
    SkinnedMesh& mesh = model.AddComponent<SkinnedMesh>();
    for (std::string_view bone : data::bones::kAll)
        mesh.bones.emplace_back(hips.name() == bone ? &hips : hips.FindDescendant(bone));
    mesh.rootBone = engine::ObjectRef(hips);
    // Light rotten green with glowing eyes: lighter than the road, the face readable from afar.
    AddFigure(mesh.parts, {{0.58f, 0.82f, 0.42f, 1},
                           look.shirt,
                           look.trousers,
                           {0.2f, 0.15f, 0.12f, 1},
                           {1.0f, 0.95f, 0.3f, kGlowAlpha},
                           look.belly});
    model.AddComponent<engine::Animator>(engine::AnimatorControllers::Get(e).Find("zombie"));
    return model;
}

data::ZombieData RecordOfKind(engine::Engine& e, int kind) {
    const std::string name = data::waveSheet::GetPropertyName(kind);
    for (const data::ZombieData& z : data::Content::Get(e).zombies)
        if (z.zombieName == name) return z;
    engine::Log::Error("No zombie record for " + name);
    data::ZombieData fallback;
    fallback.zombieName = name;
    fallback.zombieType = static_cast<data::ZombieType>(kind);
    return fallback;
}

engine::SceneObject& BuildZombie(engine::Engine& e, int kind) {
    engine::SceneObject& root = e.CreateObject("Zombie_" + data::waveSheet::GetPropertyName(kind));
    root.SetTag("Zombie");
    BuildZombieModel(e, root, kind);  // the first child: its animator drives "isAttack"
    battle::ZombieController& controller = root.AddComponent<battle::ZombieController>();
    controller.zombieData = RecordOfKind(e, kind);
    auto& agent = root.AddComponent<battle::ZombieAgent>();
    agent.params.radius = 0.4f;
    agent.params.height = 1.8f;
    agent.params.acceleration = 8.0f;
    // Kinematic: the crowd moves it; the body only reports touching the "Destination" line.
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0.0f, 0.95f, 0.0f};
    root.AddComponent<ZombieFeedback>().kind = data::waveSheet::GetPropertyName(kind);
    return root;
}

// The body a kill leaves: the kind's model alone, no rules on it, back to "FxPool" once faded.
engine::SceneObject& BuildCorpse(engine::Engine& e, int kind) {
    engine::SceneObject& root = e.CreateObject("Corpse_" + data::waveSheet::GetPropertyName(kind));
    BuildZombieModel(e, root, kind);
    root.AddComponent<Tint>();
    root.AddComponent<CorpseFall>();
    return root;
}

engine::SceneObject& Box(engine::Engine& e, std::string name, std::string tag, vec3 center, vec3 size, vec4 color,
                         engine::SceneObject* parent, bool draw = true) {
    engine::SceneObject& o = e.CreateObject(std::move(name), parent);
    o.SetTag(std::move(tag));
    o.SetPosition(center);
    o.AddComponent<engine::BoxCollider>().size = size;
    if (draw) AddMesh(o).parts.push_back(Part(o.name(), MeshShape::Box, size, vec3(0.0f), color));
    return o;
}

// Props on the shoulders, out of the lanes the gunner fires along: one size per set, placed at
// (x, z) with the size's half height as y.
struct PropSet {
    vec3 size;
    std::vector<glm::vec2> at;
};

PropSet PropsOf(const std::string& set) {
    if (set == "cars") return {{1.8f, 1.4f, 4.0f}, {{-6.2f, 4.0f}, {6.3f, 14.0f}, {-6.4f, 24.0f}}};
    if (set == "barrels") return {{1.0f, 1.2f, 1.0f}, {{-6.0f, 0.0f}, {6.0f, 8.0f}, {-6.2f, 16.0f}, {6.1f, 22.0f}}};
    if (set == "trees") return {{1.2f, 4.0f, 1.2f}, {{-6.5f, 2.0f}, {6.5f, 10.0f}, {-6.5f, 18.0f}, {6.5f, 26.0f}}};
    return {{2.0f, 1.0f, 0.6f}, {{-6.0f, 6.0f}, {6.0f, 12.0f}, {-6.0f, 20.0f}}};
}

vec3 CenterOf(const PropSet& set, glm::vec2 at) {
    return {at.x, set.size.y * 0.5f, at.y};
}

// What a prop looks like inside its collision box: a car with a cabin and wheels, a hooped
// barrel, a round pine, a striped barricade. Chunky shapes, like the figures.
void DrawProp(std::vector<MeshPart>& parts, const std::string& bone, const std::string& set, vec3 s, vec4 color) {
    const vec4 dark{0.1f, 0.1f, 0.12f, 1};
    auto add = [&](MeshShape shape, vec3 size, vec3 offset, vec4 c, vec3 rotation = vec3(0.0f)) {
        parts.push_back(Part(bone, shape, size, offset, c, rotation));
    };
    if (set == "cars") {
        add(MeshShape::Box, {s.x, s.y * 0.55f, s.z}, {0, -s.y * 0.1f, 0}, color);
        add(MeshShape::Box, {s.x * 0.86f, s.y * 0.42f, s.z * 0.5f}, {0, s.y * 0.36f, -s.z * 0.06f},
            {0.32f, 0.42f, 0.55f, 1});
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                add(MeshShape::Cylinder, {0.7f, 0.3f, 0}, {x * s.x * 0.45f, -s.y * 0.3f, z * s.z * 0.3f}, dark,
                    {0, 0, 90});
    } else if (set == "barrels") {
        add(MeshShape::Cylinder, {s.x, s.y, 0}, vec3(0.0f), color);
        for (float y : {-0.3f, 0.3f}) add(MeshShape::Cylinder, {s.x * 1.06f, 0.08f, 0}, {0, y * s.y, 0}, dark);
    } else if (set == "trees") {
        add(MeshShape::Cylinder, {0.35f, 1.2f, 0}, {0, -s.y * 0.5f + 0.6f, 0}, {0.4f, 0.26f, 0.14f, 1});
        add(MeshShape::Sphere, {1.9f, 1.5f, 1.9f}, {0, -s.y * 0.12f, 0}, color);
        add(MeshShape::Sphere, {1.45f, 1.25f, 1.45f}, {0, s.y * 0.12f, 0}, color);
        add(MeshShape::Sphere, {0.9f, 1.0f, 0.9f}, {0, s.y * 0.33f, 0}, {0.95f, 0.97f, 1.0f, 1});  // a snowy top
    } else {
        add(MeshShape::Box, s, vec3(0.0f), color);
        for (float x : {-0.5f, 0.0f, 0.5f})
            add(MeshShape::Box, {0.22f, s.y * 1.02f, s.z * 1.04f}, {x * s.x * 0.8f, 0, 0}, dark, {0, 0, 35});
    }
}

void BuildRoad(engine::Engine& e, const LevelLook& look) {
    engine::SceneObject& environment = e.CreateObject("Environment");
    const float length = kRoadFarZ - kRoadNearZ + 10.0f;
    const float midZ = (kRoadFarZ + kRoadNearZ) / 2.0f;
    // The ground is the tap target and where shells and rockets burst.
    engine::SceneObject& ground = Box(e, "Ground", "Ground", {0.0f, -0.5f, midZ},
                                      {kRoadHalfWidth * 2.0f + 8.0f, 1.0f, length}, look.ground, &environment, false);
    // Drawn as the road ("groundMaterial") between two shoulder strips.
    SkinnedMesh& strips = AddMesh(ground);
    strips.parts.push_back(
        Part("Ground", MeshShape::Box, {kRoadHalfWidth * 2.0f, 1.0f, length}, vec3(0.0f), look.ground));
    for (float side : {-1.0f, 1.0f})
        strips.parts.push_back(Part("Ground", MeshShape::Box, {4.0f, 1.0f, length},
                                    {side * (kRoadHalfWidth + 2.0f), 0.0f, 0.0f}, look.shoulder));

    // Walls at the sides and the far end keep bullets from flying on for ever.
    for (float side : {-1.0f, 1.0f})
        Box(e, side < 0 ? "Obstacle_Left" : "Obstacle_Right", "Obstacle", {side * (kRoadHalfWidth + 4.5f), 1.5f, midZ},
            {1.0f, 3.0f, length}, look.walls, &environment);
    Box(e, "Obstacle_Far", "Obstacle", {0.0f, 1.5f, kRoadFarZ + 4.0f}, {kRoadHalfWidth * 2.0f + 10.0f, 3.0f, 1.0f},
        look.walls, &environment);
    const PropSet props = PropsOf(look.propSet);
    int n = 0;
    for (glm::vec2 at : props.at) {
        engine::SceneObject& prop = Box(e, look.propSet + "_" + std::to_string(n++), "Obstacle", CenterOf(props, at),
                                        props.size, look.props, &environment, false);
        DrawProp(AddMesh(prop).parts, prop.name(), look.propSet, props.size, look.props);
    }
}

void BakeNavigation(engine::Engine& e, const LevelLook& look) {
    engine::NavGeometry geometry;
    geometry.AddRectangle(-kRoadHalfWidth, kRoadHalfWidth, kRoadNearZ, kRoadFarZ);
    const PropSet props = PropsOf(look.propSet);
    for (glm::vec2 at : props.at) geometry.AddObstacle(CenterOf(props, at), props.size * 0.5f);
    // Zombies head for the gunner's line; its flow field is baked with the ground.
    if (!battle::ZombieCrowd::Get(e).Bake(geometry, {.lines = {kGunnerPosition.z}}))
        engine::Log::Error("Level navigation not baked");
}

// Frames the road for the screen's shape, from 3:4 to 9:21: the far end of the road meets the sky
// just under the HUD's top row, the gunner stands just above the support buttons, and both
// cannons stay in view across. The camera stays behind the gunner on the road's axis; its height,
// tilt and field of view are found for each shape. Presentation only: nothing of the battle moves.
class FitCamera : public engine::Component {
public:
    // What the HUD keeps at the top (the banner and the top row down to the wave bar) and at the
    // bottom (the support buttons and their names), in the 1080x1920 reference units of its canvas.
    static constexpr float kHudTop = 324.0f;
    static constexpr float kHudBottom = 290.0f;
    // Behind the gunner, and in front of where the aircraft waits for its run (kAirCraftStart,
    // 12 m behind him), so it flies in over the camera. Further back the far road would show bigger.
    static constexpr float kBehind = 9.0f;  // [Units: m]
    // Across, the camera keeps the cannons' outer wheels this far inside the screen's edges.
    static constexpr float kCannonsAcross = 0.95f;  // [Units: half-widths of the screen]

    void LateUpdate() override {
        engine::Camera* camera = GetComponent<engine::Camera>();
        if (!camera) return;
        const engine::ScreenSize screen = engine().screen();
        const engine::ScreenInsets insets = engine::ScreenInsets::Of(engine());
        if (screen.width == framed_.width && screen.height == framed_.height && insets == framedInsets_) return;
        framed_ = screen;
        framedInsets_ = insets;
        const float w = static_cast<float>(std::max(screen.width, 1)),
                    h = static_cast<float>(std::max(screen.height, 1));
        const float canvasScale = std::min(w / 1080.0f, h / 1920.0f);  // the HUD canvas's (Expand)
        // Where the sky may begin and the gunner's feet stand [0..1 of the height, from the bottom],
        // with a little air under the HUD and above the buttons.
        const float sky = 1.0f - (insets.top + kHudTop * canvasScale) / h - 0.015f;
        const float feet = (insets.bottom + kHudBottom * canvasScale) / h + 0.03f;
        const Shot shot = Frame(w / h, sky, feet);
        object().SetPosition(kGunnerPosition + vec3(0.0f, shot.height, -kBehind));
        object().SetLocalEulerAngles({glm::degrees(shot.tilt), 0.0f, 0.0f});
        camera->fieldOfView = glm::degrees(shot.fieldOfView);
    }
    void Awake() override { LateUpdate(); }
    std::string TypeName() const override { return "FitCamera"; }

private:
    struct Shot {
        float height = 6.0f;       // [Units: m] above the road
        float tilt = 0.3f;         // [Units: rad] down from level
        float fieldOfView = 1.0f;  // [Units: rad] vertical
    };

    // The tilt and field of view that put the far wall's top at `sky` and the gunner's feet at
    // `feet` from a camera at that height.
    static Shot Aim(float height, float sky, float feet) {
        const float back = kGunnerPosition.z - kBehind;
        // Angles above level of the far wall's top edge and the gunner's feet.
        const float wall = std::atan2(kFarWallHeight - height, kRoadFarZ + kFarWallGap - back);
        const float ground = std::atan2(-height, kGunnerPosition.z - back);
        const float top = 2.0f * sky - 1.0f, bottom = 2.0f * feet - 1.0f;  // [-1..1] of the view
        // tan(wall + tilt) / tan(ground + tilt) falls from 0 to minus infinity as the tilt grows.
        auto ratio = [&](float tilt) { return std::tan(wall + tilt) / std::tan(ground + tilt); };
        float lo = -wall + 1e-4f, hi = -ground - 1e-4f;
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            (ratio(mid) > top / bottom ? lo : hi) = mid;
        }
        Shot shot;
        shot.height = height;
        shot.tilt = 0.5f * (lo + hi);
        shot.fieldOfView = 2.0f * std::atan(std::tan(wall + shot.tilt) / top);
        return shot;
    }

    // How far across the screen the cannons' outer wheels reach in that shot [half-widths].
    static float CannonsAcross(const Shot& shot, float aspect) {
        const float back = kGunnerPosition.z - kBehind;
        float reach = 0.0f;
        for (float y : {0.0f, kCannonHeight}) {
            const vec3 d = kCanon2Position + vec3(kCannonHalfWidth, y, 0.0f) - vec3(0.0f, shot.height, back);
            const float depth = d.z * std::cos(shot.tilt) - d.y * std::sin(shot.tilt);
            reach = std::max(reach, d.x / (depth * std::tan(shot.fieldOfView * 0.5f) * aspect));
        }
        return reach;
    }

    // The lowest camera that keeps the cannons in view: a higher one looks down more steeply and
    // shows the far road smaller.
    static Shot Frame(float aspect, float sky, float feet) {
        float lo = 3.0f, hi = 20.0f;  // [Units: m]
        if (CannonsAcross(Aim(lo, sky, feet), aspect) <= kCannonsAcross) return Aim(lo, sky, feet);
        for (int i = 0; i < 30; ++i) {
            const float mid = 0.5f * (lo + hi);
            (CannonsAcross(Aim(mid, sky, feet), aspect) > kCannonsAcross ? lo : hi) = mid;
        }
        return Aim(hi, sky, feet);
    }

    static constexpr float kFarWallHeight = 3.0f;    // the top of "Obstacle_Far"
    static constexpr float kFarWallGap = 3.5f;       // its near face behind the road's far end
    static constexpr float kCannonHalfWidth = 0.8f;  // the wheels out from the cannon's middle
    static constexpr float kCannonHeight = 1.2f;

    engine::ScreenSize framed_{0, 0};
    engine::ScreenInsets framedInsets_;
};

void BuildCamera(engine::Engine& e, const LevelLook& look) {
    // Portrait view from behind and above the gunner, down the road (FitCamera frames it).
    engine::SceneObject& cam = e.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.SetPosition(kGunnerPosition + vec3(0.0f, 6.0f, -7.0f));
    cam.SetLocalEulerAngles({21.5f, 0.0f, 0.0f});
    engine::Camera& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.background = look.sky;
    cam.AddComponent<FitCamera>();
    cam.AddComponent<engine::Lighting>().settings = look.light;
}

// The night road's light: lamps along both sides, a wrecked car's headlights, and a flood light
// over the gunner so every zombie that reaches him is lit.
void BuildNightLights(engine::Engine& e) {
    auto light = [&](const std::string& name, vec3 at, vec3 color, float range) {
        engine::SceneObject& o = e.CreateObject(name);
        o.SetPosition(at);
        engine::PointLight& l = o.AddComponent<engine::PointLight>();
        l.color = color;
        l.range = range;
    };
    int n = 0;
    for (float z = -24.0f; z < 30.0f; z += 12.0f)
        for (float side : {-1.0f, 1.0f})
            light("StreetLamp_" + std::to_string(n++), {side * 7.6f, 5.0f, z}, {1.0f, 0.8f, 0.45f}, 11.0f);
    light("Headlights", {-4.2f, 1.0f, 21.0f}, {0.9f, 0.95f, 1.0f}, 12.0f);
    light("FloodLight", kGunnerPosition + vec3(0.0f, 5.0f, 1.5f), {0.8f, 0.8f, 0.75f}, 14.0f);
}

void CreatePools(engine::Engine& e) {
    engine::Pools& pools = engine::Pools::Get(e);
    for (const char* name : {"Zombies", "Bullets", "FxPool", "GunPool", "CharacterPool", "TouchFx"})
        if (!pools.Exists(name)) pools.Create(name);
}

}  // namespace

LevelLook LevelLookOf(int sceneNumber) {
    using glm::vec3;
    auto light = [](vec3 key, vec3 skyFill, vec3 groundFill, vec3 rim) {
        engine::LightSettings l;
        l.key = key;
        l.skyFill = skyFill;
        l.groundFill = groundFill;
        l.rim = rim;
        return l;
    };
    // Moonlight from the side and a cool rim at night, the warm light left to the lamps; on
    // snow and sand the figures are the dark things: a dim rim, a strong shadow.
    engine::LightSettings night =
        light({0.3f, 0.34f, 0.52f}, {0.36f, 0.38f, 0.55f}, {0.18f, 0.16f, 0.22f}, {0.4f, 0.5f, 0.85f});
    night.fogStart = 25.0f;
    night.fogMax = 0.7f;
    // One road a row: name, ground material; ground, shoulder, props, walls, sky; prop set, light.
    // clang-format off
    static const std::array<LevelLook, 4> looks = {{
        {"Highway", "asphalt", {0.3f, 0.31f, 0.36f, 1}, {0.36f, 0.62f, 0.28f, 1}, {0.85f, 0.22f, 0.18f, 1},
         {0.62f, 0.6f, 0.58f, 1}, {0.52f, 0.74f, 0.95f, 1}, "cars",
         light({0.72f, 0.7f, 0.64f}, {0.52f, 0.55f, 0.6f}, {0.32f, 0.3f, 0.28f}, {0.45f, 0.45f, 0.4f})},
        {"Desert", "sand", {0.86f, 0.7f, 0.45f, 1}, {0.92f, 0.78f, 0.52f, 1}, {0.55f, 0.3f, 0.18f, 1},
         {0.76f, 0.5f, 0.32f, 1}, {0.98f, 0.82f, 0.55f, 1}, "barrels",
         light({0.8f, 0.7f, 0.55f}, {0.5f, 0.5f, 0.52f}, {0.38f, 0.3f, 0.22f}, {0.2f, 0.16f, 0.1f})},
        {"Snow", "snow", {0.86f, 0.9f, 0.97f, 1}, {1.0f, 1.0f, 1.0f, 1}, {0.15f, 0.42f, 0.25f, 1},
         {0.62f, 0.7f, 0.82f, 1}, {0.78f, 0.86f, 0.95f, 1}, "trees",
         light({0.62f, 0.64f, 0.7f}, {0.48f, 0.52f, 0.6f}, {0.32f, 0.32f, 0.36f}, {0.12f, 0.14f, 0.2f})},
        {"Night", "wet_asphalt", {0.15f, 0.16f, 0.23f, 1}, {0.1f, 0.16f, 0.12f, 1}, {0.85f, 0.7f, 0.12f, 1},
         {0.2f, 0.2f, 0.26f, 1}, {0.07f, 0.08f, 0.18f, 1}, "barricades", night},
    }};
    // clang-format on
    return looks[static_cast<size_t>(((sceneNumber - 1) % 4 + 4) % 4)];
}

void RegisterZombieTemplates(engine::Engine& game) {
    for (int kind = 0; kind < 8; ++kind) {
        engine::Templates::Get(game).Register(
            std::string(kZombiePrefix) + data::waveSheet::GetPropertyName(kind),
            [kind](engine::Engine& e) -> engine::SceneObject& { return BuildZombie(e, kind); });
        engine::Templates::Get(game).Register(
            std::string(kCorpsePrefix) + data::waveSheet::GetPropertyName(kind),
            [kind](engine::Engine& e) -> engine::SceneObject& { return BuildCorpse(e, kind); });
    }
}

void BuildLevelScene(engine::Engine& e, int sceneNumber) {
    if (!data::Content::Get(e).loaded) {
        std::string error;
        if (!data::LoadContent(e, data::DefaultContentFolder(), error)) engine::Log::Error(error);
    }
    const LevelLook look = LevelLookOf(sceneNumber);
    e.BeginBuild();
    CreatePools(e);
    BuildRoad(e, look);
    BakeNavigation(e, look);
    BuildCamera(e, look);
    if (look.name == "Night") BuildNightLights(e);

    engine::SceneObject& player = BuildPlayer(e);
    player.SetPosition(kGunnerPosition);

    // The line in front of the gunner where zombies stop and start hitting him.
    engine::SceneObject& destination = Box(e, "Destination", "Destination", {0.0f, 1.0f, kDestinationZ},
                                           {kRoadHalfWidth * 2.0f, 2.0f, 0.6f}, vec4(0.0f), nullptr, false);
    destination.SetLayer(kDestinationLayer);

    const SupportWeapons support = BuildSupportWeapons(e);

    engine::SceneObject& spawner = e.CreateObject("SpawnZombie");
    spawner.AddComponent<battle::SpawnZombieController>().spawnPos = {kSpawnHalfWidth, kSpawnLineZ};

    engine::SceneObject& managerObject = e.CreateObject("InGameManager");
    battle::InGameManager& manager = managerObject.AddComponent<battle::InGameManager>();
    manager.Canon1 = engine::ObjectRef(support.canon1);
    manager.Canon2 = engine::ObjectRef(support.canon2);
    manager.airCraft = engine::ObjectRef(support.airCraft);
    manager.bullet = engine::Template{std::string(kBulletTemplate)};
    manager.muzzleFlash = engine::Template{std::string(kMuzzleFlashTemplate)};
    manager.levelData = &data::Content::Get(e).tables;
    if (engine::SceneObject* cam = e.FindByName("Main Camera"))
        manager.mainCamera = engine::Ref<engine::Camera>(cam->GetComponent<engine::Camera>());

    BuildBattleHud(e);
    BuildFeedback(e);
    e.EndBuild();
}

void RegisterLevelScenes(engine::Engine& e) {
    battle::RegisterAnimatorControllers(e);  // the zombies' and the gunner's, before their templates
    RegisterZombieTemplates(e);
    RegisterProjectileTemplates(e);
    RegisterSupportTemplates(e);
    RegisterHudTemplates(e);
    RegisterFeedbackTemplates(e);
    battle::RegisterBattleReports(e);
    for (int i = 1; i <= 4; ++i)
        e.RegisterScene("Level_" + std::to_string(i), [i](engine::Engine& engine) { BuildLevelScene(engine, i); });
}

}  // namespace scenes
