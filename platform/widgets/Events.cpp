/*
 * Finds which object a touch at a point reaches and delivers touch events to its receivers. Named
 * targets go through Aim, which turns a path or id into the centre of a collider and hit-tests
 * there, so covering, clipping and camera masks count as they do for a bare point. The Send
 * methods take a result found earlier and pass the event on through Notify. Locks, the current
 * touch point and the last click live in one shared state, which handlers such as DragDropItem
 * read back through UICamera and TouchPoint.
 */
#include "widgets/Events.h"

#include <algorithm>
#include <cmath>

#include "base/StaticReset.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Panel.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace widgets {

namespace {

// State shared by all touches of the process; there is a single current point, so a new aim
// overwrites the previous one.
struct InputState {
    bool locks[3] = {false, false, false};
    engine::Ref<engine::GameObject> lastClicked;
    float lastClickTime = -1000;
    engine::Vector2 point;  // the current touch
};
InputState& Touches() {
    static InputState s;
    return s;
}
// A static reset replaces the whole state, which also releases all three locks.
qx::StaticResetRegistration resetInput([] { Touches() = InputState(); });

engine::Ref<Panel> PanelOf(engine::GameObject& go) { return go.GetComponentInParent<Panel>(); }

// Higher draws on top: the panel's depth first, then the widget's.
std::pair<int, int> DepthOf(engine::GameObject& go) {
    auto panel = PanelOf(go);
    auto widget = go.GetComponent<Widget>();
    // Pairs compare by panel first: a widget of depth 0 in a panel of depth 2 beats a widget of
    // depth 50 in a panel of depth 1. A missing panel or widget counts as 0.
    return {panel ? panel->depth : 0, widget ? widget->depth() : 0};
}

bool Contains(const BoxCollider& c, engine::Vector2 p) {
    auto [lo, hi] = c.WorldRect();
    // The edges belong to the collider, so a point shared by two touching colliders lies in both.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Walks from the object up to the root. One enabled panel on the way that does not show the point
// is enough to clip it, so nested panels narrow each other. The point is converted into each such
// panel's own space before it is tested.
bool ClippedAway(engine::GameObject& go, engine::Vector2 p) {
    for (engine::Transform* t = &go.transform(); t; t = t->parent().Get()) {
        auto panel = t->gameObject().GetComponent<Panel>();
        if (!panel || !panel->enabled()) continue;
        engine::Vector3 local = t->InverseTransformPoint({p.x, p.y, 0});
        if (!panel->IsVisible({local.x, local.y})) return true;
    }
    return false;
}

// The topmost enabled collider under the point that a camera sends events to and no clipping
// panel hides; nobody when there is none.
TouchResult HitAt(engine::Vector2 point, const engine::GameObject* ignoring = nullptr) {
    engine::Ref<BoxCollider> best;
    std::pair<int, int> bestDepth;
    for (auto& c : engine::FindObjectsOfType<BoxCollider>()) {
        if (!c->enabled() || !Contains(*c, point)) continue;
        // Leaves out the ignored object with its children; a dragged item would otherwise hide the
        // surface beneath it.
        if (ignoring && c->transform().IsChildOf(ignoring->transform())) continue;
        if (!UICamera::ForLayer(c->gameObject().layer())) continue;
        if (ClippedAway(c->gameObject(), point)) continue;
        auto d = DepthOf(c->gameObject());
        // At equal depth the collider enumerated later wins.
        if (!best || d >= bestDepth) {
            best = c;
            bestDepth = d;
        }
    }
    TouchResult r;
    if (best) r.receiver = engine::Ref<engine::GameObject>(&best->gameObject());
    return r;
}

// Resolves a target to what a touch at its centre would hit, and gives the reason in blockedBy
// when that is not the target. When something covers the target, the receiver in the result is the
// covering object.
TouchResult Aim(std::string_view target) {
    TouchResult r;
    if (UICamera::inputLocked()) {
        r.blockedBy = "input locked";
        return r;
    }
    auto go = SimulatedInput::Find(target);
    if (!go) {
        r.blockedBy = "inactive";
        return r;
    }
    auto collider = go->GetComponent<BoxCollider>();
    if (!collider || !collider->enabled()) {
        r.blockedBy = "no collider";
        return r;
    }
    auto [lo, hi] = collider->WorldRect();
    // Stored before the hit test and before events are sent, so a handler that asks for TouchPoint
    // during the press gets this place. A collider from (10, 20) to (50, 40) is touched at (30,
    // 30).
    Touches().point = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    r = HitAt(Touches().point);
    if (!r) {
        // Nothing at all was hit although the target's collider is enabled, so either no camera
        // serves its layer or a panel clips the point.
        r.blockedBy = UICamera::ForLayer(go->layer()) ? "clipped" : "no camera";
        return r;
    }
    if (r.receiver.Get() != go.Get()) r.blockedBy = "covered by " + r.receiver->name();
    return r;
}

// Calls fn on every enabled receiving component of the receiver; what one throws is logged.
template <class F>
void Notify(const TouchResult& r, F fn) {
    if (!r) return;
    for (auto& b : r.receiver->GetComponents<engine::Behaviour>()) {
        // A handler that ran earlier in this loop may have destroyed or disabled this behaviour,
        // so it is checked just before its turn.
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* l = dynamic_cast<TouchReceiver*>(b.Get());
        if (!l) continue;
        try {
            fn(*l);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e, b.Get());
        }
    }
}

}  // namespace

