#include "platform/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/fast_trig.h"
#include "platform/core/log.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, ObjectId id, std::string name)
    : engine_(&engine), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    engine_->Untag(*this);
    tag_ = std::move(tag);
    engine_->Tag(*this);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer out of range 0..31 for " + name_);
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.awaitingWake_) engine_->ActivateComponent(c);
            if (!activeInHierarchy_) return;  // a callback switched us off again
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) engine_->DeactivateComponent(*components_[i]);
        engine_->ObjectDeactivated(*this);
    }
    if (children_.empty()) return;
    // Children may be re-parented by callbacks, so the walk goes over a copy: on the stack for a
    // few, as pooled objects have; otherwise the copies of all levels share one list, which
    // spares an allocation per object of a spawned model.
    constexpr size_t kFew = 4;
    if (children_.size() <= kFew) {
        SceneObject* few[kFew];
        const size_t count = children_.size();
        std::copy(children_.begin(), children_.end(), few);
        for (size_t i = 0; i < count; ++i)
            if (few[i]->parent_ == this) few[i]->RefreshActive(activeInHierarchy_);
        return;
    }
    std::vector<SceneObject*>& stack = engine_->walkStack_;
    const size_t base = stack.size();
    stack.insert(stack.end(), children_.begin(), children_.end());
    const size_t end = stack.size();
    for (size_t i = base; i < end; ++i) {
        SceneObject* child = stack[i];
        if (child->parent_ == this) child->RefreshActive(activeInHierarchy_);
    }
    stack.resize(base);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    component->attachIndex_ = static_cast<uint32_t>(components_.size());
    contactEvents_ |= component->contactEvents_;
    engine_->IndexType(*component);
    components_.push_back(std::move(component));
    engine_->ComponentAttached(*components_.back());
}

void SceneObject::RemoveChild(SceneObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("cannot parent " + name_ + " under its own descendant");
            return;
        }
    }
    glm::vec3 wp{0.0f};
    glm::quat wr{1.0f, 0.0f, 0.0f, 0.0f};
    if (keepWorld) {
        wp = position();
        wr = rotation();
    }
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
    }
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name) return c;
        if (SceneObject* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
}

glm::mat4 SceneObject::LocalMatrix() const {
    // Translation x rotation x scale written out: the same numbers as the three products, without
    // the multiplications by zeros and ones.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                     glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
}

glm::mat4 SceneObject::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

glm::vec3 SceneObject::ChildPosition() const {
    return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

glm::quat SceneObject::ChildRotation() const {
    glm::quat r = localRotation_;
    for (const SceneObject* p = parent_; p; p = p->parent_) r = p->localRotation_ * r;
    return r;
}

void SceneObject::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    localPosition_ = glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f));
}

void SceneObject::SetRotation(const glm::quat& world) {
    if (!parent_) {
        localRotation_ = world;
        return;
    }
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * world);
}

void SceneObject::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 SceneObject::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

void SceneObject::LookAt(const glm::vec3& worldTarget, const glm::vec3& upHint) {
    glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, upHint));
}

void SceneObject::Rotate(const glm::vec3& eulerDegrees) {
    localRotation_ = glm::normalize(localRotation_ * EulerToQuat(eulerDegrees));
}

glm::quat EulerToQuat(const glm::vec3& d) {
    // qy * qx * qz written out from the half angles, with the cheap sine (an axis left at 0 costs
    // nothing): animators call this for every bone of every model each frame.
    auto half = [](float degrees) { return degrees == 0.0f ? SinCos{} : SinCosTurns(degrees * (1.0f / 720.0f)); };
    const SinCos x = half(d.x), y = half(d.y), z = half(d.z);
    return glm::quat(y.cos * x.cos * z.cos + y.sin * x.sin * z.sin, y.cos * x.sin * z.cos + y.sin * x.cos * z.sin,
                     y.sin * x.cos * z.cos - y.cos * x.sin * z.sin, y.cos * x.cos * z.sin - y.sin * x.sin * z.cos);
}

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    // Inverse of EulerToQuat (y * x * z order); angles in [0, 360).
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz ; m[2][1] (column 2, row 1) = -sin(x)
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        float a = std::fmod(deg[i], 360.0f);
        if (a < 0) a += 360.0f;
        if (a >= 359.9995f) a = 0.0f;
        deg[i] = a;
    }
    return deg;
}

namespace {
// A level direction under the world's up is a turn about y alone, which every walking zombie
// asks for each frame: the general path's numbers with its zero terms left out, down to the
// choice between the w and y forms that fixes the sign. Right comes out of unit length and the
// quaternion too, within rounding, so neither is made so again.
glm::quat LevelLookRotation(float fx, float fz) {
    const float inv = 1.0f / std::sqrt(fx * fx + fz * fz);
    const float a = fx * inv, c = fz * inv;  // forward (a, 0, c), right (c, 0, -a)
    const float uy = c * c + a * a;          // up (0, uy, 0)
    const float fourW = c + uy + c;
    const float fourY = uy - c - c;
    if (fourY > fourW) {
        const float y = std::sqrt(fourY + 1.0f) * 0.5f;
        return glm::quat((a + a) * (0.25f / y), 0.0f, y, 0.0f);
    }
    const float w = std::sqrt(fourW + 1.0f) * 0.5f;
    return glm::quat(w, 0.0f, (a + a) * (0.25f / w), 0.0f);
}
}  // namespace

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
    if (forwardIn.y == 0.0f && upIn.x == 0.0f && upIn.y == 1.0f && upIn.z == 0.0f &&
        forwardIn.x * forwardIn.x + forwardIn.z * forwardIn.z > 0.0f)
        return LevelLookRotation(forwardIn.x, forwardIn.z);
    glm::vec3 f = glm::normalize(forwardIn);
    glm::vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-10f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
