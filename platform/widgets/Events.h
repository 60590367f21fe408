#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/EventDelegate.h"

namespace widgets {

// The touchable area of an object, a rectangle around its position (local units).
class BoxCollider : public engine::Behaviour {
  public:
    engine::Vector2 center;
    engine::Vector2 size = {100, 100};
    // The rectangle in world units: min and max corners.
    std::pair<engine::Vector2, engine::Vector2> WorldRect() const;
    void VisitFields(engine::FieldVisitor& v) override;
};

// What a component hears of the touches that land on its object. Every enabled component of the
// receiving object that implements it hears them, in the order the components were added.
class TouchReceiver {
  public:
    virtual ~TouchReceiver() = default;
    virtual void OnTouchPress(bool pressed) { (void)pressed; }
    virtual void OnTouchClick() {}
    virtual void OnTouchDoubleClick() {}
    virtual void OnTouchDrag(engine::Vector2 delta) { (void)delta; }
    virtual void OnTouchHover(bool over) { (void)over; }
    virtual void OnTouchLongPress() {}
    // A drag-and-drop item was released over this object.
    virtual void OnTouchDrop(engine::GameObject& dropped) { (void)dropped; }
};

// Receives the touch events of its object. Functions are set in code; the delegate lists come
// from templates as well.
class EventListener : public engine::Behaviour, public TouchReceiver {
  public:
    std::function<void(bool pressed)> onPress;
    std::function<void()> onClickFn;
    std::function<void()> onDoubleClick;
    std::function<void(engine::Vector2 delta)> onDrag;
    std::function<void(bool over)> onHover;
    std::function<void()> onLongPress;
    std::function<void(engine::GameObject& dropped)> onDrop;
    std::vector<EventDelegate> onClick;

    void VisitFields(engine::FieldVisitor& v) override;

    void OnTouchPress(bool pressed) override;
    void OnTouchClick() override;
    void OnTouchDoubleClick() override;
    void OnTouchDrag(engine::Vector2 delta) override;
    void OnTouchHover(bool over) override;
    void OnTouchLongPress() override;
    void OnTouchDrop(engine::GameObject& dropped) override;
};

// Who holds an input lock: the client while it is busy (e.g. a scene change), the network while a
// watched request waits for its answer, the tutorial while a step must not be skipped. The locks
// are independent: releasing one leaves the others in place.
enum class InputLock { System = 0, Network = 1, Guide = 2 };

// Sends touches to the objects of the layers in its event mask. While any input lock is held no
// touch, mouse or key input reaches anybody.
class UICamera : public engine::Behaviour {
  public:
    int eventMask = -1;

    // Whether any lock is held.
    static bool inputLocked();
    static bool inputLocked(InputLock which);
    // The system lock.
    static void SetInputLocked(bool locked);
    static void SetInputLocked(InputLock which, bool locked);
    // The first enabled, active camera whose mask holds the layer.
    static engine::Ref<UICamera> ForLayer(int layer);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // An orthographic UI camera sees exactly the screen's height in UI space (widgets/UIRoot.h):
    // a widget's screen point is then the same through every UI camera. Set again only when that
    // height changes, so a zoom tween is kept.
    void FitToScreen();
    int fittedHeight_ = 0;
};

// Why a simulated touch reached nobody, or who got it.
struct TouchResult {
    engine::Ref<engine::GameObject> receiver;  // empty when nobody got it
    std::string
        blockedBy;  // "input locked", "no camera", "no collider", "inactive", "covered by X"
    explicit operator bool() const { return static_cast<bool>(receiver); }
};

// How SimulatedInput::DragTo moves: in `steps` equal steps, after `holdSeconds` held still,
// running `frame` for each frame (default: a 1/30 s step).
struct DragSteps {
    int steps = 8;
    float holdSeconds = 0;
    std::function<void()> frame;
};

// Touches as a finger would make them, aimed at the centre of an object's collider: the touch
// lands on the topmost collider under that point that a camera sends events to, unless input is
// locked, and goes to that object's listeners.
class SimulatedInput {
  public:
    // "#id" finds an active widget by element id; anything else is a path of names from a root.
    static engine::Ref<engine::GameObject> Find(std::string_view pathOrId);

    static TouchResult Press(std::string_view target);
    static TouchResult Release(std::string_view target);
    // Press, release and click; a second click on the same object within the double-click time
    // (real time) is a double click too.
    static TouchResult Click(std::string_view target);
    static TouchResult Drag(std::string_view target, engine::Vector2 delta);
    static TouchResult Hover(std::string_view target, bool over);
    static TouchResult LongPress(std::string_view target);
    // Clicks the target (selecting an input field there) and types the text into the selected
    // input field; a line break submits it. Blocked like a click; "not an input" when the click
    // selected none.
    static TouchResult Type(std::string_view target, std::string_view text);
    // Clicks the target and submits the selected input field (the enter key).
    static TouchResult Submit(std::string_view target);
    // Clicks the pop-up list at the target open and picks the item; "no such item" when the list
    // has none of that name (the list then stays open).
    static TouchResult Choose(std::string_view target, std::string_view item);

    // Press, then the pointer moved in `steps` equal steps with a frame after the press and
    // after each step (after `holdSeconds` of real time held still first, for items that start
    // on a long press), then release where it ended. The touch goes where a press at `from`
    // lands; `onto` names the object whose collider centre (else position) it ends on ("nothing
    // to drop onto" when absent).
    static TouchResult DragTo(std::string_view from, std::string_view onto,
                              const DragSteps& how = DragSteps());
    static TouchResult DragTo(std::string_view from, engine::Vector2 point,
                              const DragSteps& how = DragSteps());

    // A touch at a point of UI space (world units), as a mouse makes it: who it lands on (the
    // same rules as an aimed touch; "nothing there" when no collider is under the point).
    static TouchResult At(engine::Vector2 point);
    // The same, leaving out the colliders of `ignoring` and of what is under it.
    static TouchResult At(engine::Vector2 point, const engine::GameObject* ignoring);
    // Where the current touch is in UI space: where the last aimed touch or touch at a point
    // began, moved on by the drags sent since.
    static engine::Vector2 TouchPoint();
    // What the receiver of `r` hears, one event at a time (nothing when nobody got it).
    static void SendPress(const TouchResult& r, bool pressed);
    // A click, and a double click when it is the second on the object within the time.
    static void SendClick(const TouchResult& r);
    static void SendDrag(const TouchResult& r, engine::Vector2 delta);
    static void SendHover(const TouchResult& r, bool over);
    static void SendLongPress(const TouchResult& r);
    static void SendDrop(const TouchResult& r, engine::GameObject& dropped);

    static constexpr float kDoubleClickTime = 0.25f;
};

}  // namespace widgets
