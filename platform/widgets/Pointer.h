#pragma once
// The pointer and the fingers as a frame's code reads them (state only): the primary button's
// press and release and where they happened, and the touches that began or ended. What is fed in
// is seen during the next frame, as the keys are: the run's web page and the tests feed it.
// Positions are screen pixels from the bottom left.
#include <vector>

#include "engine/Math.h"

namespace widgets {

class Pointer {
  public:
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
    struct Touch {
        int fingerId = 0;
        engine::Vector2 position;
        TouchPhase phase = TouchPhase::Began;
    };

    // The primary button (0) pressed or released at a screen point; the pointer moves there.
    static void Press(engine::Vector2 screen);
    static void Release(engine::Vector2 screen);
    static void Move(engine::Vector2 screen);
    // A finger in its phase at a screen point.
    static void AddTouch(Touch touch);

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static engine::Vector2 mousePosition();
    // The touches of this frame, in the order they came.
    static std::vector<Touch> touches();

    // A point of UI space (origin at the screen centre, widgets/UIRoot.h) on the screen.
    static engine::Vector2 ScreenFromUI(engine::Vector2 ui);
};

}  // namespace widgets
