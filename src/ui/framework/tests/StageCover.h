#pragma once
// Whether a clipping panel's window, as drawn, reaches every edge of the stage: a map laid out
// for the design screen shows black strips past it on a wider or taller screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/Transform.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Panel.h"
#include "widgets/UIRoot.h"

namespace qx::uitest {

inline ::testing::AssertionResult CoversStage(const widgets::Panel& map) {
    const auto box = layouttest::ClipBox(map);
    const float w = widgets::UIRoot::activeWidth() / 2, h = widgets::UIRoot::activeHeight() / 2;
    if (box.x0 <= -w + 0.5f && box.x1 >= w - 0.5f && box.y0 <= -h + 0.5f && box.y1 >= h - 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window spans " << box.x0 << ".." << box.x1 << " x " << box.y0 << ".." << box.y1
           << ", the stage " << -w << ".." << w << " x " << -h << ".." << h;
}

}  // namespace qx::uitest
