/*
 * Callbacks become "name.Callback" strings in one list that several recorders may share, so their
 * relative order can be compared as a whole.
 */
#pragma once
// A component that writes down every callback it receives, for lifecycle tests.
#include <string>
#include <vector>

#include "platform/core/engine.h"

struct Recorder : engine::Component {
    // Borrowed: it must outlive the engine, because teardown still writes to it.
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void Put(const char* what) { log->push_back(name + "." + what); }
    void Awake() override { Put("Awake"); }
    void OnEnable() override { Put("OnEnable"); }
    void Start() override { Put("Start"); }
    void FixedUpdate() override { Put("FixedUpdate"); }
    void Update() override { Put("Update"); }
    void LateUpdate() override { Put("LateUpdate"); }
    void OnDisable() override { Put("OnDisable"); }
    void OnDestroy() override { Put("OnDestroy"); }
};
