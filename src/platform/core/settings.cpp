#include "platform/core/settings.h"

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"

namespace engine {

bool Settings::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return LoadText(buf.str(), error, path);
}

bool Settings::LoadText(std::string_view text, std::string& error, std::string_view fileName) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = std::string(fileName) + ": not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = std::string(fileName) + ": must be a JSON object of \"Component.field\" keys";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_object() || it.value().is_array() || it.value().is_null()) {
            error = std::string(fileName) + ": key \"" + it.key() + "\" must hold a string, number or bool";
            return false;
        }
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) values_[it.key()] = it.value();
    return true;
}

void Settings::SetDefault(const std::string& key, nlohmann::json value) {
    if (!values_.contains(key)) values_[key] = std::move(value);
}

void Settings::Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

bool Settings::Has(const std::string& key) const { return values_.contains(key); }

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<int>();
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    return fallback;
}

Settings& Settings::Get() { return Get(Engine::Current()); }

Settings& Settings::Get(Engine& engine) { return engine.State<Settings>(); }

}  // namespace engine
