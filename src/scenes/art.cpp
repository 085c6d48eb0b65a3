#include "scenes/art.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "data/skeleton.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace scenes {
namespace {

using glm::vec3;
using glm::vec4;

MeshPart P(std::string_view bone, MeshShape shape, vec3 size, vec3 offset, vec4 color, vec3 rotation = vec3(0.0f)) {
    MeshPart p;
    p.bone = std::string(bone);
    p.shape = shape;
    p.size = size;
    p.offset = offset;
    p.rotation = rotation;
    p.color = color;
    return p;
}

constexpr vec4 kWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr vec4 kBlack{0.05f, 0.05f, 0.06f, 1.0f};
constexpr vec4 kRed{0.85f, 0.08f, 0.08f, 1.0f};
constexpr vec4 kGold{0.95f, 0.78f, 0.2f, 1.0f};
constexpr vec4 kSteel{0.6f, 0.62f, 0.66f, 1.0f};
constexpr vec4 kBlood{0.55f, 0.02f, 0.02f, 1.0f};
// Alpha marks a part drawn without light (lamps, flames, the laser's glow); it draws opaque.
constexpr float kGlow = 0.999f;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// --- Zombies: what each kind wears beyond its clothes' colours --------------------------------

std::vector<MeshPart> ZombieExtras(std::string_view kind) {
    using namespace data::bones;
    std::vector<MeshPart> p;
    auto both = [&](std::string_view bone, MeshShape shape, vec3 size, vec3 offset, vec4 color) {
        for (float side : {-1.0f, 1.0f})
            p.push_back(P(bone, shape, size, {side * offset.x, offset.y, offset.z}, color));
    };
    if (kind == "Farmer") {  // a wide straw hat and overall straps
        const vec4 straw{0.98f, 0.85f, 0.4f, 1};
        p.push_back(P(Head, MeshShape::Cylinder, {0.9f, 0.04f, 0}, {0, 0.27f, 0}, straw));
        p.push_back(P(Head, MeshShape::Sphere, {0.4f, 0.26f, 0.4f}, {0, 0.33f, 0}, straw));
        both(Chest, MeshShape::Box, {0.07f, 0.4f, 0.04f}, {0.16f, 0.04f, 0.16f}, {0.22f, 0.4f, 0.85f, 1});
    } else if (kind == "Businessman") {  // a red tie, a dark jacket, a briefcase
        p.push_back(P(Chest, MeshShape::Box, {0.1f, 0.34f, 0.04f}, {0, 0.0f, 0.18f}, kRed));
        p.push_back(P(Chest, MeshShape::Sphere, {0.6f, 0.44f, 0.3f}, {0, 0.08f, -0.06f}, {0.16f, 0.17f, 0.22f, 1}));
        p.push_back(P(HandL, MeshShape::Box, {0.1f, 0.32f, 0.42f}, {0, -0.2f, 0}, {0.45f, 0.26f, 0.12f, 1}));
    } else if (kind == "Clown") {  // orange hair puffs, a red nose, big buttons
        p.push_back(P(Head, MeshShape::Sphere, vec3(0.13f), {0, 0.09f, 0.22f}, kRed));
        both(Head, MeshShape::Sphere, vec3(0.26f), {0.2f, 0.2f, -0.02f}, {1.0f, 0.5f, 0.0f, 1});
        for (float y : {-0.05f, 0.12f})
            p.push_back(P(Chest, MeshShape::Sphere, vec3(0.1f), {0, y, 0.18f}, {0.2f, 0.6f, 1.0f, 1}));
    } else if (kind == "RoadWorker") {  // a yellow hard hat and a striped vest
        p.push_back(P(Head, MeshShape::Sphere, {0.46f, 0.3f, 0.48f}, {0, 0.28f, 0}, {1.0f, 0.88f, 0.1f, 1}));
        p.push_back(P(Head, MeshShape::Cylinder, {0.54f, 0.04f, 0}, {0, 0.2f, 0.03f}, {1.0f, 0.88f, 0.1f, 1}));
        for (float y : {-0.04f, 0.14f})
            p.push_back(P(Chest, MeshShape::Cylinder, {0.58f, 0.05f, 0}, {0, y, 0}, {0.95f, 0.97f, 0.9f, 1}));
    } else if (kind == "Police") {  // a peaked cap, a gold badge, a black belt
        p.push_back(P(Head, MeshShape::Cylinder, {0.44f, 0.14f, 0}, {0, 0.3f, 0}, {0.08f, 0.1f, 0.3f, 1}));
        p.push_back(P(Head, MeshShape::Box, {0.3f, 0.03f, 0.16f}, {0, 0.25f, 0.2f}, kBlack));
        p.push_back(P(Chest, MeshShape::Sphere, {0.1f, 0.12f, 0.04f}, {-0.14f, 0.12f, 0.17f}, kGold));
        p.push_back(P(Hips, MeshShape::Cylinder, {0.46f, 0.07f, 0}, {0, 0.08f, 0}, kBlack));
    } else if (kind == "Butcher") {  // a bloody apron over a belly and a cleaver
        p.push_back(P(Spine, MeshShape::Box, {0.42f, 0.62f, 0.04f}, {0, 0.0f, 0.36f}, kWhite));
        p.push_back(P(Spine, MeshShape::Sphere, {0.14f, 0.1f, 0.02f}, {0.08f, 0.08f, 0.38f}, kBlood));
        p.push_back(P(Spine, MeshShape::Sphere, {0.1f, 0.14f, 0.02f}, {-0.1f, -0.14f, 0.38f}, kBlood));
        p.push_back(P(HandR, MeshShape::Box, {0.04f, 0.2f, 0.32f}, {0, -0.1f, 0.12f}, kSteel));
    } else if (kind == "Santa") {  // a white beard, a tall hat with a bobble, a black belt
        p.push_back(P(Head, MeshShape::Sphere, {0.4f, 0.34f, 0.26f}, {0, -0.06f, 0.12f}, kWhite));
        p.push_back(P(Head, MeshShape::Cylinder, {0.46f, 0.08f, 0}, {0, 0.3f, 0}, kWhite));
        p.push_back(P(Head, MeshShape::Capsule, {0.3f, 0.5f, 0}, {0, 0.5f, -0.06f}, kRed, {-25, 0, 0}));
        p.push_back(P(Head, MeshShape::Sphere, vec3(0.14f), {0, 0.7f, -0.2f}, kWhite));
        p.push_back(P(Hips, MeshShape::Cylinder, {0.5f, 0.08f, 0}, {0, 0.1f, 0.04f}, kBlack));
        p.push_back(P(Hips, MeshShape::Box, {0.12f, 0.1f, 0.02f}, {0, 0.1f, 0.28f}, kGold));
    } else if (kind == "Soldier") {  // a round helmet and a backpack
        p.push_back(P(Head, MeshShape::Sphere, {0.5f, 0.32f, 0.52f}, {0, 0.24f, 0}, {0.3f, 0.38f, 0.18f, 1}));
        p.push_back(P(Chest, MeshShape::Sphere, {0.42f, 0.46f, 0.22f}, {0, 0.04f, -0.24f}, {0.45f, 0.38f, 0.22f, 1}));
    }
    return p;
}

// --- The gunner's skins and guns ---------------------------------------------------------------

std::vector<MeshPart> GunExtras(std::string_view gun) {
    using namespace data::bones;
    const vec3 lying{90.0f, 0.0f, 0.0f};
    std::vector<MeshPart> p;
    if (gun == "Sniper") {
        p.push_back(P(GunSocket, MeshShape::Cylinder, {0.05f, 0.3f, 0}, {0, 0.09f, 0.05f}, kBlack, lying));
    } else if (gun == "Laser") {
        p.push_back(P(GunSocket, MeshShape::Sphere, vec3(0.09f), {0, 0.02f, 0.47f}, {0.5f, 0.9f, 1.0f, kGlow}));
        p.push_back(P(GunSocket, MeshShape::Box, {0.09f, 0.03f, 0.3f}, {0, 0.065f, 0}, {0.2f, 0.9f, 1.0f, kGlow}));
    } else if (gun == "M249") {
        p.push_back(
            P(GunSocket, MeshShape::Box, {0.12f, 0.12f, 0.12f}, {0.07f, -0.07f, 0.05f}, {0.3f, 0.32f, 0.25f, 1}));
        p.push_back(P(GunSocket, MeshShape::Box, {0.03f, 0.12f, 0.03f}, {0, -0.08f, 0.5f}, kBlack));
    } else if (gun == "Shotgun") {
        p.push_back(P(GunSocket, MeshShape::Box, {0.08f, 0.06f, 0.14f}, {0, -0.03f, 0.35f}, {0.35f, 0.2f, 0.1f, 1}));
    } else if (gun == "Scar-H") {
        p.push_back(P(GunSocket, MeshShape::Box, {0.04f, 0.03f, 0.34f}, {0, 0.065f, 0}, kBlack));
    } else if (gun == "Ak-47") {
        p.push_back(P(GunSocket, MeshShape::Box, {0.04f, 0.04f, 0.18f}, {0, 0.06f, 0.2f}, {0.45f, 0.28f, 0.14f, 1}));
    }
    return p;
}

// --- Roads, the support weapons and shots -----------------------------------------------------

// The ground is 1 unit thick: its top is at +0.5 in its own axes and 60 units long.
std::vector<MeshPart> RoadExtras(std::string_view scene) {
    std::vector<MeshPart> p;
    const std::string_view g = "Ground";
    auto flat = [&](float x, float z, float w, float l, vec4 c) {
        p.push_back(P(g, MeshShape::Box, {w, 0.02f, l}, {x, 0.51f, z}, c));
    };
    if (scene == "Level_1") {  // highway: white dashes and edge lines
        for (float z = -20.0f; z < 30.0f; z += 4.0f) flat(0.0f, z, 0.18f, 2.0f, kWhite);  // from the gunner on
        for (float x : {-6.7f, 6.7f}) flat(x, 0.0f, 0.15f, 60.0f, kWhite);
    } else if (scene == "Level_2") {  // desert: tyre tracks, cacti on the sand
        for (float x : {-2.2f, -1.4f, 1.4f, 2.2f}) flat(x, 0.0f, 0.3f, 60.0f, {0.62f, 0.5f, 0.32f, 1});
        for (float z = -20.0f; z < 30.0f; z += 9.0f) {
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * 9.3f;
                p.push_back(
                    P(g, MeshShape::Capsule, {0.5f, 2.6f, 0}, {x, 1.7f, z + side * 2.0f}, {0.2f, 0.5f, 0.2f, 1}));
                p.push_back(P(g, MeshShape::Capsule, {0.3f, 1.0f, 0}, {x + 0.4f, 2.0f, z + side * 2.0f},
                              {0.2f, 0.5f, 0.2f, 1}, {0, 0, -50}));
            }
        }
    } else if (scene == "Level_3") {  // snow: banks along the sides and icy patches
        for (float z = -26.0f; z < 30.0f; z += 5.0f)
            for (float x : {-7.3f, 7.3f})
                p.push_back(P(g, MeshShape::Sphere, {2.2f, 0.9f, 3.2f}, {x, 0.5f, z}, {1.0f, 1.0f, 1.0f, 1}));
        // Round icy patches: a flat box would read as a panel lying on the road.
        for (float z : {-6.0f, 8.0f, 20.0f})
            p.push_back(P(g, MeshShape::Sphere, {2.6f, 0.03f, 3.6f}, {z > 0 ? 2.5f : -2.0f, 0.51f, z},
                          {0.7f, 0.82f, 0.95f, 1}));
    } else if (scene == "Level_4") {  // night: a double yellow line and street lamps
        for (float x : {-0.15f, 0.15f}) flat(x, 0.0f, 0.12f, 60.0f, {0.95f, 0.8f, 0.1f, 1});
        for (float z = -24.0f; z < 30.0f; z += 12.0f) {
            for (float side : {-1.0f, 1.0f}) {
                p.push_back(
                    P(g, MeshShape::Cylinder, {0.18f, 5.0f, 0}, {side * 8.6f, 3.0f, z}, {0.3f, 0.3f, 0.32f, 1}));
                p.push_back(P(g, MeshShape::Box, {1.2f, 0.12f, 0.3f}, {side * 8.0f, 5.55f, z}, {0.3f, 0.3f, 0.32f, 1}));
                p.push_back(
                    P(g, MeshShape::Sphere, {0.7f, 0.35f, 0.5f}, {side * 7.6f, 5.45f, z}, {1.0f, 0.92f, 0.6f, kGlow}));
                // The lamp's pool of light on the road, brightest under it: lit asphalt, a little
                // warm, not a coloured disc.
                p.push_back(P(g, MeshShape::Cylinder, {7.0f, 0.02f, 0}, {side * 6.2f, 0.505f, z},
                              {0.22f, 0.22f, 0.26f, kGlow}));
                p.push_back(
                    P(g, MeshShape::Cylinder, {4.0f, 0.02f, 0}, {side * 6.8f, 0.51f, z}, {0.32f, 0.3f, 0.3f, kGlow}));
            }
        }
        // A wrecked car on the left shoulder with its headlights across the road.
        const vec4 paint{0.7f, 0.12f, 0.1f, 1};
        p.push_back(P(g, MeshShape::Box, {1.9f, 0.8f, 4.0f}, {-7.0f, 1.0f, 21.0f}, paint, {0, -70, 0}));
        p.push_back(
            P(g, MeshShape::Box, {1.7f, 0.6f, 2.0f}, {-7.2f, 1.7f, 21.2f}, {0.2f, 0.25f, 0.35f, 1}, {0, -70, 0}));
        for (float dz : {-0.7f, 0.7f})
            p.push_back(
                P(g, MeshShape::Sphere, {0.2f, 0.28f, 0.28f}, {-5.1f, 1.05f, 21.0f + dz}, {1.0f, 1.0f, 0.85f, kGlow}));
        p.push_back(P(g, MeshShape::Cylinder, {6.0f, 0.02f, 0}, {-2.5f, 0.505f, 21.0f}, {0.32f, 0.34f, 0.4f, kGlow}));
    }
    return p;
}

