/*
 * Tests object pools and simulated input against a real Engine. The pool tests register a function
 * that builds an object under a template path, create a named pool, then spawn and despawn and
 * check which object comes back and in what state. Input is queued first and becomes visible only
 * as Tick moves the frames on, so those tests check one phase per frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/input/input.h"
#include "platform/pool/pools.h"
#include "recorder.h"

using engine::Engine;
using engine::Pools;
using engine::SceneObject;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Starts its loop on each enable rather than once, so an object taken from the pool again would
// get a new routine in place of the one ended by despawning.
struct Looper : engine::Component {
    int steps = 0;
    engine::Routine Loop() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }
    void OnEnable() override { StartRoutine(Loop()); }
};
}  // namespace

TEST(Pools, DespawnedObjectsAreReusedAndGetTheirEnableCallbacksAgain) {
    Engine e;
    // Static, so the builder function can use it without a capture and it outlives the engine. It
    // keeps its content between runs of the test, hence the clear.
    static std::vector<std::string> log;
    log.clear();
    engine::Templates::Get(e).Register("Prefabs/Test/Rec", [](Engine& en) -> SceneObject& {
        SceneObject& o = en.CreateObject("rec");
        o.AddComponent<Recorder>(&log, "r");
        return o;
    });
    Pools& pools = Pools::Get(e);
    pools.Create("Test");
    EXPECT_TRUE(pools.Exists("Test"));
    EXPECT_FALSE(pools.Exists("Other"));
    SceneObject* a = pools.Spawn("Test", {"Prefabs/Test/Rec"}, {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->position(), glm::vec3(1, 2, 3));
    pools.Despawn("Test", a);
    EXPECT_FALSE(a->activeSelf());
    SceneObject* b = pools.Spawn("Test", {"Prefabs/Test/Rec"}, {4, 5, 6});
    EXPECT_EQ(a, b);
    // One object served both spawns: Awake appears once, while the despawn and the second spawn
    // show up as OnDisable and OnEnable.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
    EXPECT_EQ(pools.Spawn("Nope", {"Prefabs/Test/Rec"}, {}), nullptr);
}

TEST(Pools, DespawningEndsTheObjectsRoutines) {
    Engine e;
    engine::Templates::Get(e).Register("Prefabs/Test/Looper", [](Engine& en) -> SceneObject& {
        SceneObject& o = en.CreateObject("looper");
        o.AddComponent<Looper>();
        return o;
    });
    Pools& pools = Pools::Get(e);
    pools.Create("Loop");
    SceneObject* o = pools.Spawn("Loop", {"Prefabs/Test/Looper"}, {});
    e.Tick(kFrame);
    EXPECT_EQ(e.routines().Pending(), 1u);
    pools.Despawn("Loop", o);
    EXPECT_EQ(e.routines().Pending(), 0u);
    // The count is taken after the despawn, so any step in the next frame would show that the
    // routine was still alive.
    int before = o->GetComponent<Looper>()->steps;
    e.Tick(kFrame);
    EXPECT_EQ(o->GetComponent<Looper>()->steps, before);
}

TEST(Input, TapPressesInTheNextFrameAndReleasesInTheOneAfter) {
    Engine e;
    engine::Input& in = engine::Input::Get(e);
    in.QueueTap({10, 20});
    EXPECT_FALSE(in.GetMouseButtonDown());
    e.Tick(kFrame);
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_EQ(in.mousePosition(), glm::vec2(10, 20));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
    e.Tick(kFrame);
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
    e.Tick(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.GetMouseButtonUp());
}

TEST(Input, SwipeMovesOneTouchOverTheGivenFrames) {
    Engine e;
    engine::Input& in = engine::Input::Get(e);
    // 100 units over 4 frames makes 25 a frame. The first Tick begins the touch at the start
    // point, the next four move it to 25, 50, 75 and 100, and the sixth ends it.
    in.QueueSwipe({0, 0}, {100, 0}, 4);
    e.Tick(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
    e.Tick(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 25.0f);
    for (int i = 0; i < 3; ++i) e.Tick(kFrame);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 100.0f);
    e.Tick(kFrame);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
}

TEST(Pools, APooledObjectOutlivesTheParentItWasSpawnedUnder) {
    Engine e;
    engine::Templates::Get(e).Register("Prefabs/Test/Part", [](Engine& en) -> SceneObject& {
        SceneObject& o = en.CreateObject("part");
        en.CreateObject("child", &o);
        return o;
    });
    Pools& pools = Pools::Get(e);
    pools.Create("Parts");
    SceneObject& owner = e.CreateObject("owner");
    SceneObject* under = pools.Spawn("Parts", {"Prefabs/Test/Part"}, {}, glm::quat(1, 0, 0, 0), &owner);
    SceneObject* loose = pools.Spawn("Parts", {"Prefabs/Test/Part"}, {});
    ASSERT_TRUE(under && loose);
    EXPECT_EQ(under->parent(), &owner);
    pools.Despawn("Parts", under);
    pools.Despawn("Parts", loose);
    // Despawning moves the object out from under its owner. Otherwise destroying the owner below
    // would take the pooled object with it, and the pool would hand out something gone.
    EXPECT_NE(under->parent(), &owner);
    EXPECT_FALSE(loose->children().front()->activeInHierarchy());
    engine::ObjectRef kept(*under);
    e.DestroyImmediate(&owner);
    EXPECT_TRUE(kept);
    // Both are free, and the one created first is handed out first.
    EXPECT_EQ(pools.Spawn("Parts", {"Prefabs/Test/Part"}, {}), under);
    EXPECT_EQ(pools.Spawn("Parts", {"Prefabs/Test/Part"}, {1, 2, 3}), loose);
    EXPECT_TRUE(loose->children().front()->activeInHierarchy());
    EXPECT_EQ(loose->position(), glm::vec3(1, 2, 3));
}

// Reuse takes the oldest entry given back, for each template on its own, across far more
// entries than fit one word of the free set; the order is checked against a plain sorted set.
TEST(Pools, ReuseTakesTheOldestGivenBackPerTemplateAsASortedSetWould) {
    Engine e;
    for (const char* path : {"Prefabs/Test/A", "Prefabs/Test/B"})
        engine::Templates::Get(e).Register(path, [](Engine& en) -> SceneObject& { return en.CreateObject("x"); });
    Pools& pools = Pools::Get(e);
    pools.Create("Mixed");
    const engine::Template a{"Prefabs/Test/A"}, b{"Prefabs/Test/B"};
    std::vector<SceneObject*> made;  // by creation
    std::vector<bool> isA;
    for (int i = 0; i < 300; ++i) {
        const bool useA = i % 3 != 0;
        made.push_back(pools.Spawn("Mixed", useA ? a : b, {}));
        isA.push_back(useA);
    }
    // Indices follow creation order, so the smallest one in a set is the oldest free entry of that
    // template, no matter when it was given back.
    std::set<size_t> freeA, freeB;  // the plain form: indices given back, smallest first
    uint32_t rng = 99;
    // The unsigned arithmetic wraps by definition, so each run repeats the same sequence. The low
    // 8 bits are dropped because they repeat after short periods in this kind of generator.
    auto next = [&](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % n;
    };
    for (int step = 0; step < 2000; ++step) {
        const size_t i = next(static_cast<uint32_t>(made.size()));
        // A picked object that is out is given back. If it is already free, the step spawns
        // instead, so the pool keeps both growing and reusing entries.
        if (pools.IsSpawned(made[i])) {
            pools.Despawn("Mixed", made[i]);
            (isA[i] ? freeA : freeB).insert(i);
            continue;
        }
        const bool useA = next(2) == 0;
        std::set<size_t>& free = useA ? freeA : freeB;
        SceneObject* got = pools.Spawn("Mixed", useA ? a : b, {});
        // With nothing free for this template the pool has to build a new object. Appending it
        // keeps made in creation order, which the comparison with the smallest index depends on.
        if (free.empty()) {
            made.push_back(got);
            isA.push_back(useA);
        } else {
            ASSERT_EQ(got, made[*free.begin()]) << "step " << step;
            free.erase(free.begin());
        }
    }
    EXPECT_EQ(pools.SpawnedCount("Mixed"), made.size() - freeA.size() - freeB.size());
}

TEST(Pools, GivingBackToAnotherPoolOrTwiceChangesNothing) {
    Engine e;
    engine::Templates::Get(e).Register("Prefabs/Test/C",
                                       [](Engine& en) -> SceneObject& { return en.CreateObject("c"); });
    Pools& pools = Pools::Get(e);
    pools.Create("One");
    pools.Create("Two");
    SceneObject* o = pools.Spawn("One", {"Prefabs/Test/C"}, {});
    // Neither the wrong pool nor an unknown one may take the object: it stays spawned and active.
    pools.Despawn("Two", o);
    pools.Despawn("Nowhere", o);
    EXPECT_TRUE(pools.IsSpawned(o));
    EXPECT_TRUE(o->activeSelf());
    pools.Despawn("One", o);
    pools.Despawn("One", o);
    EXPECT_FALSE(pools.IsSpawned(o));
    EXPECT_EQ(pools.Spawn("One", {"Prefabs/Test/C"}, {}), o);
    // Had the second Despawn entered o as free twice, this spawn would return o again while it is
    // already in use.
    EXPECT_NE(pools.Spawn("One", {"Prefabs/Test/C"}, {}), o);
}
