#pragma once
// Weak handle to a scene object or to a component on one: answers "gone" (nullptr) once the
// object was destroyed, even if its slot now holds another object.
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
        id_ = target ? ObjectOf(*target).id() : ObjectId{};
    }
    T* get() const {
        if (!ptr_) return nullptr;
        Engine* e = Engine::CurrentOrNull();
        if (!e || !e->IsAlive(id_)) return nullptr;
        return ptr_;
    }
    // Reaching through a handle whose object is gone is misuse; test with get() or bool first.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    T* Checked() const {
        T* t = get();
        if (!t) ReportMisuse(ptr_ ? "a handle to a gone object was dereferenced" : "a null handle was dereferenced");
        return t;
    }
    static SceneObject& ObjectOf(SceneObject& o) { return o; }
    static SceneObject& ObjectOf(const Component& c) { return c.object(); }

    T* ptr_ = nullptr;
    ObjectId id_;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace engine
