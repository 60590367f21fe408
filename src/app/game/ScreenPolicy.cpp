/*
 * The policy and its single reset registration share one function-local static; resetting assigns
 * in place, so references stay valid.
 */
#include "app/game/ScreenPolicy.h"

#include "base/StaticReset.h"

namespace qx {

ScreenPolicy& ScreenPolicy::Current() {
    struct Holder {
        ScreenPolicy policy;
        Holder() {
            RegisterStaticReset([this] { policy = ScreenPolicy(); });
        }
    };
    static Holder h;
    return h.policy;
}

}  // namespace qx
