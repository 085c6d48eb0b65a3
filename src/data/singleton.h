#pragma once
// Class-wide access to one component of a class, one record per engine.
//
// Singleton<T>: lives and dies with its scene; the most recently woken T is the instance.
// ZSDK_PersistentSingleton<T>: the first woken T survives every scene load; a later one destroys
// its own object.
//
// Instance(engine) answers the recorded T, else the first active T in the engine's loaded
// scenes, else a new object carrying a new T; it never answers empty. The record is weak, so after
// a scene change the old scene's instance answers gone and the search runs again. The record is
// the engine's (Engine::State), so a new engine starts with none. Instance() and Recorded()
// without an engine ask the running one (Engine::Current()).
//
// A subclass that overrides Awake must call the base's Awake first.
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace data {

// What both kinds share: the engine's record of T's instance, and finding or making one.
template <class T>
class SingletonRecord : public engine::Component {
public:
    // The recorded instance, without searching or creating; null when gone.
    static T* Recorded(const engine::Engine& e) {
        const Record* record = e.FindState<Record>();
        return record ? record->instance.get() : nullptr;
    }
    static T* Recorded() {
        const engine::Engine* e = engine::Engine::CurrentOrNull();
        return e ? Recorded(*e) : nullptr;
    }

protected:
    struct Record {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& RecordOf(engine::Engine& e) { return e.State<Record>().instance; }

    static T& FindOrCreate(engine::Engine& e) {
        if (T* found = e.FindObjectOfType<T>()) return *found;
        engine::SceneObject& holder = e.CreateObject("");
        T& created = holder.AddComponent<T>();
        holder.SetName(created.TypeName());
        return created;
    }
};

template <class T>
class Singleton : public SingletonRecord<T> {
    using Base = SingletonRecord<T>;

public:
    static T& Instance(engine::Engine& e) {
        engine::Ref<T>& record = Base::RecordOf(e);
        if (T* recorded = record.get()) return *recorded;
        record.Reset(&Base::FindOrCreate(e));
        return *record.get();
    }
    static T& Instance() { return Instance(engine::Engine::Current()); }

    void Awake() override { Base::RecordOf(this->engine()).Reset(static_cast<T*>(this)); }
};

template <class T>
class ZSDK_PersistentSingleton : public SingletonRecord<T> {
    using Base = SingletonRecord<T>;

public:
    static T& Instance(engine::Engine& e) {
        engine::Ref<T>& record = Base::RecordOf(e);
        if (T* recorded = record.get()) return *recorded;
        T& found = Base::FindOrCreate(e);
        record.Reset(&found);
        // Found before it woke (inside a build), it would otherwise never be marked.
        e.DontDestroyOnLoad(found.object());
        return found;
    }
    static T& Instance() { return Instance(engine::Engine::Current()); }

    void Awake() override {
        engine::Engine& e = this->engine();
        engine::Ref<T>& record = Base::RecordOf(e);
        T* recorded = record.get();
        if (recorded == nullptr) {
            record.Reset(static_cast<T*>(this));
            e.DontDestroyOnLoad(this->object());
        } else if (recorded != this) {
            // The object goes at the next safe point; until then the subclass must stay idle.
            duplicate_ = true;
            e.Destroy(&this->object());
        }
    }

protected:
    // True for a late-comer that is destroying itself: its Awake, OnEnable and Start should
    // return at once.
    bool IsDuplicate() const { return duplicate_; }

private:
    bool duplicate_ = false;
};

}  // namespace data
