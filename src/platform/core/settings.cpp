/*
 * Holds settings as one flat JSON object and hands them out as string, int, float or bool.
 * LoadFile passes the text to LoadText, which checks the whole document before merging anything,
 * so a failed load leaves the earlier values alone. Getters look the key up on each call and
 * return the caller's fallback when it is absent. Loaded values replace what is there while
 * SetDefault yields to it, so the two may run in either order.
 */
#include "platform/core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/bounded_json.h"
#include "platform/core/safe_file.h"

#include "platform/core/engine.h"

namespace engine {

bool Settings::LoadFile(const std::string& path, std::string& error) {
    // A settings file is a handful of keys; past this it is a mistake (or an endless device).
    constexpr std::size_t kMaxBytes = 1u << 20;
    std::string text;
    std::string why;
    const FileRead read = ReadBoundedFile(path, kMaxBytes, text, why);
    if (read == FileRead::Missing) {
        error = path + ": cannot be read";
        return false;
    }
    if (read == FileRead::Failed) {
        error = path + ": " + why;
        return false;
    }
    return LoadText(text, error, path);
}

bool Settings::LoadText(std::string_view text, std::string& error, std::string_view fileName) {
    bool tooDeep = false;
    nlohmann::json doc = ParseBoundedJson(text, kMaxJsonDepth, &tooDeep);
    if (doc.is_discarded()) {
        error = std::string(fileName) + (tooDeep ? ": nested too deeply" : ": not valid JSON");
        return false;
    }
    if (!doc.is_object()) {
        error = std::string(fileName) + ": must be a JSON object of \"Component.field\" keys";
        return false;
    }
    // A separate pass before the merge: a bad value under the last key must not leave the earlier
    // keys already applied.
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

void Settings::Set(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
}

bool Settings::Has(const std::string& key) const {
    return values_.contains(key);
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    // Non-string values come back as their JSON text: 5 gives "5" and true gives "true".
    return it->dump();
}

int Settings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    // A bool is not a number to the JSON library, so true gives the fallback here, although
    // GetBool does accept numbers.
    if (it == values_.end() || !it->is_number()) return fallback;
    if (it->is_number_float()) {
        // A fraction or a huge number in a settings file must not become undefined behaviour.
        const double d = it->get<double>();
        if (!std::isfinite(d)) return fallback;
        return static_cast<int>(std::clamp(std::trunc(d), static_cast<double>(std::numeric_limits<int>::min()),
                                           static_cast<double>(std::numeric_limits<int>::max())));
    }
    // Capped while still unsigned: read as int64 first, a value above the int64 maximum would turn
    // negative and clamp to the wrong end.
    if (it->is_number_unsigned())
        return static_cast<int>(std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<int>::max()));
    return static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

float Settings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    const double d = it->get<double>();
    // Unlike in GetInt, an oversized value is not clamped: 1e300 gives the fallback.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(d);
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // A nonzero number counts as true, so 0.5 does too; a string such as "true" gives the
    // fallback.
    if (it->is_number()) return it->get<double>() != 0.0;
    return fallback;
}

Settings& Settings::Get(Engine& engine) {
    return engine.State<Settings>();
}

}  // namespace engine
