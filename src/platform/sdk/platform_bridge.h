#pragma once
// Named platform classes with class-wide string methods, standing in for the phone platform's
// native bridge. Main thread only, like every caller of it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class PlatformBridge {
public:
    using Method = std::function<std::string(const std::vector<std::string>& args)>;

    // What a call gave: `value` when the method ran, otherwise `error` says what failed
    // (class missing, method missing, or the text of the exception the method threw).
    struct Result {
        std::optional<std::string> value;
        std::string error;

        bool Ok() const { return value.has_value(); }
    };

    // Registering a method that exists replaces it.
    void Register(const std::string& className, const std::string& methodName, Method method);
    void Unregister(const std::string& className, const std::string& methodName);
    void UnregisterClass(const std::string& className);

    bool HasClass(const std::string& className) const;
    Result CallStatic(const std::string& className, const std::string& methodName,
                      const std::vector<std::string>& args = {}) const;

    // The engine's bridge (made on first use).
    static PlatformBridge& Get(Engine& engine);

private:
    std::map<std::string, std::map<std::string, Method>> classes_;
};

}  // namespace engine
