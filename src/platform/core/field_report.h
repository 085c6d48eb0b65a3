#pragma once
// How a component shows its widget, panel and sound fields to tools ("Component.field"), and the
// one table per component that both fills those fields from a layout and reports them.
//
//   const engine::FieldTable& UIHomeManager::Fields() {
//       static const auto table = engine::FieldTable::Of<UIHomeManager>("UIHomeManager")
//           .Object("homePanel", &UIHomeManager::homePanel)
//           .Part("tGold", &UIHomeManager::tGold)
//           .Handler("PressButtonPlay", &UIHomeManager::PressButtonPlay);
//       return table;
//   }
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace engine {

class SceneObject;
class Component;

class FieldReport {
public:
    virtual ~FieldReport() = default;
    // A widget or panel held by the field: its active flag and what its components describe.
    virtual void Widget(std::string_view field, const SceneObject* object) = 0;
    // A single component held by the field (an audio source, a slider).
    virtual void Part(std::string_view field, const Component* component) = 0;
};

class FieldTable {
public:
    struct Field {
        std::string name;
        // Points the field at the widget; false when the widget lacks the component the field holds.
        std::function<bool(Component&, SceneObject&)> bind;
        std::function<void(const Component&, FieldReport&)> report;
    };
    struct Handler {
        std::string name;
        // The call a button makes; it answers false once the component is gone.
        std::function<std::function<bool()>(Component&)> make;
    };

    template <class C>
    struct Builder;

    // `name` is the component's name in "Component.field".
    template <class C>
    static Builder<C> Of(std::string name) {
        Builder<C> b;
        b.table.name_ = std::move(name);
        return b;
    }

    const std::string& name() const { return name_; }
    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<Handler>& handlers() const { return handlers_; }

    const Field* FindField(std::string_view name) const {
        for (const Field& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const Handler* FindHandler(std::string_view name) const {
        for (const Handler& h : handlers_)
            if (h.name == name) return &h;
        return nullptr;
    }

    void Report(const Component& component, FieldReport& report) const {
        for (const Field& f : fields_) f.report(component, report);
    }

private:
    std::string name_;
    std::vector<Field> fields_;
    std::vector<Handler> handlers_;
};

template <class C>
struct FieldTable::Builder {
    FieldTable table;

    // A whole widget or panel.
    Builder&& Object(std::string name, ObjectRef C::*member) && {
        table.fields_.push_back({std::move(name),
                                 [member](Component& c, SceneObject& o) {
                                     (static_cast<C&>(c).*member).Reset(&o);
                                     return true;
                                 },
                                 nullptr});
        auto& f = table.fields_.back();
        f.report = [member, name = f.name](const Component& c, FieldReport& r) {
            r.Widget(name, (static_cast<const C&>(c).*member).get());
        };
        return std::move(*this);
    }
    // One component of a widget, reported as the whole widget.
    template <class T>
    Builder&& Widget(std::string name, Ref<T> C::*member) && {
        AddComponentField<T>(std::move(name), member, [](FieldReport& r, std::string_view n, const T* t) {
            r.Widget(n, t ? &t->object() : nullptr);
        });
        return std::move(*this);
    }
    // One component of a widget, reported as that component alone.
    template <class T>
    Builder&& Part(std::string name, Ref<T> C::*member) && {
        AddComponentField<T>(std::move(name), member,
                             [](FieldReport& r, std::string_view n, const T* t) { r.Part(n, t); });
        return std::move(*this);
    }
    Builder&& Handler(std::string name, void (C::*method)()) && {
        table.handlers_.push_back({std::move(name), [method](Component& c) {
                                       Ref<C> target(static_cast<C&>(c));
                                       return std::function<bool()>([target, method]() {
                                           C* t = target.get();
                                           if (!t) return false;
                                           (t->*method)();
                                           return true;
                                       });
                                   }});
        return std::move(*this);
    }

    operator FieldTable() && { return std::move(table); }  // NOLINT(google-explicit-constructor)

private:
    template <class T, class R>
    void AddComponentField(std::string name, Ref<T> C::*member, R reporter) {
        table.fields_.push_back({name,
                                 [member](Component& c, SceneObject& o) {
                                     T* t = o.GetComponent<T>();
                                     if (!t) return false;
                                     (static_cast<C&>(c).*member).Reset(t);
                                     return true;
                                 },
                                 [member, name, reporter](const Component& c, FieldReport& r) {
                                     reporter(r, name, (static_cast<const C&>(c).*member).get());
                                 }});
    }
};

}  // namespace engine
