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
        if (!s.instance) {
            auto created = std::make_shared<M>();
            s.instance = created;  // stored first: a load that reads Instance sees this object
            ::qx::detail::RegistSingleton(created);
        }
        return *s.instance;
    }
    struct State {
        std::shared_ptr<M> instance;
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
