#pragma once
// Weak handle to a scene object or to a component on one: answers "gone" (nullptr) once the
// object was destroyed, even if its slot now holds another object. It asks the engine that made
// the object, whichever engine runs when it is read; it must not outlive that engine.
#include "platform/core/engine.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            const SceneObject& o = ObjectOf(*target);
            engine_ = &o.engine();
            id_ = o.id();
        } else {
            engine_ = nullptr;
            id_ = {};
        }
    }
    T* get() const { return ptr_ && engine_->IsAlive(id_) ? ptr_ : nullptr; }
    // Reaching through a handle whose object is gone is misuse; test with get() or bool first.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    // The engine of the object, null for a handle made empty.
    Engine* engine() const { return engine_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    T* Checked() const {
        T* t = get();
        if (!t) ReportMisuse(ptr_ ? "a handle to a gone object was dereferenced" : "a null handle was dereferenced");
        return t;
    }
    static const SceneObject& ObjectOf(const SceneObject& o) { return o; }
    static const SceneObject& ObjectOf(const Component& c) { return c.object(); }

    T* ptr_ = nullptr;
    Engine* engine_ = nullptr;
    ObjectId id_;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace engine
