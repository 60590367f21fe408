#pragma once

#include <cstdint>
#include <memory>

#include "base/StaticReset.h"
#include "framework/ISingleton.h"

namespace qx {

namespace detail {
// Registers a freshly stored singleton with QXSingletonHelper (kept out of this header so that
// every manager header stays light).
void RegistSingleton(const std::shared_ptr<ISingleton>& singleton);
// Counts the helper's releases of all singletons (soft restarts); an instance made before the
// last one was released and is no longer listed.
uint64_t SingletonReleaseCount();
}  // namespace detail

// A lazily created plain-object singleton, registered with QXSingletonHelper on first use.
// T derives from QXSingleton<T> and has a public parameterless constructor. The object is held by
// a shared pointer, so a holder of InstancePtr() never dangles after a release.
template <class T>
class QXSingleton : public ISingleton {
  public:
    static T& Instance() { return *InstancePtr(); }

    static std::shared_ptr<T> InstancePtr() {
        auto& s = state();
        if (!s.instance) {
            auto created = std::make_shared<T>();
            // Stored before it registers, so its init hook already sees itself as the instance.
            s.instance = created;
            detail::RegistSingleton(created);
            return created;
        }
        return s.instance;
    }

    static bool HasInstance() { return state().instance != nullptr; }
    static T& Create() { return Instance(); }

    void OnSingletonInit() override {}
    void OnSingletonReset() override {}
    void OnSingletonRelease() override {}
    // Forgets the instance so that the next Instance() builds a new object. A stale object that is
    // no longer the instance leaves the current one alone.
    void OnSingletonDispose() override {
        auto& s = state();
        if (s.instance.get() == static_cast<T*>(this)) s.instance.reset();
    }

  private:
    struct State {
        std::shared_ptr<T> instance;
        State() {
            RegisterStaticReset([this] { instance.reset(); });
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};

// A singleton that QXSingletonHelper also ticks every frame.
template <class T>
class QXSingletonUpdate : public QXSingleton<T>, public ISingletonUpdate {
  public:
    void OnSingletonUpdate(float) override {}
    engine::Ref<engine::GameObject> sceneObject() const override { return parent; }
    void set_sceneObject(engine::Ref<engine::GameObject> value) override {
        parent = std::move(value);
    }

  protected:
    engine::Ref<engine::GameObject> parent;
};

}  // namespace qx
