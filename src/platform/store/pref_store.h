#pragma once
// Key-value preferences of integers and strings (player identity, ad switches, remote
// configuration). Reads never fail loudly to the caller: a missing key, a value of the other
// type or a store error gives the fallback, and errors are logged.
#include "platform/store/database.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class PrefStore {
public:
    explicit PrefStore(Database& database) : database_(database) {}

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    // Each write is its own transaction; failures are logged as well as returned.
    Status SetInt(const std::string& key, int value);
    Status SetString(const std::string& key, const std::string& value);
    Status DeleteKey(const std::string& key);

    // Every key present with its integer or string value, for diagnostics and the driver.
    nlohmann::json Entries() const;

private:
    Status Logged(Status status, const std::string& key);

    Database& database_;
};

}  // namespace engine