// Transforms two opposite corners and sorts their coordinates, because a negative scale swaps
// them. Size (100, 40) centred at the origin with x scale -1 gives corners at x 50 and -50, and
// the result still runs from (-50, -20) to (50, 20).
std::pair<engine::Vector2, engine::Vector2> BoxCollider::WorldRect() const {
    engine::Vector3 a =
        transform().TransformPoint({center.x - size.x / 2, center.y - size.y / 2, 0});
    engine::Vector3 b =
        transform().TransformPoint({center.x + size.x / 2, center.y + size.y / 2, 0});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void BoxCollider::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center", center);
    v.Field("size", size);
}

void EventListener::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // Of the click, press, drag and other handlers, just this delegate list is visited; the
    // functions are set in code.
    EventDelegate::VisitList(v, "onClick", onClick);
}

void EventListener::OnTouchPress(bool pressed) {
    if (onPress) onPress(pressed);
}
void EventListener::OnTouchClick() {
    // The function runs before the delegate list; if it throws, the list is not run for this
    // click.
    if (onClickFn) onClickFn();
    EventDelegate::Execute(onClick);
}
void EventListener::OnTouchDoubleClick() {
    if (onDoubleClick) onDoubleClick();
}
void EventListener::OnTouchDrag(engine::Vector2 delta) {
    if (onDrag) onDrag(delta);
}
void EventListener::OnTouchHover(bool over) {
    if (onHover) onHover(over);
}
void EventListener::OnTouchLongPress() {
    if (onLongPress) onLongPress();
}
void EventListener::OnTouchDrop(engine::GameObject& dropped) {
    if (onDrop) onDrop(dropped);
}

bool UICamera::inputLocked() {
    const auto& l = Touches().locks;
    // The locks are independent: input stays locked until all three are released.
    return l[0] || l[1] || l[2];
}
bool UICamera::inputLocked(InputLock which) { return Touches().locks[static_cast<int>(which)]; }
// Works on the System lock alone, so passing false does not unlock input held by another lock.
void UICamera::SetInputLocked(bool locked) { SetInputLocked(InputLock::System, locked); }
void UICamera::SetInputLocked(InputLock which, bool locked) {
    Touches().locks[static_cast<int>(which)] = locked;
}

engine::Ref<UICamera> UICamera::ForLayer(int layer) {
    for (auto& c : engine::FindObjectsOfType<UICamera>()) {
        // Bit n of the mask stands for layer n: layer 5 tests bit value 32, so a mask of 33
        // accepts it and a mask of 31 does not. The first enabled match is returned.
        if (c->enabled() && (c->eventMask & (1 << layer)) != 0) return c;
    }
    return {};
}

void UICamera::Awake() { FitToScreen(); }

void UICamera::Update() {
    // Heights are compared as rounded integers, so tiny float differences do not cause a refit.
    if (fittedHeight_ != static_cast<int>(std::lround(UIRoot::activeHeight()))) FitToScreen();
}

void UICamera::FitToScreen() {
    const float height = UIRoot::activeHeight();
    fittedHeight_ = static_cast<int>(std::lround(height));
    if (auto camera = GetComponent<engine::Camera>(); camera && camera->orthographic)
        camera->orthographicSize = height / 2;
}

void UICamera::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("eventMask", eventMask);
}

