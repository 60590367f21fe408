#include "webdisplay/PagePointer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Pointer.h"

namespace webdisplay {

namespace {

widgets::TouchResult On(const engine::Ref<engine::GameObject>& go) {
    widgets::TouchResult r;
    r.receiver = go;
    return r;
}

// The object's name, and the caption a person read on it (its first shown label, its own or a
// child's) when there is one, so that the log says what was clicked as the page showed it.
std::string Named(const char* what, const engine::Ref<engine::GameObject>& go) {
    if (!go) return std::string(what) + " (gone)";
    std::string line = std::string(what) + " " + go->name();
    for (const auto& label : go->GetComponentsInChildren<widgets::Label>()) {
        if (!label) continue;
        const std::string caption = widgets::StripMarkup(label->text());
        if (caption.empty()) continue;
        line += " \"" + caption + "\"";
        break;
    }
    return line;
}

}  // namespace

std::string PagePointer::Apply(const PointerEvent& event) {
    using K = PointerEvent::Kind;
    using widgets::Pointer;
    using widgets::SimulatedInput;
    // The pointer's own state goes first: code that reads where the player taps sees every press,
    // whatever it lands on.
    const engine::Vector2 screen = Pointer::ScreenFromUI({event.x, event.y});
    if (event.kind == K::Down) Pointer::Press(screen);
    if (event.kind == K::Move) Pointer::Move(screen);
    if (event.kind == K::Up) Pointer::Release(screen);
    switch (event.kind) {
        case K::Down: {
            pressed_ = {};
            dragging_ = held_ = false;
            auto hit = SimulatedInput::At({event.x, event.y});
            if (!hit) return hit.blockedBy;
            pressed_ = hit.receiver;
            downX_ = lastX_ = event.x;
            downY_ = lastY_ = event.y;
            SimulatedInput::SendPress(hit, true);
            return Named("press", pressed_);
        }
        case K::Move: {
            if (!pressed_) {
                // Hovering: what is under the pointer hears it come and go.
                auto hit = SimulatedInput::At({event.x, event.y});
                if (hit.receiver == hovered_) return {};
                if (hovered_) SimulatedInput::SendHover(On(hovered_), false);
                hovered_ = hit.receiver;
                if (hovered_) SimulatedInput::SendHover(hit, true);
                return hovered_ ? Named("hover", hovered_) : std::string();
            }
            if (widgets::UICamera::inputLocked()) return "input locked";
            if (!dragging_ && std::fabs(event.x - downX_) < kDragSlop &&
                std::fabs(event.y - downY_) < kDragSlop)
                return {};
            dragging_ = true;
            const engine::Vector2 delta = {event.x - lastX_, event.y - lastY_};
            lastX_ = event.x;
            lastY_ = event.y;
            SimulatedInput::SendDrag(On(pressed_), delta);
            return Named("drag", pressed_);
        }
        case K::Hold: {
            if (!pressed_ || dragging_ || held_) return {};
            if (widgets::UICamera::inputLocked()) return "input locked";
            held_ = true;
            SimulatedInput::SendLongPress(On(pressed_));
            return Named("long press", pressed_);
        }
        case K::Up: {
            if (!pressed_) return {};
            auto target = pressed_;
            pressed_ = {};
            SimulatedInput::SendPress(On(target), false);
            if (dragging_ || held_) return Named("release", target);
            // A click needs the pointer still over what it pressed, and no lock meanwhile.
            auto hit = SimulatedInput::At({event.x, event.y});
            if (!hit) return hit.blockedBy;
            if (hit.receiver != target) return Named("release", target);
            SimulatedInput::SendClick(hit);
            return Named("click", target);
        }
        case K::Text:
        case K::Key: {
            if (widgets::UICamera::inputLocked()) return "input locked";
            auto input = widgets::Input::selection();
            if (!input || !input->isActiveAndEnabled()) return "no input selected";
            if (event.kind == K::Text)
                input->Insert(event.text);
            else if (event.text == "Backspace")
                input->DeleteBackward();
            else
                input->Insert("\n");
            return Named("typed into", engine::Ref<engine::GameObject>(&input->gameObject()));
        }
    }
    return {};
}

}  // namespace webdisplay
