#pragma once
// Outcome of a store call: ok, or a one-line description of what failed.
#include <string>
#include <utility>

namespace engine {

struct Status {
    bool ok = true;
    std::string error;

    static Status Ok() { return {}; }
    static Status Fail(std::string error) { return {false, std::move(error)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace engine
