#pragma once
// Where a widget stands on the screen, for the tests that check cells and contents stand apart.
#include <utility>

#include "engine/Math.h"
#include "widgets/Widget.h"

namespace qx::features::shop::test {

// The widget's lower-left and upper-right corners in world space.
inline std::pair<engine::Vector3, engine::Vector3> WorldRect(const widgets::Widget& w) {
    const auto [lo, hi] = w.LocalRect();
    return std::pair(w.transform().TransformPoint({lo.x, lo.y, 0}),
                     w.transform().TransformPoint({hi.x, hi.y, 0}));
}

}  // namespace qx::features::shop::test
