#pragma once
// Weak handle to a scene object or to a component on one: answers "gone" (nullptr) once the
// object was destroyed, even if its slot now holds another object, and once its engine is gone.
// It asks the engine that made the object, whichever engine runs when it is read. As small as a
// pointer and an id: the engine is kept as its number (handle_detail), beside 24 bits of slot.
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
            const ObjectId id = o.id();
            slotAndEngine_ = id.index | (static_cast<uint32_t>(o.engine().handleNumber()) << kSlotBits);
            serial_ = id.serial;
        } else {
            slotAndEngine_ = 0;
            serial_ = 0;
        }
    }
    T* get() const {
        if (!ptr_) return nullptr;
        const Engine* e = handle_detail::enginesByNumber[slotAndEngine_ >> kSlotBits];
        return e && e->IsAlive(id()) ? ptr_ : nullptr;
    }
    // Reaching through a handle whose object is gone is misuse; test with get() or bool first.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return {slotAndEngine_ & kSlotMask, serial_}; }
    // The engine of the object while it lives; null for an empty handle or a gone engine.
    Engine* engine() const { return ptr_ ? handle_detail::enginesByNumber[slotAndEngine_ >> kSlotBits] : nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    static constexpr uint32_t kSlotBits = 24;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static_assert(handle_detail::kMaxObjectSlots == 1u << kSlotBits);
    static_assert(handle_detail::kMaxEngines == 1u << (32 - kSlotBits));

    T* Checked() const {
        T* t = get();
        if (!t) ReportMisuse(ptr_ ? "a handle to a gone object was dereferenced" : "a null handle was dereferenced");
        return t;
    }
    static const SceneObject& ObjectOf(const SceneObject& o) { return o; }
    static const SceneObject& ObjectOf(const Component& c) { return c.object(); }

    T* ptr_ = nullptr;
    uint32_t slotAndEngine_ = 0;  // slot index (24 bits), engine number (8 bits)
    uint32_t serial_ = 0;
};

using ObjectRef = Ref<SceneObject>;

}  // namespace engine
