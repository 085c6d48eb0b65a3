#pragma once
// Settings keyed "Component.field" (e.g. "NetMonobehavior.uri"), loaded from a JSON object.
// A file may give only some keys; the others keep the defaults registered by the game.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Settings {
public:
    // Merges the keys of a JSON object file over the current values. On failure returns false
    // and sets `error` to one line naming the file and what is wrong; nothing changes.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(std::string_view text, std::string& error, std::string_view fileName = "settings");

    void SetDefault(const std::string& key, nlohmann::json value);  // only when absent
    void Set(const std::string& key, nlohmann::json value);
    bool Has(const std::string& key) const;

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    bool GetBool(const std::string& key, bool fallback = false) const;
    const nlohmann::json& All() const { return values_; }

    // The settings of the engine (made on first use); tests may replace the values freely.
    static Settings& Get(Engine& engine);

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
