#pragma once
// Class-wide access to one component of a class.
//
// Singleton<T>: lives and dies with its scene; the most recently woken T is the instance.
// ZSDK_PersistentSingleton<T>: the first woken T survives every scene load; a later one destroys
// its own object.
//
// Instance() answers the recorded T, else the first active T in the loaded scenes, else a new
// object carrying a new T; it never answers empty. The record is weak, so after a scene change
// the old scene's instance answers gone and the search runs again.
//
// A subclass that overrides Awake must call the base's Awake first.
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace data {

// What both kinds share: the record of T's instance, and finding or making one.
template <class T>
class SingletonRecord : public engine::Component {
public:
    // The recorded instance, without searching or creating; null when gone.
    static T* Recorded() { return _instance.get(); }

protected:
    static T& FindOrCreate() {
        engine::Engine& e = engine::Engine::Current();
        if (T* found = e.FindObjectOfType<T>()) return *found;
        engine::SceneObject& holder = e.CreateObject("");
        T& created = holder.AddComponent<T>();
        holder.SetName(created.TypeName());
        return created;
    }

    static inline engine::Ref<T> _instance;
};

template <class T>
class Singleton : public SingletonRecord<T> {
    using Record = SingletonRecord<T>;

public:
    static T& Instance() {
        if (T* recorded = Record::_instance.get()) return *recorded;
        Record::_instance.Reset(&Record::FindOrCreate());
        return *Record::_instance.get();
    }

    void Awake() override { Record::_instance.Reset(static_cast<T*>(this)); }
};

template <class T>
class ZSDK_PersistentSingleton : public SingletonRecord<T> {
    using Record = SingletonRecord<T>;

public:
    static T& Instance() {
        if (T* recorded = Record::_instance.get()) return *recorded;
        T& found = Record::FindOrCreate();
        Record::_instance.Reset(&found);
        // Found before it woke (inside a build), it would otherwise never be marked.
        found.engine().DontDestroyOnLoad(found.object());
        return found;
    }

    void Awake() override {
        T* recorded = Record::_instance.get();
        if (recorded == nullptr) {
            Record::_instance.Reset(static_cast<T*>(this));
            this->engine().DontDestroyOnLoad(this->object());
        } else if (recorded != this) {
            // The object goes at the next safe point; until then the subclass must stay idle.
            duplicate_ = true;
            this->engine().Destroy(&this->object());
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
