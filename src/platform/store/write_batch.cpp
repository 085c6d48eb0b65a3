/*
 * Collects writes in call order as plain records, each method returning the batch so calls can be
 * chained. Save values become text at once, so later changes to the caller's JSON do not reach the
 * batch.
 */
#include "platform/store/write_batch.h"

namespace engine {

WriteBatch& WriteBatch::Store(const std::string& key, const nlohmann::json& value) {
    try {
        writes_.push_back({Kind::StoreSave, key, value.dump(), 0});
    } catch (const nlohmann::json::exception& e) {
        // The first error is kept and the failed write is not added; dump throws before push_back
        // runs.
        if (error_.empty()) error_ = "cannot encode the value of '" + key + "': " + e.what();
    }
    return *this;
}

WriteBatch& WriteBatch::DeleteSave(const std::string& key) {
    writes_.push_back({Kind::DeleteSave, key, {}, 0});
    return *this;
}

WriteBatch& WriteBatch::SetInt(const std::string& key, int value) {
    writes_.push_back({Kind::SetPrefInt, key, {}, value});
    return *this;
}

WriteBatch& WriteBatch::SetString(const std::string& key, const std::string& value) {
    writes_.push_back({Kind::SetPrefString, key, value, 0});
    return *this;
}

WriteBatch& WriteBatch::DeletePref(const std::string& key) {
    writes_.push_back({Kind::DeletePref, key, {}, 0});
    return *this;
}

// An error in either batch carries over, this one's first.
WriteBatch& WriteBatch::Append(const WriteBatch& later) {
    writes_.insert(writes_.end(), later.writes_.begin(), later.writes_.end());
    if (error_.empty()) error_ = later.error_;
    return *this;
}

}  // namespace engine
