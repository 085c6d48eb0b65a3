/*
 * Gives support weapon tests a scene they can fill by hand. SetUp creates the pools, registers the
 * templates and wires one HUD object that carries the fake HUD, the sound component and the audio
 * source. A test then adds ground and zombies, starts a weapon and moves time on with Run. Results
 * are read from zombie hit points, from Out and from source_.
 */
#pragma once
// A small battle for the support weapons: an engine, the "Bullets" and "FxPool" pools, the
// support templates, a ground, zombies placed by hand, and a HUD stand-in whose sound player
// records what it was asked to play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_hud.h"
#include "battle/in_game_sound.h"
#include "battle/zombie_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/pool/pools.h"
#include "scenes/level_support.h"

// Display calls are dropped and nothing is remembered: GetAttacked stays false even after
// SetAttacked(true). Only soundManager hands back something real.
class FakeHud : public engine::Component, public battle::BattleHud {
public:
    // Not owned; SetUp points it at the sound component on the same object, and it is null before
    // that.
    battle::InGameSound* sound = nullptr;

    void ChangeHpValue(float) override {}
    void ChangeTextHp(int) override {}
    void ChangeTextLevel(int) override {}
    void ChangeWaveProgress(float) override {}
    void ChangeTextStage(int) override {}
    void ChangeSpriteHp(const std::string&) override {}
    void ShowEndGamePanel() override {}
    void ShowLv2Tutorial() override {}
    void ShowLv3Tutorial() override {}
    void SetAttacked(bool) override {}
    bool GetAttacked() const override { return false; }
    void spawnTouchFx(const glm::vec3&) override {}
    battle::InGameSound* soundManager() override { return sound; }
};

class SupportTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Pools::Get(e_).Create("Bullets");
        engine::Pools::Get(e_).Create("FxPool");
        scenes::RegisterSupportTemplates(e_);

        engine::SceneObject& hudObject = e_.CreateObject("Hud");
        FakeHud& hud = hudObject.AddComponent<FakeHud>();
        auto& sound = hudObject.AddComponent<battle::InGameSound>();
        source_ = &hudObject.AddComponent<engine::AudioSource>();
        sound.manager.Reset(source_);
        // The clip is built in memory with nonzero samples, so no sound file is needed.
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "explode";
        clip->samples.assign(44100, 1000);
        sound.explode = clip;
        hud.sound = &sound;
    }

    // The box is 1 high and centred at y = -0.5, which puts its top at y = 0. It reaches 100 units
    // from the origin along x and z.
    engine::SceneObject& Ground() {
        engine::SceneObject& g = e_.CreateObject("Ground");
        g.SetTag("Ground");
        g.SetPosition({0.0f, -0.5f, 0.0f});
        g.AddComponent<engine::BoxCollider>().size = {200.0f, 1.0f, 200.0f};
        return g;
    }

    // Hit points are written straight after the component is added, so a test picks them without
    // any upgrade data.
    battle::ZombieController& Zombie(const glm::vec3& at, float hp = 100.0f) {
        engine::SceneObject& z = e_.CreateObject("Zombie");
        z.SetTag("Zombie");
        z.SetPosition(at);
        auto& c = z.AddComponent<battle::ZombieController>();
        c.hp = hp;
        return c;
    }

    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) e_.Tick(kFrame);
    }

    // Takes a pool name, not a tag: shells and rockets share "Bullets" and are counted together.
    size_t Out(std::string_view pool) { return engine::Pools::Get(e_).SpawnedCount(pool); }

    engine::Engine e_{7};
    engine::AudioSource* source_ = nullptr;
};
