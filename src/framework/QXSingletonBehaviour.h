#pragma once

#include <exception>
#include <string>

#include "base/StaticReset.h"
#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "framework/QXConfigure.h"
#include "framework/XLogger.h"

namespace qx {

// A behaviour that keeps one instance of T, finding or creating its scene object on first use.
// T derives from QXSingletonBehaviour<T>. Each T has its own quitting flag.
template <class T>
class QXSingletonBehaviour : public engine::Behaviour {
  public:
    // Absent while quitting. Otherwise the recorded instance, else one found in the loaded
    // scenes, else a new scene object named after T that survives scene loads.
    static engine::Ref<T> Instance() {
        auto& s = state();
        if (s.applicationIsQuitting) return {};
        if (!s.instance) {
            s.instance = engine::FindObjectOfType<T>();
            if (!s.instance) {
                auto go = engine::GameObject::Create();
                auto made = go->template AddComponent<T>();  // wakes here
                s.instance = made;
                go->set_name(made->TypeName());
                engine::DontDestroyOnLoad(engine::Ref<engine::Object>(go));
            }
        }
        return s.instance;
    }
    static bool IsValid() { return !state().applicationIsQuitting && state().instance; }
    static bool IsDestroyed() { return !state().instance; }
    static bool IsQuit() { return state().applicationIsQuitting; }

  protected:
    virtual void _OnAwake() {
        auto& s = state();
        if (s.instance) {
            // A second object of this kind removes itself; the recorded one stays.
            engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
            return;
        }
        s.instance = engine::Ref<T>(static_cast<T*>(this));
    }
    virtual void _OnStart() {}
    virtual void _OnEable() {}
    virtual void _OnDisable() {}
    // Only the recorded instance forgets the record: a duplicate's destruction leaves it alone.
    virtual void _OnDestroy() { ClearIfRecorded(); }
    virtual void _OnQuit() { ClearIfRecorded(); }

    bool IsRecordedInstance() const {
        const auto& rec = state().instance;
        return rec && rec.Get() == static_cast<const T*>(this);
    }

    void Awake() override { _OnAwake(); }
    void Start() override { _OnStart(); }
    void OnEnable() override { _OnEable(); }
    void OnDisable() override { _OnDisable(); }
    void OnDestroy() override {
        if (state().applicationIsQuitting) return;
        try {
            _OnDestroy();
        } catch (...) {
            // Destruction work never escapes and is not logged.
        }
    }
    void OnApplicationQuit() override {
        engine::Debug::Log("QXSingle OnApplicationQuit");
        if (QXConfigure::IsCanQuit()) state().applicationIsQuitting = true;
    }

  private:
    void ClearIfRecorded() {
        if (IsRecordedInstance()) state().instance = {};
    }

    struct State {
        bool applicationIsQuitting = false;
        engine::Ref<T> instance;
        State() {
            RegisterStaticReset([this] {
                applicationIsQuitting = false;
                instance = {};
            });
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace qx