engine::Ref<engine::GameObject> SimulatedInput::Find(std::string_view pathOrId) {
    // A leading "#" selects by a widget's element id, with the rest of the text matched exactly;
    // other strings go to the scene lookup.
    if (pathOrId.starts_with("#")) {
        for (auto& w : engine::FindObjectsOfType<Widget>()) {
            if (w->elementId() == pathOrId.substr(1))
                return engine::Ref<engine::GameObject>(&w->gameObject());
        }
        return {};
    }
    return engine::GameObject::Find(pathOrId);
}

TouchResult SimulatedInput::Press(std::string_view target) {
    TouchResult r = Aim(target);
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(true); });
    return r;
}

TouchResult SimulatedInput::Release(std::string_view target) {
    // Aims afresh, so the release goes to whatever is at the target now, which need not be the
    // object that took an earlier Press.
    TouchResult r = Aim(target);
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(false); });
    return r;
}

TouchResult SimulatedInput::Click(std::string_view target) {
    // One aim serves press, release and click, so all three go to the same receiver even if the
    // press handler moves or covers something.
    TouchResult r = Aim(target);
    SendPress(r, true);
    SendPress(r, false);
    SendClick(r);
    return r;
}

TouchResult SimulatedInput::Drag(std::string_view target, engine::Vector2 delta) {
    TouchResult r = Aim(target);
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(true); });
    // The whole distance arrives as a single move with no frame in between; DragTo spreads it over
    // frames.
    SendDrag(r, delta);
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(false); });
    return r;
}

TouchResult SimulatedInput::Hover(std::string_view target, bool over) {
    TouchResult r = Aim(target);
    Notify(r, [over](TouchReceiver& l) { l.OnTouchHover(over); });
    return r;
}

TouchResult SimulatedInput::LongPress(std::string_view target) {
    TouchResult r = Aim(target);
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(true); });
    // The event is sent at once with no time passing, so a component that measures the press in
    // its Update, as DragDropItem does, does not start from it.
    Notify(r, [](TouchReceiver& l) { l.OnTouchLongPress(); });
    Notify(r, [](TouchReceiver& l) { l.OnTouchPress(false); });
    return r;
}

namespace {
template <class T>
engine::Ref<T> Enabled(const TouchResult& r) {
    if (!r) return {};
    auto c = r.receiver->GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : engine::Ref<T>();
}
}  // namespace

TouchResult SimulatedInput::Type(std::string_view target, std::string_view text) {
    TouchResult r = Click(target);
    if (!r) return r;
    auto input = Input::selection();
    // The click should have selected the field it hit. Without this check, a field selected
    // earlier elsewhere would receive the text.
    if (!input || &input->gameObject() != r.receiver.Get()) {
        r.blockedBy = "not an input";
        return r;
    }
    input->Insert(text);
    return r;
}

// Input treats a line break as submit, so this clicks the field and then submits it.
TouchResult SimulatedInput::Submit(std::string_view target) { return Type(target, "\n"); }

TouchResult SimulatedInput::Choose(std::string_view target, std::string_view item) {
    TouchResult r = Aim(target);
    auto popup = Enabled<PopupList>(r);
    if (!popup) {
        if (r) r.blockedBy = "not a pop-up list";
        return r;
    }
    // A click toggles the list, so one that is already open must not be clicked again: that would
    // close it and Pick would fail.
    if (!popup->isOpen()) r = Click(target);
    if (!popup->Pick(item)) r.blockedBy = "no such item";
    return r;
}

TouchResult SimulatedInput::At(engine::Vector2 point) { return At(point, nullptr); }

TouchResult SimulatedInput::At(engine::Vector2 point, const engine::GameObject* ignoring) {
    if (UICamera::inputLocked()) {
        TouchResult r;
        r.blockedBy = "input locked";
        return r;
    }
    // A plain query becomes the current touch. One that ignores an object is a look-up during a
    // drag and must not move the point.
    if (!ignoring) Touches().point = point;
    TouchResult r = HitAt(point, ignoring);
    if (!r) r.blockedBy = "nothing there";
    return r;
}

engine::Vector2 SimulatedInput::TouchPoint() { return Touches().point; }

namespace {
// The centre of the object's collider, else its position.
engine::Vector2 AimPoint(const engine::GameObject& go) {
    if (auto c = go.GetComponent<BoxCollider>()) {
        auto [lo, hi] = c->WorldRect();
        return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    }
    const engine::Vector3 p = go.transform().position();
    return {p.x, p.y};
}
}  // namespace

