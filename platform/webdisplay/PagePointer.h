#pragma once
// The page's mouse and keys on the main thread, through the toolkit's own touch path: a press
// lands where the widget toolkit would put a finger there (input locks, cameras' event masks,
// clipping, the topmost collider); moving while pressed drags what was pressed, releasing over
// it clicks it, holding long presses it (and the release then clicks nothing); a move without a
// press hovers. Typing goes to the selected input field. While an input lock is held nothing new
// gets through; a release still reaches what was pressed, without a click.
#include <string>

#include "engine/Object.h"
#include "webdisplay/ViewServer.h"

namespace engine {
class GameObject;
}

namespace webdisplay {

class PagePointer {
  public:
    // Applies one event; answers what happened, for the log ("press Login", "input locked" ...).
    std::string Apply(const PointerEvent& event);

    // Movement below this (UI units, either axis, since the press) is no drag.
    static constexpr float kDragSlop = 4;

  private:
    engine::Ref<engine::GameObject> pressed_;
    engine::Ref<engine::GameObject> hovered_;
    float lastX_ = 0, lastY_ = 0, downX_ = 0, downY_ = 0;
    bool dragging_ = false;
    bool held_ = false;
};

}  // namespace webdisplay
