#pragma once
// Parts of the program's state that tools read (the automation driver's `state`). Each facility
// or game subsystem registers a reporter under its key ("store", "prefs", "player", ...).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class StateReport {
public:
    using Reporter = std::function<nlohmann::json()>;
    // A reporter answering null leaves its key out.
    static void Register(std::string key, Reporter reporter);
    static void Unregister(const std::string& key);
    static void Collect(nlohmann::json& out);
    // One reporter's answer; null when none is registered under `key`.
    static nlohmann::json Get(const std::string& key);
};

}  // namespace engine