TouchResult SimulatedInput::DragTo(std::string_view from, std::string_view onto,
                                   const DragSteps& how) {
    // Looked up before the press, so an unknown destination leaves the source untouched. Its
    // position is also read once here; the drag does not chase a target that moves.
    auto target = Find(onto);
    if (!target) {
        TouchResult r;
        r.blockedBy = "nothing to drop onto";
        return r;
    }
    return DragTo(from, AimPoint(*target), how);
}

TouchResult SimulatedInput::DragTo(std::string_view from, engine::Vector2 point,
                                   const DragSteps& how) {
    TouchResult r = Aim(from);
    if (!r) return r;
    const auto frame = how.frame ? how.frame : [] { engine::Loop::Step(1.0f / 30); };
    // Zero or negative steps become one, which also keeps the division below valid.
    const int steps = std::max(1, how.steps);
    const engine::Vector2 start = Touches().point;
    SendPress(r, true);
    // Lets Update run once with the press in place before time or movement is added.
    frame();
    if (how.holdSeconds > 0) {
        // Real time, as long presses count it; a cap so a stopped clock cannot hold us.
        const double began = engine::Time::realtimeSinceStartupAsDouble();
        // Four times the frames needed at 30 per second, plus 30: holding for 0.5 seconds allows
        // at most 90 frames.
        const int cap = static_cast<int>(std::ceil(how.holdSeconds * 30 * 4)) + 30;
        for (int i = 0;
             i < cap && engine::Time::realtimeSinceStartupAsDouble() - began < how.holdSeconds; ++i)
            frame();
    }
    engine::Vector2 at = start;
    for (int i = 1; i <= steps; ++i) {
        // Positions are computed from the start rather than summed, so rounding does not build up.
        // From (0, 0) to (100, 0) in 4 steps the pointer visits x 25, 50, 75 and 100, with a delta
        // of 25 each time.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        const engine::Vector2 next{start.x + (point.x - start.x) * f,
                                   start.y + (point.y - start.y) * f};
        // The object that took the press keeps receiving the moves and the release, wherever the
        // pointer goes.
        SendDrag(r, {next.x - at.x, next.y - at.y});
        at = next;
        frame();
    }
    SendPress(r, false);
    return r;
}

void SimulatedInput::SendPress(const TouchResult& r, bool pressed) {
    Notify(r, [pressed](TouchReceiver& l) { l.OnTouchPress(pressed); });
}

void SimulatedInput::SendClick(const TouchResult& r) {
    if (!r) return;
    auto receiver = r.receiver;
    float now = engine::Time::realtimeSinceStartup();
    // Decided before the handlers run, since a handler may itself send clicks that change this
    // state.
    bool twice =
        Touches().lastClicked == receiver && now - Touches().lastClickTime <= kDoubleClickTime;
    Notify(r, [](TouchReceiver& l) { l.OnTouchClick(); });
    if (twice) {
        Notify(r, [](TouchReceiver& l) { l.OnTouchDoubleClick(); });
        // Forgetting the receiver makes a third quick click count as a first one again, so three
        // clicks give one double click, not two.
        Touches().lastClicked = {};
    } else {
        Touches().lastClicked = receiver;
        Touches().lastClickTime = now;
    }
}

void SimulatedInput::SendDrag(const TouchResult& r, engine::Vector2 delta) {
    // The point moves before the receivers are told, so TouchPoint already includes this delta in
    // their handlers.
    Touches().point = {Touches().point.x + delta.x, Touches().point.y + delta.y};
    Notify(r, [delta](TouchReceiver& l) { l.OnTouchDrag(delta); });
}

void SimulatedInput::SendHover(const TouchResult& r, bool over) {
    Notify(r, [over](TouchReceiver& l) { l.OnTouchHover(over); });
}

void SimulatedInput::SendLongPress(const TouchResult& r) {
    Notify(r, [](TouchReceiver& l) { l.OnTouchLongPress(); });
}

void SimulatedInput::SendDrop(const TouchResult& r, engine::GameObject& dropped) {
    engine::Ref<engine::GameObject> keep(&dropped);
    Notify(r, [&keep](TouchReceiver& l) {
        // An earlier receiver may have destroyed the dropped object; the remaining ones are then
        // not called.
        if (keep) l.OnTouchDrop(*keep);
    });
}

}  // namespace widgets
