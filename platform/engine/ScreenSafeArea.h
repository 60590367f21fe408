#pragma once
// The part of the screen free of notches and rounded corners, in pixels from the bottom left:
// the whole screen unless the device named a smaller one.

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

ScreenRect ScreenSafeArea();
void SetScreenSafeArea(ScreenRect area);
// Back to the whole screen.
void ClearScreenSafeArea();

}  // namespace engine
