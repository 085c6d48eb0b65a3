/*
 * Turns the page's JSON text into typed maps of preferences and saves. The text must be an object
 * without an "error" entry; after that, single records of the wrong kind are dropped without
 * failing the whole.
 */
#include "platform/store/store_snapshot.h"

#include <cstdint>

#include "platform/core/bounded_json.h"

namespace engine {

bool ReadStoreSnapshot(std::string_view text, StoreSnapshot& out, std::string& error) {
    // Cleared first, so a failed read leaves no records from an earlier one.
    out = {};
    const nlohmann::json snapshot = ParseBoundedJson(text);
    if (!snapshot.is_object()) {
        error = "the page's store gave nothing";
        return false;
    }
    if (auto why = snapshot.find("error"); why != snapshot.end()) {
        error = why->is_string() ? why->get<std::string>() : "the page's store failed";
        return false;
    }
    if (auto prefs = snapshot.find("prefs"); prefs != snapshot.end() && prefs->is_object()) {
        for (const auto& [key, value] : prefs->items()) {
            // An integer past 64 signed bits is no preference this game wrote.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) continue;
            // True for signed and unsigned integers alike, which is why the range test comes
            // first; 1.5 and true match neither branch and are skipped.
            if (value.is_number_integer())
                out.prefs[key] = value.get<std::int64_t>();
            else if (value.is_string())
                out.prefs[key] = value.get<std::string>();
        }
    }
    if (auto saves = snapshot.find("saves"); saves != snapshot.end() && saves->is_object())
        for (const auto& [key, value] : saves->items())
            if (value.is_string()) out.saves[key] = value.get<std::string>();
    return true;
}

}  // namespace engine
