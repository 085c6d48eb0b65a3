#pragma once
// Several writes to the saves and the preferences that land together or not at all
// (Database::Apply). A batch is a plain list of writes; nothing touches the file until applied.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WriteBatch {
public:
    enum class Kind { StoreSave, DeleteSave, SetPrefInt, SetPrefString, DeletePref };
    struct Write {
        Kind kind;
        std::string key;
        std::string text;  // the save's JSON text or the preference string
        std::int64_t number = 0;
    };

    WriteBatch& Store(const std::string& key, const nlohmann::json& value);
    WriteBatch& DeleteSave(const std::string& key);
    WriteBatch& SetInt(const std::string& key, int value);
    WriteBatch& SetString(const std::string& key, const std::string& value);
    WriteBatch& DeletePref(const std::string& key);
    // The writes of `later` after these (a later write of a key wins, as applied in order).
    WriteBatch& Append(const WriteBatch& later);

    const std::vector<Write>& Writes() const { return writes_; }
    bool Empty() const { return writes_.empty(); }
    // A value that could not be turned into text (invalid UTF-8) spoils the whole batch.
    const std::string& Error() const { return error_; }

private:
    std::vector<Write> writes_;
    std::string error_;
};

}  // namespace engine
