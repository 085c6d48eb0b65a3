/*
 * Gives each test a new engine and an empty log. The builders place an object, attach the log
 * writer and then the collider; Steps advances the engine, and Count then looks up exact lines in
 * what the callbacks wrote.
 */
#pragma once
// Small scenes for the physics tests: objects with one collider, and a component that writes
// down the contacts it is told about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

// A line reads "<own name> <what> <other name>", so a contact between two logged objects leaves
// two mirrored lines. Names must differ within a test for the lines to tell objects apart.
struct ContactLog : engine::Component {
    std::vector<std::string>* log;
    explicit ContactLog(std::vector<std::string>* l) : log(l) {}
    void Put(const char* what, const engine::SceneObject& other) {
        log->push_back(object().name() + " " + what + " " + other.name());
    }
    void OnTriggerEnter(engine::Collider& o) override { Put("enter", o.object()); }
    void OnTriggerStay(engine::Collider& o) override { Put("stay", o.object()); }
    void OnTriggerExit(engine::Collider& o) override { Put("exit", o.object()); }
    // Solid contacts are written down at their start only; their staying or ending leaves no line.
    void OnCollisionEnter(const engine::Collision& c) override { Put("collide", c.object()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::Engine e;
    std::vector<std::string> log;

    engine::SceneObject& Object(const char* name, glm::vec3 pos) {
        engine::SceneObject& o = e.CreateObject(name);
        o.SetPosition(pos);
        o.AddComponent<ContactLog>(&log);
        return o;
    }
    // Centred on pos: 0.9 up and down, with the capsule's straight segment covering the middle 0.5
    // each way. It has no Rigidbody unless a test adds one.
    engine::SceneObject& Zombie(const char* name, glm::vec3 pos, bool trigger = false) {
        engine::SceneObject& o = Object(name, pos);
        o.SetTag("Zombie");
        auto& c = o.AddComponent<engine::CapsuleCollider>();
        c.radius = 0.4f;
        c.height = 1.8f;
        c.isTrigger = trigger;
        return o;
    }
    // A trigger sphere on a gravity-free body, like the gunner's bullets.
    engine::SceneObject& Bullet(const char* name, glm::vec3 pos, glm::vec3 velocity, float radius = 0.1f) {
        engine::SceneObject& o = Object(name, pos);
        auto& c = o.AddComponent<engine::SphereCollider>();
        c.radius = radius;
        c.isTrigger = true;
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        rb.velocity = velocity;
        return o;
    }
    // size holds full edge lengths, so a depth of 1 reaches 0.5 either side of pos.
    engine::SceneObject& Box(const char* name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        engine::SceneObject& o = Object(name, pos);
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // At 0.02 s a speed of 75 covers 1.5 units per step; distances in the tests are worked out
    // from this.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Tick(0.02f);
    }
    // Compares whole lines, so "bullet1 ..." is not found inside a longer name.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    engine::PhysicsWorld& world() { return engine::PhysicsWorld::Get(e); }
};
