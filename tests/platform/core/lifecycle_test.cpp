/*
 * Drives a real Engine by hand and checks what game code relies on: callback order, handles, tag
 * search, scene loading, frame time, transforms, misuse reports and component lookup. The ordering
 * tests attach Recorder components that write entries such as "a.Update" into a shared vector,
 * clear it after setup, call Tick and compare what was added. Destroy and LoadScene only queue
 * their work, so a Tick must follow before the result shows. Tick lengths are chosen against the
 * 0.02 s fixed step: 0.02 runs one step, 0.005 runs none.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "recorder.h"

using engine::Engine;
using engine::SceneObject;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(Lifecycle, CallbacksRunInTheDocumentedOrder) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    SceneObject& o = e.CreateObject("a");
    o.AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    e.Tick(0.02f);  // exactly one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    o.SetActive(false);
    o.SetActive(true);
    // Destroy only queues the object, so the log below holds nothing of it yet. The zero-length
    // Tick that follows still reaches the flush and delivers OnDestroy.
    e.Destroy(&o);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    e.Tick(0.0f);
    EXPECT_EQ(log.back(), "a.OnDestroy");
}

// Each stage of the frame ends in a destroy flush, so what one stage destroys the next never
// meets: no callbacks of its own, no live handle.
TEST(Lifecycle, AnObjectDestroyedInAStageIsGoneBeforeTheNextOne) {
    // Logs like a Recorder and can also destroy another object from inside one hook. It has to be
    // created before its target, so that the target's own entry for that stage comes after the
    // destroy call.
    struct Destroyer : Recorder {
        using Recorder::Recorder;
        std::string in;  // the hook that destroys the target
        engine::ObjectRef target;
        // Logs before destroying, so the hook's own entry precedes whatever the destruction
        // causes. No hook matches until the test sets in.
        void Hit(const char* hook) {
            Put(hook);
            if (in == hook) engine().Destroy(target.get());
        }
        void FixedUpdate() override { Hit("FixedUpdate"); }
        void Update() override { Hit("Update"); }
        void LateUpdate() override { Hit("LateUpdate"); }
    };
    struct Case {
        const char* in;
        std::vector<std::string> frame;
    };
    // The target still gets the hook it was destroyed in. With in = "Update", d.Update queues t,
    // t.Update still runs, the flush adds t.OnDisable and t.OnDestroy, and only then comes
    // d.LateUpdate, with no t.LateUpdate after it.
    const Case cases[] = {
        {"FixedUpdate", {"d.FixedUpdate", "t.FixedUpdate", "t.OnDisable", "t.OnDestroy", "d.Update", "d.LateUpdate"}},
        {"Update",
         {"d.FixedUpdate", "t.FixedUpdate", "d.Update", "t.Update", "t.OnDisable", "t.OnDestroy", "d.LateUpdate"}},
        {"LateUpdate",
         {"d.FixedUpdate", "t.FixedUpdate", "d.Update", "t.Update", "d.LateUpdate", "t.LateUpdate", "t.OnDisable",
          "t.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> log;  // outlives the engine, which disables everything on exit
        Engine e;
        auto& destroyer = e.CreateObject("d").AddComponent<Destroyer>(&log, "d");
        SceneObject& target = e.CreateObject("t");
        target.AddComponent<Recorder>(&log, "t");
        destroyer.target = engine::ObjectRef(target);
        e.Tick(0.02f);  // Starts
        log.clear();
        // Set only after the first Tick, which uses up both Start callbacks, so the measured frame
        // holds just the entries listed in the case.
        destroyer.in = c.in;
        e.Tick(0.02f);  // exactly one fixed step
        EXPECT_EQ(log, c.frame);
        EXPECT_FALSE(destroyer.target);
    }
}

TEST(Lifecycle, BuildDefersWakeUntilTheTreeIsComplete) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    // Until EndBuild, components are attached without Awake or OnEnable. EndBuild then wakes the
    // parent completely before its child, rather than running both Awakes first.
    e.BeginBuild();
    SceneObject& parent = e.CreateObject("p");
    parent.AddComponent<Recorder>(&log, "p");
    SceneObject& child = e.CreateObject("c", &parent);
    child.AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(log.empty());
    e.EndBuild();
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationOnly) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    SceneObject& o = e.CreateObject("a");
    // Deactivating before the component is added is what holds Awake back. The first activation
    // then gives Awake and OnEnable, the second only OnEnable.
    o.SetActive(false);
    o.AddComponent<Recorder>(&log, "a");
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheSubtree) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    SceneObject& p = e.CreateObject("p");
    SceneObject& c = e.CreateObject("c", &p);
    c.AddComponent<Recorder>(&log, "c");
    log.clear();
    p.SetActive(false);
    // activeSelf is the object's own switch and stays true, while activeInHierarchy also depends
    // on the parent. The latter decides about callbacks, so the Tick adds no c.Update.
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    e.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    SceneObject& o = e.CreateObject("a");
    auto& r = o.AddComponent<Recorder>(&log, "a");
    // Start is not used up while the component is disabled; it comes in the first frame after
    // enabling. The two frames add up to 0.01 s, half a fixed step, so no FixedUpdate appears.
    r.SetEnabled(false);
    log.clear();
    e.Tick(0.005f);  // short frames: no fixed step yet
    EXPECT_TRUE(log.empty());
    r.SetEnabled(true);
    e.Tick(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(Handles, RefAnswersGoneAfterDestroyEvenWhenTheSlotIsReused) {
    Engine e;
    SceneObject& a = e.CreateObject("a");
    engine::ObjectRef ref(a);
    e.Destroy(&a);
    EXPECT_TRUE(ref);  // still there until the frame's safe point
    e.Tick(kFrame);
    EXPECT_FALSE(ref);
    SceneObject& b = e.CreateObject("b");
    // b takes the slot that a left, so both ids carry the same index. A handle that compared the
    // index alone would come alive again and point at b.
    EXPECT_EQ(b.id().index, ref.id().index);
    EXPECT_FALSE(ref);
}

// A handle asks the engine that made its object, not the running (newest) one: a second engine
// alive beside it changes nothing, its own slots with the same index answer for themselves, and a
// handle that outlives its engine answers gone.
TEST(Handles, RefResolvesThroughTheEngineThatMadeItWhileAnotherRuns) {
    Engine game;
    SceneObject& a = game.CreateObject("a");
    engine::ObjectRef ref(a);
    engine::ObjectRef outlived;
    {
        Engine workshop;
        ASSERT_EQ(&Engine::Current(), &workshop);
        SceneObject& other = workshop.CreateObject("other");
        // Without equal slot indices in the two engines the checks below would prove nothing, so
        // this is asserted first.
        ASSERT_EQ(other.id().index, a.id().index);
        EXPECT_EQ(ref.get(), &a);
        EXPECT_EQ(ref.engine(), &game);
        engine::ObjectRef otherRef(other);
        game.Destroy(&a);
        game.Tick(kFrame);
        EXPECT_FALSE(ref);
        EXPECT_EQ(otherRef.get(), &other);
        outlived = otherRef;
    }
    // Its engine gone (and its number free for the next), a handle answers gone.
    EXPECT_FALSE(outlived);
    EXPECT_EQ(outlived.engine(), nullptr);
    // A new engine with an object of its own may take over the number and slot that outlived
    // refers to, and the handle must still not match it.
    Engine later;
    later.CreateObject("again");
    EXPECT_FALSE(outlived);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine::ObjectRef().engine(), nullptr);
}

TEST(Find, TagsAreFoundAmongActiveObjectsInCreationOrder) {
    Engine e;
    SceneObject& a = e.CreateObject("a");
    SceneObject& b = e.CreateObject("b");
    SceneObject& c = e.CreateObject("c");
    for (SceneObject* o : {&a, &b, &c}) o->SetTag("Zombie");
    b.SetActive(false);
    auto found = e.FindObjectsWithTag("Zombie");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &a);
    EXPECT_EQ(found[1], &c);
    EXPECT_EQ(e.FindWithTag("Zombie"), &a);
    EXPECT_EQ(e.FindWithTag("Player"), nullptr);
}

TEST(Scenes, LoadTakesEffectNextFrameAndKeepsPersistentObjects) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    e.RegisterScene("One", [&](Engine& en) {
        en.CreateObject("one").AddComponent<Recorder>(&log, "one");
        SceneObject& keep = en.CreateObject("keep");
        keep.AddComponent<Recorder>(&log, "keep");
        en.DontDestroyOnLoad(keep);
    });
    e.RegisterScene("Two", [&](Engine& en) { en.CreateObject("two").AddComponent<Recorder>(&log, "two"); });
    // An unregistered name is refused at once with false. A known one returns true but only queues
    // the load, so activeScene changes in the next Tick.
    EXPECT_FALSE(e.LoadScene("Nowhere"));
    ASSERT_TRUE(e.LoadScene("One"));
    EXPECT_EQ(e.activeScene(), "");
    e.Tick(kFrame);
    EXPECT_EQ(e.activeScene(), "One");
    e.LoadScene("Two");
    log.clear();
    e.Tick(kFrame);
    EXPECT_EQ(e.activeScene(), "Two");
    EXPECT_EQ(e.FindByName("one"), nullptr);
    EXPECT_NE(e.FindByName("keep"), nullptr);
    // The old scene is torn down before the new one is built. keep was marked persistent, so no
    // callback of its own comes between these entries.
    EXPECT_EQ(log[0], "one.OnDisable");
    EXPECT_EQ(log[1], "one.OnDestroy");
    EXPECT_EQ(log[2], "two.Awake");
}

TEST(Time, FrameTimeIsClampedAndScaledAndFixedStepsStopAtScaleZero) {
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    e.CreateObject("a").AddComponent<Recorder>(&log, "a");
    // The 0.5 s frame is cut to 0.1 s, and 0.1 / 0.02 gives the five fixed steps expected below.
    // Unclamped it would be 25.
    e.Tick(0.5f);
    EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime, 0.1f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 5);
    e.SetTimeScale(0.0f);
    log.clear();
    for (int i = 0; i < 30; ++i) e.Tick(kFrame);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), 30);
    EXPECT_FLOAT_EQ(e.time().deltaTime, 0.0f);
}

TEST(Transform, ChildFollowsParentAndEulerRoundTrips) {
    Engine e;
    SceneObject& p = e.CreateObject("p");
    SceneObject& c = e.CreateObject("c", &p);
    c.SetLocalPosition({0, 0, 1});
    p.SetPosition({1, 2, 3});
    p.SetEulerAngles({0, 90, 0});
    // The parent's rotation turns the child's offset (0, 0, 1) into (1, 0, 0), and adding the
    // parent's position (1, 2, 3) gives (2, 2, 3).
    glm::vec3 w = c.position();
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);  // +z turned 90 degrees about y points along +x
    EXPECT_NEAR(w.z, 3.0f, 1e-5f);
    glm::vec3 angles = engine::QuatToEuler(engine::EulerToQuat({30, 200, 10}));
    EXPECT_NEAR(angles.x, 30.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 200.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 10.0f, 1e-3f);
    // Passing true keeps the world position: x stays 2, although the local x under the old parent
    // was 0.
    c.SetParent(nullptr, true);
    EXPECT_NEAR(c.position().x, 2.0f, 1e-5f);
}

TEST(Transform, EulerAnglesTurnAboutYThenXThenZ) {
    const glm::vec3 cases[] = {{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 200, 10}, {-45, 12.5f, 300}};
    for (const glm::vec3& d : cases) {
        const glm::vec3 r = glm::radians(d);
        // A quaternion product applies its rightmost factor to a vector first. About fixed axes
        // this turns z, x, y; about the object's own axes, which turn with it, the same product
        // reads y, x, z.
        const glm::quat want = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
        const glm::quat got = engine::EulerToQuat(d);
        // q and -q describe the same rotation, so a dot product near 1 or -1 counts as a match.
        EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-6f) << d.x << " " << d.y << " " << d.z;
        EXPECT_NEAR(glm::length(got), 1.0f, 1e-6f);
    }
}

TEST(Find, TheTagIndexFollowsRetaggingDeactivationAndDestruction) {
    Engine e;
    SceneObject& a = e.CreateObject("a");
    SceneObject& b = e.CreateObject("b");
    SceneObject& c = e.CreateObject("c");
    SceneObject& d = e.CreateObject("d");
    c.SetTag("Zombie");
    a.SetTag("Zombie");  // tagged after a younger one: still found first
    d.SetTag("Zombie");
    b.SetTag("Zombie");
    EXPECT_EQ(e.FindObjectsWithTag("Zombie"), (std::vector<SceneObject*>{&a, &b, &c, &d}));
    // Three ways to drop out of the result: b changes its tag, c goes inactive and d is queued for
    // destruction, which leaves only a.
    b.SetTag("Player");
    c.SetActive(false);
    e.Destroy(&d);
    EXPECT_EQ(e.FindObjectsWithTag("Zombie"), (std::vector<SceneObject*>{&a}));  // d is queued already
    e.Tick(1.0f / 60.0f);
    EXPECT_EQ(e.FindWithTag("Player"), &b);
    c.SetActive(true);
    EXPECT_EQ(e.FindObjectsWithTag("Zombie"), (std::vector<SceneObject*>{&a, &c}));
    // By now a and c are Zombies, b is a Player and d is destroyed, so nothing has this tag. A new
    // object starts with it, which is why f is found.
    EXPECT_EQ(e.FindWithTag("Untagged"), nullptr);
    SceneObject& f = e.CreateObject("f");
    EXPECT_EQ(e.FindWithTag("Untagged"), &f);
}

TEST(Misuse, DereferencingAGoneHandleOrDestroyingAGoneObjectIsReported) {
    // The setting reaches beyond this test, so it is saved here and put back below. It has to be
    // off meanwhile, or the first misuse would end the program.
    const bool fatal = engine::MisuseIsFatal();
    engine::SetMisuseFatal(false);
    engine::LogCapture capture;
    {
        Engine e;
        SceneObject& o = e.CreateObject("o");
        engine::ObjectRef ref(o);
        SceneObject* raw = &o;
        e.DestroyImmediate(&o);
        EXPECT_EQ(ref.operator->(), nullptr);
        e.Destroy(raw);
    }
    engine::SetMisuseFatal(fatal);
    EXPECT_TRUE(capture.Contains("engine misuse: a handle to a gone object was dereferenced"));
    EXPECT_TRUE(capture.Contains("engine misuse: Destroy of an object that is gone"));
}

TEST(MisuseDeathTest, StopsTheProgramInDebugBuilds) {
    if (!engine::MisuseIsFatal()) GTEST_SKIP() << "a release build only logs it";
    // EXPECT_DEATH runs the block in a child process and matches the text against the child's
    // stderr, so the test program itself goes on.
    EXPECT_DEATH(
        {
            Engine e;
            SceneObject& o = e.CreateObject("o");
            engine::ObjectRef ref(o);
            e.DestroyImmediate(&o);
            (void)ref->name();
        },
        "engine misuse");
}

namespace {
// Not a Component, so getting here from a component pointer takes a cast across to a separate
// base.
struct Hearing {
    virtual ~Hearing() = default;
    virtual int ear() const = 0;
};
struct Base : engine::Component {};
struct Derived : Base {};
struct Listener : engine::Component, Hearing {
    int ear() const override { return 7; }
};
struct Other : engine::Component {};
}  // namespace

// What GetComponent remembers of a class must answer as dynamic_cast does: the first component
// that is a T, derived classes included, across to interfaces, asked again and again.
TEST(Components, GetComponentFindsTheFirstThatIsATAskedAnyNumberOfTimes) {
    Engine e;
    SceneObject& a = e.CreateObject("a");
    a.AddComponent<Other>();
    Derived& derived = a.AddComponent<Derived>();
    Base& base = a.AddComponent<Base>();
    Listener& listener = a.AddComponent<Listener>();
    SceneObject& b = e.CreateObject("b");
    Base& onlyBase = b.AddComponent<Base>();
    // Later rounds repeat questions that were already answered. Asking a and b in turn also shows
    // that an answer for one object is not given for the other: Derived is found on a but is null
    // on b.
    for (int round = 0; round < 3; ++round) {
        // derived was added before base and is itself a Base, so it wins over the exact class.
        EXPECT_EQ(a.GetComponent<Base>(), &derived);
        EXPECT_EQ(a.GetComponent<Derived>(), &derived);
        EXPECT_EQ(b.GetComponent<Derived>(), nullptr);
        EXPECT_EQ(b.GetComponent<Base>(), &onlyBase);
        EXPECT_EQ(a.GetComponents<Base>(), (std::vector<Base*>{&derived, &base}));
        Hearing* h = a.GetComponent<Hearing>();
        ASSERT_EQ(h, static_cast<Hearing*>(&listener));
        EXPECT_EQ(h->ear(), 7);
        EXPECT_EQ(b.GetComponent<Hearing>(), nullptr);
        EXPECT_EQ(a.GetComponent<Listener>(), &listener);
    }
}

// One frame as a component and a system see it, with a scene to load, work from another thread
// and a routine waiting: the order docs/architecture.md gives under "Frame order".
TEST(FrameOrder, AFrameRunsItsStagesInTheDocumentedOrder) {
    struct Hooks : engine::System {
        std::vector<std::string>* log;
        explicit Hooks(std::vector<std::string>* l) : log(l) {}
        void BeginFrame(Engine&) override { log->push_back("system.BeginFrame"); }
        void FixedStep(Engine&, float) override { log->push_back("system.FixedStep"); }
        void AfterUpdate(Engine&, float) override { log->push_back("system.AfterUpdate"); }
        void AfterLateUpdate(Engine&, float, float) override { log->push_back("system.AfterLateUpdate"); }
        void Render(Engine&) override { log->push_back("system.Render"); }
        void SceneUnloading(Engine&) override { log->push_back("system.SceneUnloading"); }
        void SceneLoaded(Engine&) override { log->push_back("system.SceneLoaded"); }
    };
    struct Waiting : Recorder {
        using Recorder::Recorder;
        // Never finishes by itself. The first stretch runs inside StartRoutine up to co_await,
        // before the log is cleared, so the measured frame adds exactly one entry.
        engine::Routine EveryFrame() {
            for (;;) {
                co_await engine::NextFrame{};
                Put("routine");
            }
        }
    };
    std::vector<std::string> log;  // outlives the engine, which disables everything on exit
    Engine e;
    e.AddSystem<Hooks>(&log);
    SceneObject& kept = e.CreateObject("a");
    e.DontDestroyOnLoad(kept);
    auto& a = kept.AddComponent<Waiting>(&log, "a");
    e.RegisterScene("next", [&log](Engine& en) { en.CreateObject("b").AddComponent<Recorder>(&log, "b"); });
    // Uses up a.Start in an earlier frame, so b.Start is the only Start in the measured one.
    e.Tick(0.02f);
    a.StartRoutine(a.EveryFrame());
    e.mainThread().Post([&log] { log.push_back("queued work"); });
    ASSERT_TRUE(e.LoadScene("next"));
    log.clear();
    e.Tick(0.02f);  // exactly one fixed step
    // b is created by the load in this very frame and takes part in it from Start onwards. In the
    // update stages the components go first, a before b, and the system hook follows.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "system.BeginFrame", "queued work",                                      // 1, 2
                       "system.SceneUnloading", "b.Awake", "b.OnEnable", "system.SceneLoaded",  // 3
                       "b.Start", "a.FixedUpdate", "b.FixedUpdate", "system.FixedStep",         // 4
                       "a.Update", "b.Update", "system.AfterUpdate",                            // 5
                       "a.routine",                                                             // 6
                       "a.LateUpdate", "b.LateUpdate", "system.AfterLateUpdate",                // 7
                       "system.Render",                                                         // 8
                   }));
}
