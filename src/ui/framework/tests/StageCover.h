#pragma once
// Whether a clipping panel's window, as drawn, reaches every edge of the stage: a map laid out
// for the design screen shows black strips past it on a wider or taller screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/Transform.h"
#include "widgets/Panel.h"
#include "widgets/UIRoot.h"

namespace qx::uitest {

inline ::testing::AssertionResult CoversStage(const widgets::Panel& map) {
    const auto centre = map.finalClipCenter();
    const auto half = map.clipSize * 0.5f;
    const auto lo = map.transform().TransformPoint({centre.x - half.x, centre.y - half.y, 0});
    const auto hi = map.transform().TransformPoint({centre.x + half.x, centre.y + half.y, 0});
    const float w = widgets::UIRoot::activeWidth() / 2, h = widgets::UIRoot::activeHeight() / 2;
    if (lo.x <= -w + 0.5f && hi.x >= w - 0.5f && lo.y <= -h + 0.5f && hi.y >= h - 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window spans " << lo.x << ".." << hi.x << " x " << lo.y << ".." << hi.y
           << ", the stage " << -w << ".." << w << " x " << -h << ".." << h;
}

}  // namespace qx::uitest
