#pragma once
// The outcome of decoding outside input: a value, or one line saying what was wrong with it.
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class Decoded {
public:
    static Decoded Ok(T value) { return Decoded(std::move(value), {}); }
    static Decoded Fail(std::string error) { return Decoded(std::nullopt, std::move(error)); }

    explicit operator bool() const { return value_.has_value(); }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

private:
    Decoded(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
