#pragma once
// A node of a scene: name, tag, layer, active flags, parent and ordered children, transform and
// components. Objects are owned by the Engine; hold an ObjectRef across frames, never a pointer.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object_id.h"

namespace engine {

class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, ObjectId id, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    ObjectId id() const { return id_; }
    uint64_t creationOrder() const { return creationOrder_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // [Limit: 0..31]

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool persistent() const { return persistent_; }
    bool destroyQueued() const { return destroyQueued_; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // keepWorld keeps the world transform; otherwise the local values are kept as they are.
    void SetParent(SceneObject* parent, bool keepWorld = false);
    SceneObject* FindChild(std::string_view name) const;       // direct child
    SceneObject* FindDescendant(std::string_view name) const;  // depth first, first match
    SceneObject* Find(std::string_view path) const;            // "Arm/Hand/FirePoint"

    // Transform. Local values are relative to the parent; +z is forward, +y up, +x right.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const glm::quat& r) { localRotation_ = r; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // A root's answer is its own, without a call: most of the frame's objects are roots.
    glm::vec3 position() const { return parent_ ? ChildPosition() : localPosition_; }
    glm::quat rotation() const { return parent_ ? ChildRotation() : localRotation_; }
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});
    void Rotate(const glm::vec3& eulerDegrees);  // about the local axes

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->contactEvents_ = ContactEventsOf<T>();
        c->frameHooks_ = FrameHooksOf<T>();
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Into `out`, emptied first: for a caller that asks every frame.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy_)) return t;
        for (SceneObject* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) out.push_back(t);
        for (SceneObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // ContactEvent bits of all its components.
    uint8_t contactEvents() const { return contactEvents_; }

private:
    friend class Engine;

    glm::vec3 ChildPosition() const;
    glm::quat ChildRotation() const;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void RemoveChild(SceneObject* child);

    // What spawning, giving back and moving touch comes first, so it shares the first lines.
    Engine* engine_;
    ObjectId id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    uint8_t contactEvents_ = 0;
    int layer_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    uint64_t creationOrder_ = 0;
    size_t orderIndex_ = 0;         // position in the engine's creation-order list
    size_t tagIndex_ = kNotTagged;  // position in the engine's list of its tag
    static constexpr size_t kNotTagged = static_cast<size_t>(-1);
    std::string name_;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// Euler angles in degrees, applied z, then x, then y (yaw last), as the game's data is written.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);
// Rotation whose +z points along `forward` with `up` kept as close as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace engine
