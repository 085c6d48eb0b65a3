#pragma once
// Each telemetry record lists its public fields once, in declaration order:
//
//   static constexpr auto Fields() {
//       return std::tuple_cat(CSMessage::BaseFields(), std::tuple{Field{"level", &CSLevelLog::level}});
//   }
//
// That one table drives the wire writer, the wire reader, the queue file and DictionaryUtils, so a
// new field is added in one place. Reading converts values the way a loosely typed server expects
// (any number to any numeric type, text to number or bool) and throws DecodeError for a value of
// the wrong shape.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace telemetry {

template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class C, class M>
Field(const char*, M C::*) -> Field<C, M>;

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
concept Record = requires {
    std::remove_cvref_t<T>::Fields();
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

// Calls f(name, member) for every field of the record, in declaration order.
template <class T, class F>
void ForEachField(T& obj, F&& f) {
    std::apply([&](const auto&... field) { (f(field.name, obj.*(field.member)), ...); },
               std::remove_const_t<T>::Fields());
}

// ---- Conversions of one value -------------------------------------------------------------

// The text of a value for error lines, cut short so a huge message cannot flood the log.
std::string Shown(const nlohmann::json& value);
[[noreturn]] void Fail(const nlohmann::json& value, const char* wanted);

bool ToBool(const nlohmann::json& value);
double ToDouble(const nlohmann::json& value);
std::string ToText(const nlohmann::json& value);  // null gives ""
// Integers of every width go through these two, then a range check.
std::int64_t ToInt64(const nlohmann::json& value, double lowest, double upperExclusive);
std::uint64_t ToUInt64(const nlohmann::json& value, double upperExclusive);

template <class I>
I ToInteger(const nlohmann::json& value) {
    using Limits = std::numeric_limits<I>;
    const double upper = std::ldexp(1.0, Limits::digits);
    if constexpr (Limits::is_signed) {
        const std::int64_t v = ToInt64(value, -upper, upper);
        if (!std::in_range<I>(v)) Fail(value, "a number in range");
        return static_cast<I>(v);
    } else {
        const std::uint64_t v = ToUInt64(value, upper);
        if (!std::in_range<I>(v)) Fail(value, "a number in range");
        return static_cast<I>(v);
    }
}

template <class T>
void ReadFields(T& obj, const nlohmann::json& dictionary);
template <class T>
nlohmann::json WriteFields(const T& obj);

template <class M>
void ReadValue(M& target, const nlohmann::json& value) {
    if constexpr (std::is_same_v<M, bool>) {
        target = ToBool(value);
    } else if constexpr (std::is_integral_v<M>) {
        target = ToInteger<M>(value);
    } else if constexpr (std::is_floating_point_v<M>) {
        // Beyond the field's range the value would be kept as infinity, which JSON cannot carry:
        // written out it becomes null and no longer reads back.
        const double d = ToDouble(value);
        if (std::abs(d) > static_cast<double>(std::numeric_limits<M>::max())) Fail(value, "a number in range");
        target = static_cast<M>(d);
    } else if constexpr (std::is_same_v<M, std::string>) {
        target = ToText(value);
    } else if constexpr (std::is_same_v<M, nlohmann::json>) {
        // A map from string to any value, kept as it came.
        if (!value.is_object()) Fail(value, "an object");
        target = value;
    } else if constexpr (IsOptional<M>::value) {
        if (value.is_null()) {
            target.reset();
        } else {
            typename M::value_type inner{};
            ReadValue(inner, value);
            target = std::move(inner);
        }
    } else if constexpr (IsVector<M>::value) {
        if (!value.is_array()) Fail(value, "an array");
        M list;
        for (const nlohmann::json& item : value) {
            typename M::value_type element{};
            ReadValue(element, item);
            list.push_back(std::move(element));
        }
        target = std::move(list);
    } else if constexpr (IsStringMap<M>::value) {
        if (!value.is_object()) Fail(value, "an object");
        M map;
        for (const auto& [key, item] : value.items()) ReadValue(map[key], item);
        target = std::move(map);
    } else {
        static_assert(Record<M>, "a telemetry field must be a number, bool, text, list, map or record");
        M fresh{};
        ReadFields(fresh, value);
        target = std::move(fresh);
    }
}

template <class M>
nlohmann::json WriteValue(const M& value) {
    if constexpr (IsOptional<M>::value) {
        return value ? WriteValue(*value) : nlohmann::json(nullptr);
    } else if constexpr (IsVector<M>::value) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& item : value) list.push_back(WriteValue(item));
        return list;
    } else if constexpr (IsStringMap<M>::value) {
        nlohmann::json map = nlohmann::json::object();
        for (const auto& [key, item] : value) map[key] = WriteValue(item);
        return map;
    } else if constexpr (Record<M>) {
        return WriteFields(value);
    } else {
        return nlohmann::json(value);
    }
}

// Fills the fields named in `dictionary` (an object); others keep their values, and members
// that name no field are ignored.
template <class T>
void ReadFields(T& obj, const nlohmann::json& dictionary) {
    if (!dictionary.is_object()) Fail(dictionary, "an object");
    ForEachField(obj, [&](const char* name, auto& member) {
        auto it = dictionary.find(name);
        if (it == dictionary.end()) return;
        try {
            ReadValue(member, *it);
        } catch (const DecodeError& e) {
            throw DecodeError(std::string(name) + ": " + e.what());
        }
    });
}

template <class T>
nlohmann::json WriteFields(const T& obj) {
    nlohmann::json out = nlohmann::json::object();
    ForEachField(obj, [&](const char* name, const auto& member) { out[name] = WriteValue(member); });
    return out;
}

}  // namespace telemetry