std::vector<MeshPart> AirCraftExtras(float spin) {
    const std::string_view a = "AirCraft";
    return {
        P(a, MeshShape::Sphere, {0.6f, 0.5f, 1.2f}, {0, 0.4f, 1.0f}, {0.4f, 0.7f, 0.9f, 1}),
        P(a, MeshShape::Box, {2.2f, 0.12f, 0.12f}, {0, 0, 2.6f}, kBlack, {0, 0, spin}),
        P(a, MeshShape::Cylinder, {0.6f, 0.02f, 0}, {-2.6f, 0.07f, 0.3f}, kRed),
        P(a, MeshShape::Cylinder, {0.6f, 0.02f, 0}, {2.6f, 0.07f, 0.3f}, kRed),
    };
}

std::vector<MeshPart> RocketExtras() {
    const std::string_view r = "Rocket";
    return {
        P(r, MeshShape::Box, {0.05f, 0.3f, 0.4f}, {0, -0.45f, 0}, {0.18f, 0.19f, 0.2f, 1}),
        P(r, MeshShape::Capsule, {0.18f, 0.45f, 0}, {0, -0.78f, 0}, {1.0f, 0.6f, 0.1f, kGlow}),
    };
}

// --- Drawing ----------------------------------------------------------------------------------

constexpr float kFarFigure = 17.0f;  // [Units: world units from the camera]

