#pragma once
// UI space: the layouts are made for a screen of manualWidth x manualHeight. On any screen the UI
// root scales so that this design rectangle fits whole and as large as it can, and UI space runs
// on along the screen's longer side: a 1600 x 900 screen shows the 1280 x 720 layout 1.25 times
// as large, a 1600 x 720 one a 1600 x 720 layout at one pixel a unit, a 1280 x 800 one a
// 1280 x 800 layout. Origin at the screen's centre, y up.
#include "engine/Math.h"

namespace widgets {

class UIRoot {
  public:
    static constexpr int manualWidth = 1280;
    static constexpr int manualHeight = 720;

    // Screen pixels per UI unit.
    static float pixelScale();
    // UI units per screen pixel.
    static float pixelSizeAdjustment();
    // The screen in UI units.
    static float activeWidth();
    static float activeHeight();

    // A screen point (pixels from the bottom left) in UI space, and back.
    static engine::Vector2 UIFromScreen(engine::Vector2 screen);
    static engine::Vector2 ScreenFromUI(engine::Vector2 ui);
};

}  // namespace widgets
