/*
 * Keeps a table of callables under a class name and a method name, and runs them by those names.
 * Callers get a Result rather than an exception for a missing class, a missing method or a method
 * that throws a standard exception. An entry for a class exists only while it holds at least one
 * method.
 */
#include "platform/sdk/platform_bridge.h"

#include <exception>

#include "platform/core/engine.h"

namespace engine {

void PlatformBridge::Register(const std::string& className, const std::string& methodName, Method method) {
    classes_[className][methodName] = std::move(method);
}

void PlatformBridge::Unregister(const std::string& className, const std::string& methodName) {
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return;
    cls->second.erase(methodName);
    // Dropping the emptied class keeps HasClass truthful: it answers false once the last method is
    // gone.
    if (cls->second.empty()) classes_.erase(cls);
}

void PlatformBridge::UnregisterClass(const std::string& className) {
    classes_.erase(className);
}

bool PlatformBridge::HasClass(const std::string& className) const {
    return classes_.contains(className);
}

PlatformBridge::Result PlatformBridge::CallStatic(const std::string& className, const std::string& methodName,
                                                  const std::vector<std::string>& args) const {
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return {std::nullopt, "class not found: " + className};
    auto method = cls->second.find(methodName);
    if (method == cls->second.end()) {
        return {std::nullopt, "no class-wide method " + methodName + " in class " + className};
    }
    // Copy first: the method may re-register itself while it runs.
    Method call = method->second;
    // An empty Method also ends here, as calling it throws std::bad_function_call; exceptions not
    // derived from std::exception pass through.
    try {
        return {call(args), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, className + "." + methodName + " failed: " + e.what()};
    }
}

PlatformBridge& PlatformBridge::Get(Engine& engine) {
    return engine.State<PlatformBridge>();
}

}  // namespace engine