const Tint* TintOf(const engine::SceneObject& object) {
    if (const Tint* t = object.GetComponent<Tint>()) return t;
    return object.parent() ? object.parent()->GetComponent<Tint>() : nullptr;
}

// A figure's bones as one frame draws them: each found once and its world transform worked out
// once, from its parent's where that is a bone too; a figure's parts share a few deep bones.
class Skeleton {
public:
    Skeleton(const SkinnedMesh& mesh, const engine::SceneObject& owner) : owner_(owner) {
        bones_.reserve(mesh.bones.size());
        for (const engine::ObjectRef& ref : mesh.bones) bones_.push_back({ref.get(), glm::mat4(1.0f), false});
    }

    // The bone of that name; a one-bone mesh drawn at its object names the object itself.
    // `hint` is where the name was found last time, and is updated.
    const engine::SceneObject* Named(const std::string& name, int& hint) const {
        if (hint >= 0 && static_cast<size_t>(hint) < bones_.size() && bones_[static_cast<size_t>(hint)].bone &&
            bones_[static_cast<size_t>(hint)].bone->name() == name)
            return bones_[static_cast<size_t>(hint)].bone;
        for (size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].bone && bones_[i].bone->name() == name) {
                hint = static_cast<int>(i);
                return bones_[i].bone;
            }
        hint = -1;
        return owner_.name() == name ? &owner_ : nullptr;
    }

    glm::mat4 World(const engine::SceneObject* bone) {
        const size_t i = IndexOf(bone);
        if (i == kNone) return bone->WorldMatrix();
        if (!bones_[i].known) {
            const engine::SceneObject* parent = bone->parent();
            bones_[i].world =
                parent && IndexOf(parent) != kNone ? World(parent) * bone->LocalMatrix() : bone->WorldMatrix();
            bones_[i].known = true;
        }
        return bones_[i].world;
    }

