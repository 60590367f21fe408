#pragma once
// Whether a pop-up takes the touches around it: a press on the stage beside it lands on the
// pop-up's own shade, not on the buttons of the screen under it.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Events.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace qx::uitest {

// Tried at the stage's corners and the middles of its edges, once the pop-up's anchored parts
// (a shade stretched over the stage) have taken their places.
inline ::testing::AssertionResult TakesTouchesAround(engine::GameObject& popup) {
    for (const auto& w : popup.GetComponentsInChildren<widgets::Widget>())
        if (w->isAnchored()) w->UpdateAnchors();
    const float w = widgets::UIRoot::activeWidth() / 2 - 2;
    const float h = widgets::UIRoot::activeHeight() / 2 - 2;
    for (const engine::Vector2 at :
         {engine::Vector2{-w, -h}, engine::Vector2{w, -h}, engine::Vector2{-w, h},
          engine::Vector2{w, h}, engine::Vector2{-w, 0}, engine::Vector2{w, 0},
          engine::Vector2{0, -h}, engine::Vector2{0, h}}) {
        const auto hit = widgets::SimulatedInput::At(at);
        if (!hit || !hit.receiver->transform().IsChildOf(popup.transform()))
            return ::testing::AssertionFailure()
                   << "a touch at (" << at.x << ", " << at.y << ") reaches "
                   << (hit ? hit.receiver->name() : "nothing of the pop-up");
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qx::uitest
