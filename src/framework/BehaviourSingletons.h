#pragma once

#include "base/StaticReset.h"
#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/XLogger.h"

namespace qx {

namespace detail {
// The recorded instance of one singleton class, emptied by the static reset.
template <class Owner, class T>
struct SingletonRecord {
    static engine::Ref<T>& Get() {
        struct Holder {
            engine::Ref<T> instance;
            Holder() {
                RegisterStaticReset([this] { instance = {}; });
            }
        };
        static Holder h;
        return h.instance;
    }
    // Only the recorded object forgets the record.
    static void ForgetIf(T* self) {
        auto& rec = Get();
        if (!rec || rec.Get() == self) rec = {};
    }
};
}  // namespace detail

// A behaviour singleton that finds or creates its object. It reads the quitting flag shared by
// every behaviour of the family. T derives from Singleton<T>.
template <class T>
class Singleton : public QXBehaviour {
  public:
    static engine::Ref<T> Instance() {
        if (ApplicationIsQuitting()) return {};
        auto& rec = record();
        if (!rec) {
            rec = engine::FindObjectOfType<T>();
            if (!rec) {
                auto go = engine::GameObject::Create();
                auto made = go->template AddComponent<T>();
                rec = made;
                go->set_name(made->TypeName());
                engine::DontDestroyOnLoad(engine::Ref<engine::Object>(go));
            }
        }
        return rec;
    }
    static bool HasInstance() { return !ApplicationIsQuitting() && record(); }
    static bool IsDestroyed() { return !record(); }
    static bool IsQuit() { return ApplicationIsQuitting(); }
    static void Create() {
        if (!ApplicationIsQuitting() && !record()) Instance();
    }

  protected:
    void _OnDestroy() override {
        XLogger::LogFormat("Singleton OnDestroy [{0}]", TypeName());
        QXBehaviour::_OnDestroy();
        forgetIfThis();
    }
    void _OnQuit() override {
        QXBehaviour::_OnQuit();
        forgetIfThis();
    }

  private:
    void forgetIfThis() { detail::SingletonRecord<Singleton, T>::ForgetIf(static_cast<T*>(this)); }
    static engine::Ref<T>& record() { return detail::SingletonRecord<Singleton, T>::Get(); }
};

// A behaviour singleton with an element table that records itself when its object wakes; it
// never searches and never creates.
template <class T>
class SingletonRef : public QXRefBehaviour {
  public:
    static engine::Ref<T> Instance() {
        if (ApplicationIsQuitting()) return {};
        return record();
    }
    static bool IsValid() { return !ApplicationIsQuitting() && HasInstance(); }
    static bool HasInstance() { return static_cast<bool>(record()); }
    static bool IsDestroyed() { return !record(); }
    static bool IsQuit() { return ApplicationIsQuitting(); }
    static void Create() {
        if (!ApplicationIsQuitting() && !record()) Instance();
    }

  protected:
    void _OnAwake() override {
        QXRefBehaviour::_OnAwake();
        engine::DontDestroyOnLoad(engine::Ref<engine::Object>(&gameObject()));
        record() = engine::Ref<T>(static_cast<T*>(this));
    }
    void _OnDestroy() override {
        QXRefBehaviour::_OnDestroy();
        forgetIfThis();
    }
    void _OnQuit() override {
        QXRefBehaviour::_OnQuit();
        forgetIfThis();
    }

  private:
    void forgetIfThis() {
        detail::SingletonRecord<SingletonRef, T>::ForgetIf(static_cast<T*>(this));
    }
    static engine::Ref<T>& record() { return detail::SingletonRecord<SingletonRef, T>::Get(); }
};

}  // namespace qx