private:
    static constexpr size_t kNone = ~size_t{0};
    struct Bone {
        const engine::SceneObject* bone;
        glm::mat4 world;
        bool known;
    };
    size_t IndexOf(const engine::SceneObject* bone) const {
        for (size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].bone == bone && bone) return i;
        return kNone;
    }

    const engine::SceneObject& owner_;
    std::vector<Bone> bones_;
};

// The object's skinned mesh plus its extras, each part at its bone's world transform, and a soft
// shadow on the ground under it.
class MeshArt : public engine::ArtSource {
public:
    MeshArt(std::vector<MeshPart> extras, bool spinning, float shadow, bool shadowOnGround)
        : extras_(std::move(extras)), spinning_(spinning), shadow_(shadow), shadowOnGround_(shadowOnGround) {}

    void Emit(const engine::SceneObject& object, std::vector<engine::DrawItem>& out) const override {
        const SkinnedMesh* mesh = object.GetComponent<SkinnedMesh>();
        if (!mesh || !mesh->enabled()) return;
        const size_t first = out.size();
        // Far down the road a limb is a few pixels across: one stretched ball instead of a
        // capsule's three shapes.
        const engine::Camera* camera = engine::Camera::Main(object.engine());
        const bool far = camera && glm::distance(camera->object().position(), object.position()) > kFarFigure;
        Skeleton bones(*mesh, object);
        // Where each part found its bone last frame: the lists rarely change, so one look each.
        std::vector<int>& hints = hints_;
        size_t next = 0;
        auto draw = [&](const MeshPart& part) {
            if (next == hints.size()) hints.push_back(-1);
            const engine::SceneObject* bone = bones.Named(part.bone, hints[next++]);
            if (!bone) return;
            engine::VisualPart v = ToVisualPart(part);
            if (far && v.shape == engine::Primitive::Capsule) v.shape = engine::Primitive::Sphere;
            engine::EmitPart(bones.World(bone), v, out);
        };
        for (const MeshPart& part : mesh->parts) draw(part);
        if (!spinning_) {
            for (const MeshPart& part : extras_) draw(part);
        } else {
            // The propeller turns with real time, so it spins even while the strike waits.
            const float spin = static_cast<float>(std::fmod(object.engine().time().unscaledTime * 1440.0, 360.0));
            for (const MeshPart& part : AirCraftExtras(spin)) draw(part);
        }
        const Tint* tint = TintOf(object);
        float alpha = 1.0f;
        if (tint) {
            alpha = tint->alpha;
            for (size_t i = first; i < out.size(); ++i) {
                engine::DrawItem& d = out[i];
                d.color = vec4(glm::mix(vec3(d.color), tint->flashColor, tint->flash), d.color.a * tint->alpha);
                // A flash lights the whole figure at once, whatever light it stands in.
                if (tint->flash > 0.5f) d.unlit = true;
            }
        }
        if (shadow_ > 0.0f && alpha > 0.05f) {
            vec3 at = object.position();
            // Under the body, wherever its bones took it: a skin's model may sit at the origin
            // while the gunner's skeleton carries its parts.
            if (const engine::SceneObject* root = mesh->rootBone.get(); root && root != &object) {
                at.x = root->position().x;
                at.z = root->position().z;
            }
            if (shadowOnGround_) at.y = 0.0f;
            const float r = shadow_ * glm::length(vec3(object.WorldMatrix()[0]));
            // The plane is high up: a faint shadow as long as its wings, not a dark pool.
            if (spinning_)
                out.push_back(engine::ShadowAt(at, {r, r * 0.35f}, 0.25f * alpha));
            else
                out.push_back(engine::ShadowAt(at, {r, r}, 0.5f * alpha));
        }
    }

private:
    // One art per object; a hint gone stale (another skin's parts) only costs one search again.
    mutable std::vector<int> hints_;
    std::vector<MeshPart> extras_;
    bool spinning_;
    float shadow_;  // radius at scale 1, 0 for none [Units: scene units]
    bool shadowOnGround_;
};

