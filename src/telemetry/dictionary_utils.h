#pragma once
// Maps between a record and a map from field name to any value (a JSON object).
#include <nlohmann/json.hpp>

#include "telemetry/fields.h"

namespace telemetry {

struct DictionaryUtils {
    // Writes every entry of `dictionary` whose key names a public field of `ret` into that field,
    // converted to its type; other keys are ignored. Throws telemetry::DecodeError for a value of
    // the wrong shape, with `ret` possibly half filled.
    template <class T>
    static T& Decode(T& ret, const nlohmann::json& dictionary) {
        telemetry::ReadFields(ret, dictionary);
        return ret;
    }

    // One entry per public field; nested records become maps, absent values null.
    template <class T>
    static nlohmann::json encode(const T& obj) {
        return telemetry::WriteFields(obj);
    }
};

}  // namespace telemetry
