/*
 * Keeps one shared pointer state that the feeding calls write and the frame's code reads. Presses,
 * releases and touches are stamped with the number of the next frame, and the readers compare that
 * stamp with the current frame, so nothing has to be cleared when a frame ends.
 */
#include "widgets/Pointer.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "widgets/UIRoot.h"

namespace widgets {

namespace {

struct Stamped {
    Pointer::Touch touch;
    int frame = 0;
};

struct State {
    // No press or release has been fed yet; -1 matches no frame number counted from 0.
    int downFrame = -1;
    int upFrame = -1;
    engine::Vector2 position;
    std::vector<Stamped> touches;
};

State& Current() {
    static State state;
    return state;
}

// Replaces the whole state, so stamps from before a reset cannot match a later frame.
qx::StaticResetRegistration resetPointer([] { Current() = State{}; });

// What is fed in now is read during the next frame.
int NextFrame() { return engine::Time::frameCount() + 1; }

}  // namespace

// The position changes at once, but the press shows a frame later: fed during frame 10, it is seen
// in frame 11 only. A second press in the same frame adds nothing.
void Pointer::Press(engine::Vector2 screen) {
    Current().position = screen;
    Current().downFrame = NextFrame();
}

void Pointer::Release(engine::Vector2 screen) {
    Current().position = screen;
    Current().upFrame = NextFrame();
}

void Pointer::Move(engine::Vector2 screen) { Current().position = screen; }

void Pointer::AddTouch(Touch touch) {
    auto& list = Current().touches;
    // Touches of frames already read are of no more use.
    std::erase_if(list, [](const Stamped& s) { return s.frame < engine::Time::frameCount(); });
    // Touches stamped for the current frame survive the removal above, so code still to run in
    // this frame can read them.
    list.push_back({touch, NextFrame()});
}

bool Pointer::GetMouseButtonDown(int button) {
    return button == 0 && Current().downFrame == engine::Time::frameCount();
}

bool Pointer::GetMouseButtonUp(int button) {
    return button == 0 && Current().upFrame == engine::Time::frameCount();
}

engine::Vector2 Pointer::mousePosition() { return Current().position; }

std::vector<Pointer::Touch> Pointer::touches() {
    std::vector<Touch> out;
    for (const auto& s : Current().touches)
        if (s.frame == engine::Time::frameCount()) out.push_back(s.touch);
    return out;
}

engine::Vector2 Pointer::ScreenFromUI(engine::Vector2 ui) { return UIRoot::ScreenFromUI(ui); }

}  // namespace widgets
