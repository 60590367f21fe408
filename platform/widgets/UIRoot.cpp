/*
 * Converts between screen pixels and UI units using one scale, worked out afresh from the current
 * screen size on each call, so a resize needs no notice.
 */
#include "widgets/UIRoot.h"

#include <algorithm>

#include "engine/Camera.h"

namespace widgets {

float UIRoot::pixelScale() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The smaller ratio wins so that both design sides fit: 1920 x 1440 gives min(1.5, 2) = 1.5,
    // and an active area of 1280 x 960.
    return std::min(w / manualWidth, h / manualHeight);
}

float UIRoot::pixelSizeAdjustment() { return 1 / pixelScale(); }

float UIRoot::activeWidth() { return static_cast<float>(engine::Screen::width()) / pixelScale(); }

float UIRoot::activeHeight() { return static_cast<float>(engine::Screen::height()) / pixelScale(); }

// Moves the origin to the centre before scaling; ScreenFromUI undoes the steps in the opposite
// order. On a 1920 x 1080 screen the top right corner becomes (960 / 1.5, 540 / 1.5) = (640, 360).
engine::Vector2 UIRoot::UIFromScreen(engine::Vector2 screen) {
    const float s = pixelScale();
    return {(screen.x - static_cast<float>(engine::Screen::width()) / 2) / s,
            (screen.y - static_cast<float>(engine::Screen::height()) / 2) / s};
}

engine::Vector2 UIRoot::ScreenFromUI(engine::Vector2 ui) {
    const float s = pixelScale();
    return {ui.x * s + static_cast<float>(engine::Screen::width()) / 2,
            ui.y * s + static_cast<float>(engine::Screen::height()) / 2};
}

}  // namespace widgets
