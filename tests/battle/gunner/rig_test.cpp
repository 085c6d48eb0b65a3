/*
 * Checks how RigHelper moves a model's skinned meshes from their own bones onto the bones of
 * another skeleton with matching names. Each test builds a skeleton and a separate model in one
 * engine, calls ApplyRig, and compares the bone pointers in the mesh with objects found under the
 * skeleton. The cases cover where the meshes sit, whether the root bone is replaced, prefixed bone
 * names, and a model that has no mesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/rig_helper.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::SceneObject;

namespace {

class Rig : public ::testing::Test {
protected:
    // Hips > Spine > Chest > (Arm_L > Hand_L, Arm_R > Hand_R), each name given `prefix`.
    SceneObject& Skeleton(const std::string& prefix) {
        SceneObject& hips = e_.CreateObject(prefix + "Hips");
        SceneObject& spine = e_.CreateObject(prefix + "Spine", &hips);
        SceneObject& chest = e_.CreateObject(prefix + "Chest", &spine);
        SceneObject& armL = e_.CreateObject(prefix + "Arm_L", &chest);
        e_.CreateObject(prefix + "Hand_L", &armL);
        SceneObject& armR = e_.CreateObject(prefix + "Arm_R", &chest);
        e_.CreateObject(prefix + "Hand_R", &armR);
        return hips;
    }

    // A model with its own copy of the bones named `bones`, the first one its root bone.
    engine::SkinnedMesh& Mesh(SceneObject& on, const std::vector<std::string>& bones) {
        engine::SkinnedMesh& mesh = on.AddComponent<engine::SkinnedMesh>();
        // These bones share names with the skeleton's but are different objects, so comparing
        // pointers later proves that the mesh was really rebound.
        for (const std::string& b : bones) mesh.bones.emplace_back(e_.CreateObject(b, &on));
        mesh.rootBone = mesh.bones.front();
        return mesh;
    }

    // Keeps the mesh's order, because skinning refers to bones by index: the right bones in a
    // different order would still deform the model wrongly.
    static std::vector<SceneObject*> Bones(const engine::SkinnedMesh& mesh) {
        std::vector<SceneObject*> out;
        for (const engine::ObjectRef& b : mesh.bones) out.push_back(b.get());
        return out;
    }

    engine::Engine e_;
};

TEST_F(Rig, MeshesOnTheModelItselfAreBoundToTheSkeletonsBonesInOrder) {
    SceneObject& hips = Skeleton("");
    SceneObject& model = e_.CreateObject("Gun");
    engine::SkinnedMesh& body = Mesh(model, {"Chest", "Hand_R"});
    engine::SkinnedMesh& strap = Mesh(model, {"Hand_L", "Spine"});

    RigHelper::ApplyRig(model, &hips, true);

    EXPECT_EQ(Bones(body), (std::vector<SceneObject*>{hips.FindDescendant("Chest"), hips.FindDescendant("Hand_R")}));
    EXPECT_EQ(Bones(strap), (std::vector<SceneObject*>{hips.FindDescendant("Hand_L"), hips.FindDescendant("Spine")}));
    // Passing true replaces the root bone as well: each mesh gets the skeleton's bone with the
    // name of its old root.
    EXPECT_EQ(body.rootBone.get(), hips.FindDescendant("Chest"));
    EXPECT_EQ(strap.rootBone.get(), hips.FindDescendant("Hand_L"));
}

TEST_F(Rig, MeshesOnlyOnDescendantsAreFoundAndTheRootBoneIsKeptWhenAsked) {
    SceneObject& hips = Skeleton("");
    SceneObject& model = e_.CreateObject("Character");
    // The mesh sits two levels below the model, so a search of the model and its direct children
    // would miss it.
    SceneObject& inner = e_.CreateObject("Body", &e_.CreateObject("Geometry", &model));
    engine::SkinnedMesh& mesh = Mesh(inner, {"Hips", "Arm_L"});
    SceneObject* ownRoot = mesh.rootBone.get();

    RigHelper::ApplyRig(model, &hips, false);

    EXPECT_EQ(Bones(mesh), (std::vector<SceneObject*>{&hips, hips.FindDescendant("Arm_L")}));
    // Passing false rebinds the bones but leaves the root pointing at the model's own copy.
    EXPECT_EQ(mesh.rootBone.get(), ownRoot);
}

TEST_F(Rig, NameSpacedSkeletonMatchesPlainBoneNamesBelowTheStartNodeOnly) {
    SceneObject& hips = Skeleton("rig:");
    SceneObject& model = e_.CreateObject("Gun");
    engine::SkinnedMesh& mesh = Mesh(model, {"Hips", "Chest", "Hand_R"});

    // Three bones go in and two come out: a name without a match is dropped, not kept as an empty
    // entry, so the later bones move up by one.
    RigHelper::ApplyRig(model, &hips, true);

    // The start node must match exactly, so the prefixed root is not found for "Hips".
    EXPECT_EQ(Bones(mesh),
              (std::vector<SceneObject*>{hips.FindDescendant("rig:Chest"), hips.FindDescendant("rig:Hand_R")}));
    // The old root was the unmatched bone, and a failed lookup clears the root when replacing it
    // was asked for.
    EXPECT_EQ(mesh.rootBone.get(), nullptr);
    EXPECT_EQ(RigHelper::FindBone(&hips, "rig:Hips"), &hips);
    // Only the part after the first colon counts.
    EXPECT_EQ(RigHelper::FindBone(&hips, "Arm"), nullptr);
    EXPECT_EQ(RigHelper::FindBone(nullptr, "Hips"), nullptr);
}

TEST_F(Rig, ModelWithoutSkinnedMeshesIsLoggedAndLeftAlone) {
    SceneObject& hips = Skeleton("");
    SceneObject& model = e_.CreateObject("Empty");
    e_.CreateObject("Child", &model);
    // Must exist before ApplyRig runs, or the message would not be caught.
    engine::LogCapture capture;

    RigHelper::ApplyRig(model, &hips, true);

    const auto lines = capture.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "There's no skinned mesh renderer, we can't really continue");
}

}  // namespace
