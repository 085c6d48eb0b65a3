#include <gtest/gtest.h>

#include "data/singleton.h"
#include "platform/core/engine.h"

namespace {

class Hud : public data::Singleton<Hud> {};

class Sdk : public data::ZSDK_PersistentSingleton<Sdk> {
public:
    int calls = 0;
    void Ping() { ++calls; }
};

constexpr float kFrame = 1.0f / 60.0f;

TEST(Singleton, InstanceCreatesExactlyOneObjectWhenNoneExists) {
    engine::Engine e;
    const size_t before = e.ObjectCount();
    Hud& first = Hud::Instance();
    EXPECT_EQ(e.ObjectCount(), before + 1);
    EXPECT_EQ(first.object().name(), "Hud");
    EXPECT_EQ(&Hud::Instance(), &first);
    EXPECT_EQ(e.ObjectCount(), before + 1);
}

// The record is the engine's: a second engine alive beside the first has none of its own until
// asked, and each engine's instance answers for that engine whichever runs.
TEST(Singleton, EachEngineKeepsItsOwnRecord) {
    engine::Engine first;
    Sdk& firstSdk = Sdk::Instance(first);
    {
        engine::Engine second;
        EXPECT_EQ(Sdk::Recorded(second), nullptr);
        EXPECT_EQ(Sdk::Recorded(first), &firstSdk);
        Sdk& secondSdk = Sdk::Instance();  // the running engine: the newest
        EXPECT_EQ(&secondSdk.engine(), &second);
        EXPECT_NE(&secondSdk, &firstSdk);
        EXPECT_EQ(&Sdk::Instance(first), &firstSdk);
    }
    EXPECT_EQ(&Sdk::Instance(), &firstSdk);
}

TEST(Singleton, InstanceFindsAnExistingComponentBeforeCreating) {
    engine::Engine e;
    e.BeginBuild();  // not yet woken, so nothing is recorded
    Hud& placed = e.CreateObject("placed").AddComponent<Hud>();
    // Counted after the placing, so an unchanged count proves that Instance() found the component
    // and did not create another.
    const size_t before = e.ObjectCount();
    EXPECT_EQ(&Hud::Instance(), &placed);
    EXPECT_EQ(e.ObjectCount(), before);
    e.EndBuild();
}

TEST(Singleton, TheLastWokenComponentIsTheInstance) {
    engine::Engine e;
    e.BeginBuild();
    e.CreateObject("a").AddComponent<Hud>();
    Hud& b = e.CreateObject("b").AddComponent<Hud>();
    e.EndBuild();
    EXPECT_EQ(&Hud::Instance(), &b);
}

TEST(Singleton, ADestroyedScenesInstanceIsGoneAndTheNewScenesIsFound) {
    engine::Engine e;
    e.RegisterScene("one", [](engine::Engine& en) { en.CreateObject("hud1").AddComponent<Hud>(); });
    e.RegisterScene("two", [](engine::Engine& en) { en.CreateObject("hud2").AddComponent<Hud>(); });
    e.LoadScene("one");
    e.Tick(kFrame);
    EXPECT_EQ(Hud::Instance().object().name(), "hud1");
    e.LoadScene("two");
    e.Tick(kFrame);
    EXPECT_EQ(Hud::Instance().object().name(), "hud2");
    // A scene without one: the search creates a fresh one rather than answer the dead record.
    e.RegisterScene("three", [](engine::Engine&) {});
    e.LoadScene("three");
    e.Tick(kFrame);
    // Recorded() has to be checked first, because the Instance() call below creates a Hud and so
    // ends the empty state.
    EXPECT_EQ(Hud::Recorded(), nullptr);
    EXPECT_EQ(Hud::Instance().object().name(), "Hud");
}

TEST(PersistentSingleton, ASecondOneDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
    engine::Engine e;
    e.RegisterScene("first", [](engine::Engine& en) { en.CreateObject("sdk1").AddComponent<Sdk>(); });
    e.RegisterScene("second", [](engine::Engine& en) { en.CreateObject("sdk2").AddComponent<Sdk>(); });
    e.LoadScene("first");
    e.Tick(kFrame);
    Sdk& first = Sdk::Instance();
    e.LoadScene("second");
    e.Tick(kFrame);
    EXPECT_EQ(&Sdk::Instance(), &first);
    EXPECT_EQ(first.object().name(), "sdk1");
    // The whole duplicate object goes, not just its component, so even a search by name misses it.
    EXPECT_EQ(e.FindByName("sdk2"), nullptr);
    EXPECT_EQ(e.FindObjectsOfType<Sdk>().size(), 1u);
    Sdk::Instance().Ping();
    EXPECT_EQ(first.calls, 1);
}

TEST(PersistentSingleton, ACreatedInstanceSurvivesSceneLoads) {
    engine::Engine e;
    e.RegisterScene("empty", [](engine::Engine&) {});
    Sdk& created = Sdk::Instance();
    e.LoadScene("empty");
    e.Tick(kFrame);
    // Recorded() is used because Instance() could create a replacement and hide that the first one
    // was lost.
    EXPECT_EQ(Sdk::Recorded(), &created);
}

}  // namespace