float ShadowRadius(const engine::SceneObject& object) {
    const std::string& n = object.name();
    if (n == "AirCraft") return 4.5f;
    if (n == "Canon1" || n == "Canon2") return 1.4f;
    if (n == "Rocket" || n == "CanonBullet") return 0.5f;
    const SkinnedMesh* mesh = object.GetComponent<SkinnedMesh>();
    if (mesh && mesh->BoneNamed(data::bones::Hips)) return 0.6f;  // a figure
    return 0.0f;
}

engine::ArtPtr Resolve(const engine::SceneObject& object) {
    if (!object.GetComponent<SkinnedMesh>()) return nullptr;
    const std::string scene = object.engine().activeScene();
    const std::string& n = object.name();
    // Flying things cast theirs on the road below them.
    const bool flying = n == "AirCraft" || n == "Rocket" || n == "CanonBullet";
    return std::make_shared<MeshArt>(ExtraParts(object, scene), n == "AirCraft", ShadowRadius(object), flying);
}

}  // namespace

engine::VisualPart ToVisualPart(const MeshPart& part) {
    engine::VisualPart v;
    v.offset = part.offset;
    if (part.rotation != vec3(0.0f)) v.rotation = engine::EulerToQuat(part.rotation);
    v.color = part.color;
    if (part.color.a == kGlow) {
        v.unlit = true;
        v.color.a = 1.0f;
    }
    switch (part.shape) {
        case MeshShape::Box:
            v.shape = engine::Primitive::Box;
            v.size = part.size;
            break;
        case MeshShape::Sphere:
            // A sphere given only its diameter is round; one given all three is squashed.
            v.shape = engine::Primitive::Sphere;
            v.size = part.size.y > 0.0f && part.size.z > 0.0f ? part.size : vec3(part.size.x);
            break;
        case MeshShape::Cylinder:
            v.shape = engine::Primitive::Cylinder;
            v.size = {part.size.x, part.size.y, part.size.x};
            break;
        case MeshShape::Capsule:
            v.shape = engine::Primitive::Capsule;
            v.size = {part.size.x, part.size.y, part.size.x};
            break;
    }
    return v;
}

