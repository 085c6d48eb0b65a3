#pragma once
// Parts of the program's state that tools read (the automation driver's `state`). Each facility
// or game subsystem registers a reporter under its key ("store", "prefs", "player", ...).
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Engine;

class StateReport {
public:
    using Reporter = std::function<nlohmann::json()>;
    static StateReport& Get(Engine& engine);

    // A reporter answering null leaves its key out.
    void Register(std::string key, Reporter reporter);
    void Unregister(const std::string& key);
    void Collect(nlohmann::json& out) const;
    // One reporter's answer; null when none is registered under `key`.
    nlohmann::json Read(const std::string& key) const;

private:
    std::map<std::string, Reporter> reporters_;
};

}  // namespace engine
