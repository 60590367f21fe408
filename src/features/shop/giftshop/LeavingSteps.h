#pragma once
// The two position steps of a gift's leaving animation, kept as the template has them: each play
// shifts them by the gift's place from those values, never from an earlier shift.
#include <cstdint>

#include "engine/Math.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::shop {

class LeavingSteps {
  public:
    TweenVector4 v1, t1, v2, t2;

  protected:
    // Step `stage` (1 or 2) of the animation, or null while the template has none.
    template <class Step>
    void CaptureSteps(Step&& step) {
        if (captured_ || !step(1)) return;
        captured_ = true;
        if (auto s = step(1)) {
            v1 = s->tweener.from;
            t1 = s->tweener.to;
        }
        if (auto s = step(2)) {
            v2 = s->tweener.from;
            t2 = s->tweener.to;
        }
    }
    template <class Step>
    void RestoreSteps(Step&& step) const {
        if (!captured_) return;
        if (auto s = step(1)) {
            s->tweener.from = v1;
            s->tweener.to = t1;
        }
        if (auto s = step(2)) {
            s->tweener.from = v2;
            s->tweener.to = t2;
        }
    }
    // Moves both steps by `at` (the gift's place), from and to alike.
    template <class Step>
    static void ShiftSteps(Step&& step, engine::Vector3 at) {
        const auto shift = [&at](TweenVector4& v) {
            v.x += at.x;
            v.y += at.y;
            v.z += at.z;
            v.w = 0;
        };
        for (int32_t stage : {1, 2})
            if (auto s = step(stage)) {
                shift(s->tweener.from);
                shift(s->tweener.to);
            }
    }

  private:
    bool captured_ = false;
};

}  // namespace qx::features::shop
