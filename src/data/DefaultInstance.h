#pragma once
// The lazily created, registered instance behind the Default managers' Instance().
#include <memory>

#include "base/StaticReset.h"
#include "framework/QXSingleton.h"

namespace qx::data {

template <class M>
struct DefaultInstance {
    static M& Get() {
        auto& s = state();
        // An instance from before a soft restart was released and is no longer listed, so no
        // reset would reach it again: the next use builds a fresh one.
        const uint64_t releases = ::qx::detail::SingletonReleaseCount();
        if (!s.instance || s.madeAt != releases) {
            auto created = std::make_shared<M>();
            s.instance = created;  // stored first: a load that reads Instance sees this object
            s.madeAt = releases;
            ::qx::detail::RegistSingleton(created);
        }
        return *s.instance;
    }
    // Whether Get would hand out the live instance rather than build one: teardown code asks this
    // so that a store already reset is not brought back (and leaked) just to unregister from it.
    static bool Exists() {
        auto& s = state();
        return s.instance && s.madeAt == ::qx::detail::SingletonReleaseCount();
    }
    struct State {
        std::shared_ptr<M> instance;
        uint64_t madeAt = 0;
        State() {
            RegisterStaticReset([this] { instance.reset(); });
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace qx::data
