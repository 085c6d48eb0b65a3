// The game's art as the renderer receives it, gathered headless from the real templates.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "battle/animator_controllers.h"
#include "data/content.h"
#include "platform/anim/animator.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/pool/templates.h"
#include "scenes/art.h"
#include "scenes/level_scene.h"
#include "scenes/models.h"

namespace {

using Signature = std::set<std::tuple<int, int, int>>;

// The colours an object is drawn in, rounded, as a look to tell kinds apart by.
Signature ColoursOf(engine::Engine& e, engine::SceneObject& root) {
    // Walks the object and its descendants with an explicit stack. Siblings are visited last to
    // first, which does no harm because the colours end up in a set.
    std::vector<engine::DrawItem> items;
    engine::ArtLibrary& art = engine::ArtLibrary::Of(e);
    std::vector<engine::SceneObject*> stack{&root};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        // An object without art adds nothing, but its children are still visited.
        if (engine::ArtPtr a = art.ArtFor(*o)) a->Emit(*o, items);
        for (engine::SceneObject* c : o->children()) stack.push_back(c);
    }
    Signature s;
    // Each channel is cut down to steps of 0.05: 0.52 and 0.54 both give 10, 0.56 gives 11. Shape
    // and number of parts are not in the signature, so objects that differ in those alone would
    // count as equal.
    for (const engine::DrawItem& i : items)
        s.emplace(static_cast<int>(i.color.r * 20), static_cast<int>(i.color.g * 20), static_cast<int>(i.color.b * 20));
    return s;
}

class Art : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on
        // half-loaded content.
        ASSERT_TRUE(data::LoadContent(e, data::DefaultContentFolder(), error)) << error;
        scenes::InstallArt(e);
        battle::RegisterAnimatorControllers(e);
    }
    engine::Engine e;
};

TEST_F(Art, EveryZombieKindLooksDifferentFromEveryOther) {
    scenes::RegisterZombieTemplates(e);
    const char* kinds[] = {"Farmer", "Businessman", "Clown", "RoadWorker", "Police", "Butcher", "Santa", "Soldier"};
    std::vector<Signature> looks;
    for (const char* kind : kinds) {
        engine::SceneObject* z = engine::Templates::Instantiate(e, std::string("Prefabs/Zombie/Zombie_") + kind);
        ASSERT_NE(z, nullptr) << kind;
        looks.push_back(ColoursOf(e, *z));
        EXPECT_GE(looks.back().size(), 4u) << kind;
        EXPECT_FALSE(scenes::ExtraParts(*z->FindChild("Model"), "Level_1").empty())
            << kind << " wears nothing of its own";
    }
    // Compares each pair once, 28 pairs for the eight kinds.
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a], looks[b]) << kinds[a] << " / " << kinds[b];
}

TEST_F(Art, PartsRideOnTheirBonesAsTheAnimatorMovesThem) {
    scenes::RegisterZombieTemplates(e);
    engine::SceneObject* z = engine::Templates::Instantiate(e, "Prefabs/Zombie/Zombie_Clown");
    ASSERT_NE(z, nullptr);
    engine::SceneObject* model = z->FindChild("Model");
    const engine::SkinnedMesh* mesh = model->GetComponent<engine::SkinnedMesh>();
    engine::SceneObject* leg = mesh->BoneNamed("Leg_L");
    ASSERT_NE(leg, nullptr);
    // Finds the part whose origin lies within 0.001 of the point (0, -0.42, 0) in the leg bone's
    // own space. That point is worked out anew on each call, so finding the part again after the
    // animator has moved the bone shows that it followed.
    auto legItem = [&] {
        std::vector<engine::DrawItem> items;
        engine::ArtLibrary::Of(e).ArtFor(*model)->Emit(*model, items);
        for (const engine::DrawItem& i : items)
            if (glm::distance(glm::vec3(i.world[3]), leg->TransformPoint({0, -0.42f, 0})) < 1e-3f) return i.world;
        // The ASSERT macros need a function returning void and cannot be used in a lambda that
        // returns a matrix, so the failure is recorded and an identity matrix is returned.
        ADD_FAILURE() << "no part at the leg";
        return glm::mat4(1.0f);
    };
    const glm::mat4 before = legItem();
    model->GetComponent<engine::Animator>()->Advance(0.25f);  // a quarter into the walk
    const glm::mat4 after = legItem();
    EXPECT_NE(before, after);
}

TEST_F(Art, EachRoadLooksItsOwnAndEveryGunAndSkinIsDrawn) {
    // The same object serves all four levels, so a difference in the parts comes from the level
    // name.
    engine::SceneObject& ground = e.CreateObject("Ground");
    std::vector<std::vector<engine::MeshPart>> looks;
    for (int level = 1; level <= 4; ++level) {
        std::vector<engine::MeshPart> parts = scenes::ExtraParts(ground, "Level_" + std::to_string(level));
        EXPECT_FALSE(parts.empty()) << level;
        // Two roads count as alike when they have equally many parts and the same first colour; a
        // difference in either is enough.
        for (const auto& other : looks) EXPECT_FALSE(parts.size() == other.size() && parts[0].color == other[0].color);
        looks.push_back(parts);
    }
    std::set<Signature> guns;
    for (const data::ModelRef& m : scenes::GunModelList(e, data::Content::Get(e).guns)) {
        engine::SceneObject* gun = engine::Templates::Instantiate(e, m.model.path);
        ASSERT_NE(gun, nullptr) << m.name;
        Signature s = ColoursOf(e, *gun);
        EXPECT_FALSE(s.empty()) << m.name;
        guns.insert(s);
    }
    // Equal signatures collapse in the set, so two guns drawn in the same colours leave it one
    // short. A gun missing from the model list would do so too.
    EXPECT_EQ(guns.size(), data::Content::Get(e).guns.size()) << "two guns look the same";
    std::set<Signature> skins;
    for (const data::ModelRef& m : scenes::CharacterModelList(e, data::Content::Get(e).skinModels)) {
        engine::SceneObject* skin = engine::Templates::Instantiate(e, m.model.path);
        ASSERT_NE(skin, nullptr) << m.name;
        // Works like the gun set: a skin that repeats another's colours adds nothing, and the
        // count below falls short.
        skins.insert(ColoursOf(e, *skin));
    }
    EXPECT_EQ(skins.size(), data::Content::Get(e).skinModels.size()) << "two skins look the same";
}

}  // namespace
