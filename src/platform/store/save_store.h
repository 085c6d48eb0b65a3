#pragma once
// The keyed save facility: whole JSON records under text keys ("key_user_data"). Every load
// parses a new copy, so callers never share state through the store. Failures come back as a
// Status with a description; logging them is the caller's business.
#include "platform/store/database.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

struct LoadResult {
    Status status;
    nlohmann::json value;  // null unless status.ok
    std::string text;      // the stored text whenever a row was found, even one that does not parse
    bool found = false;    // a row is stored under the key
};

class SaveStore {
public:
    explicit SaveStore(Database& database) : database_(database) {}

    Status Store(const std::string& key, const nlohmann::json& value);
    // A missing key is a failure too ("nothing stored under ...").
    LoadResult Load(const std::string& key) const;
    // False when the key is absent or the store cannot be read (logged).
    bool Exists(const std::string& key) const;
    Status Delete(const std::string& key);
    // Keys present, in byte order.
    std::vector<std::string> Keys() const;

private:
    Database& database_;
};

}  // namespace engine