std::vector<MeshPart> ExtraParts(const engine::SceneObject& object, const std::string& sceneName) {
    const std::string& name = object.name();
    const engine::SceneObject* parent = object.parent();
    if (name == "Model" && parent && StartsWith(parent->name(), "Zombie_"))
        return ZombieExtras(std::string_view(parent->name()).substr(7));
    if (name == "Model" && parent && StartsWith(parent->name(), "Corpse_"))
        return ZombieExtras(std::string_view(parent->name()).substr(7));
    if (name == "Ground") return RoadExtras(sceneName);
    if (name == "Rocket") return RocketExtras();
    if (name == "AirCraft") return AirCraftExtras(0.0f);
    if (object.FindChild(data::bones::GunSocket)) return GunExtras(name);
    return {};
}

void InstallArt(engine::Engine& engine) {
    engine::ArtLibrary& art = engine::ArtLibrary::Of(engine);
    art.SetResolver(Resolve);
    // The home screen's background, the showcase's shadow and its light sit under the model.
    art.SetBackdrop([](const engine::SceneObject& o) {
        const std::string& n = o.name();
        return (n == "iBg" || n == "iPlayerShadow" || n == "iPlayerLight") && o.parent() &&
               o.parent()->GetComponent<engine::Canvas>();
    });
}

}  // namespace scenes
