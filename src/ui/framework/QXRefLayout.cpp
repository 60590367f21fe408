/*
 * Finds layouts and panels through an element table, then re-lays them out or scrolls them.
 * Scrolling rests on one relation: a panel's local position and its clip offset change by opposite
 * amounts, so the content moves while the visible window stays put. The MovePanelTo forms end in
 * movePanel and the hot area forms in moveToHotArea; both either start a spring, which reports its
 * finish later, or move at once and report before returning. FocusInPanel takes no table and
 * searches upward from its target instead.
 */
#include "ui/framework/QXRefLayout.h"

#include <cmath>

#include "engine/GameObject.h"
#include "widgets/Scroll.h"

namespace qx {

using Table = QXRefLayout::Table;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

template <class T>
Ref<T> At(Table& data, int id) {
    return data.GetEngineElement<T>(id, false);
}
// The first of two kinds tried: its absence is no miss.
template <class T>
Ref<T> Try(Table& data, int id) {
    return data.ProbeEngineElement<T>(id);
}

// Accepts an empty callback, so the movers can pass theirs on unchecked.
void Finish(const QXRefLayout::OnFinish& onFinish) {
    if (onFinish) InvokeGuarded(onFinish);
}

bool Clips(const widgets::Panel& panel) { return panel.clipping != widgets::Clipping::None; }

// The target keeps the panel's own coordinate on an axis its scroll view cannot move on.
Vector3 OnMovableAxes(const widgets::Panel& panel, Vector3 target) {
    auto scroll = panel.gameObject().GetComponent<widgets::ScrollView>();
    if (!scroll) return target;
    const Vector3 p = panel.transform().localPosition();
    // With a panel at (12, -40) that scrolls only vertically, a target of (-50, 300) becomes (12,
    // 300).
    if (!scroll->canMoveHorizontally()) target.x = p.x;
    if (!scroll->canMoveVertically()) target.y = p.y;
    return target;
}

// Neither branch calls the layout's Reposition directly; the public Reposition below does so for
// its isNow.
void Lay(widgets::LayoutBase& layout, bool isNow) {
    if (isNow) {
        layout.RepositionSoon();
    } else {
        layout.repositionNow = true;
    }
}

}  // namespace

Table& QXRefLayout::RepositionAll(Table& data, int id, bool isNow, bool forceUpdate) {
    if (auto grid = Try<widgets::Grid>(data, id)) {
        Lay(*grid, isNow);
    } else if (auto table = At<widgets::Table>(data, id)) {
        // Set before Lay, so the flag is already there when the table is laid out; a grid ignores
        // forceUpdate.
        if (forceUpdate) table->forceUpdate = true;
        Lay(*table, isNow);
    }
    return data;
}

Table& QXRefLayout::Reposition(Table& data, int id, bool isGrid, bool isNow, bool forceUpdate) {
    Ref<widgets::LayoutBase> layout;
    if (isGrid) {
        // The probe comes first because a missing grid is expected here; only the second lookup
        // treats absence as a miss.
        layout = Try<widgets::Grid>(data, id);
        if (!layout) layout = At<widgets::Table>(data, id);
    } else {
        layout = Try<widgets::Table>(data, id);
        if (!layout) layout = At<widgets::Grid>(data, id);
    }
    if (!layout) return data;
    // The cast is empty for a grid, so forceUpdate has no effect on one, whichever kind was asked
    // for.
    if (auto table = layout.As<widgets::Table>(); table && forceUpdate) table->forceUpdate = true;
    if (isNow) {
        layout->Reposition();
    } else {
        layout->repositionNow = true;
    }
    return data;
}

Table& QXRefLayout::SetCustomSort(Table& data, int id, Comparison sort, bool isGrid) {
    Ref<widgets::LayoutBase> layout;
    if (isGrid) {
        layout = At<widgets::Grid>(data, id);
    } else {
        layout = At<widgets::Table>(data, id);
    }
    if (!layout) return data;
    layout->onCustomSort = std::move(sort);
    // The comparison and the mode are set as a pair.
    layout->sorting = widgets::LayoutSorting::Custom;
    return data;
}

Table& QXRefLayout::RepositionUIScrollView(Table& data, int id) {
    if (auto scroll = At<widgets::ScrollView>(data, id)) scroll->ResetPosition();
    return data;
}

Table& QXRefLayout::RepositionUIPanel(Table& data, int id, bool isSpring) {
    auto panel = At<widgets::Panel>(data, id);
    if (!panel) return data;
    // Both values are read before anything is written, since the new position is computed from the
    // old offset. A panel that starts at y 30 and is scrolled to y 280 has offset -250, and 280 -
    // 250 gives 30 again.
    const Vector2 c = panel->clipOffset;
    const Vector3 p = panel->transform().localPosition();
    if (isSpring) {
        // Scrolling moves the position and the clip offset oppositely: their sum is the start.
        widgets::SpringPanel::Begin(panel->gameObject(), Vector3(p.x + c.x, p.y + c.y, p.z), 10,
                                    false);
        return data;
    }
    // The spring goes before the position is written; left running, it would pull the panel on
    // towards its own target.
    if (auto spring = widgets::SpringPanel::Running(panel->gameObject())) {
        engine::DestroyImmediate(Ref<engine::Object>(spring));
    }
    panel->clipOffset = Vector2(0, 0);
    panel->transform().set_localPosition(Vector3(p.x + c.x, p.y + c.y, p.z));
    return data;
}

void QXRefLayout::movePanel(widgets::Panel& panel, Vector3 target, bool isSpring,
                            const OnFinish& onFinish, bool restrictWithinBounds, float strength) {
    // Applied ahead of both branches, so the spring and the direct move respect the same locked
    // axes.
    target = OnMovableAxes(panel, target);
    if (isSpring) {
        auto spring =
            widgets::SpringPanel::Begin(panel.gameObject(), target, strength, restrictWithinBounds);
        if (spring) {
            // Assigned even when onFinish is empty, so that no callback of an earlier move stays
            // on the spring. The lambda holds a copy because the parameter is a reference and the
            // spring outlives this call.
            spring->onFinished = onFinish ? std::function<void()>([onFinish] { Finish(onFinish); })
                                          : std::function<void()>();
        }
        return;
    }
    panel.transform().set_localPosition(target);
    // The clip offset mirrors the position: a target of (-50, 300) gives (50, -300), which keeps
    // their sum at zero.
    panel.clipOffset = Vector2(-target.x, -target.y);
    Finish(onFinish);
}

void QXRefLayout::MovePanelTo(Table& data, int id, const Ref<engine::Transform>& o, bool isSpring,
                              const OnFinish& onFinish, bool restrictWithinBounds, float strength) {
    // An id without a panel passes an empty Ref on, and the overload then searches upward from o.
    MovePanelTo(data, At<widgets::Panel>(data, id), o, isSpring, onFinish, restrictWithinBounds,
                strength);
}

void QXRefLayout::MovePanelTo(Table& /*data*/, Ref<widgets::Panel> panel,
                              const Ref<engine::Transform>& o, bool isSpring,
                              const OnFinish& onFinish, bool restrictWithinBounds, float strength) {
    if (!o) return;
    if (!panel) panel = o->GetComponentInParent<widgets::Panel>();
    if (!panel || !Clips(*panel)) return;
    // Negating o's place in panel space gives the panel position that cancels it: for o at (50,
    // -300) an unscaled panel goes to (-50, 300).
    const Vector3 v = panel->transform().InverseTransformPoint(o->position());
    movePanel(*panel, Vector3(-v.x, -v.y, -v.z), isSpring, onFinish, restrictWithinBounds,
              strength);
}

void QXRefLayout::MovePanelTo(Table& data, int id, Vector3 offset, bool isSpring,
                              const OnFinish& onFinish, bool restrictWithinBounds, float strength) {
    auto panel = At<widgets::Panel>(data, id);
    if (!panel || !Clips(*panel)) return;
    movePanel(*panel, offset, isSpring, onFinish, restrictWithinBounds, strength);
}

// For a rectangle from 0 to 300 and an area from -80 to 80, the excess is 140, the area grows to
// -220 to 220, and the offset is -80.
Vector2 QXRefLayout::ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea,
                                   Vector2 maxArea) {
    return widgets::ConstrainRect(minRect, maxRect, minArea, maxArea);
}

void QXRefLayout::FocusInPanel(const Ref<engine::GameObject>& target,
                               std::function<void()> onFinish, float duration) {
    Ref<widgets::Panel> panel;
    // Starts at the parent, so a panel on the target itself is passed over. The walk ends at the
    // first panel found, and if that one does not clip, the call finishes without moving.
    if (target)
        for (auto* t = target->transform().parent().Get(); t && !panel; t = t->parent().Get())
            panel = t->gameObject().GetComponent<widgets::Panel>();
    auto widget = target ? target->GetComponent<widgets::Widget>() : Ref<widgets::Widget>();
    if (!panel || !widget || !Clips(*panel)) {
        if (onFinish) onFinish();
        return;
    }
    constexpr float kBorder = 1;
    const auto bounds = widgets::CalculateRelativeWidgetBounds(panel->transform(), *widget);
    const Vector2 offset =
        panel->CalculateConstrainOffset(Vector2(bounds.min.x - kBorder, bounds.min.y - kBorder),
                                        Vector2(bounds.max.x + kBorder, bounds.max.y + kBorder));
    const Vector3 at = panel->transform().localPosition();
    // The duration does not set the speed; it only decides whether the move is held within the
    // bounds.
    auto spring = widgets::SpringPanel::Begin(
        panel->gameObject(), Vector3(at.x + offset.x, at.y + offset.y, at.z), 12, duration > 0.1f);
    // Without a spring nothing would report the end, so the callback runs here.
    if (spring)
        spring->onFinished = std::move(onFinish);
    else if (onFinish)
        onFinish();
}

Vector3 QXRefLayout::CalculateHotAreaOffset(const widgets::Panel& panel, Vector3 min, Vector3 max,
                                            float border) {
    // The final clip region: the authored region moved by the clip offset.
    const float cx = panel.clipCenter.x + panel.clipOffset.x;
    const float cy = panel.clipCenter.y + panel.clipOffset.y;
    const float w = panel.clipSize.x, h = panel.clipSize.y;
    // The border is a fraction cut from each side. A 400 by 600 region centred on zero with border
    // 0.3 leaves x from -80 to 80 and y from -120 to 120; a rectangle with y from -200 to -140
    // then needs an offset of 80.
    const Vector2 areaMin(cx - w / 2 + w * border, cy - h / 2 + h * border);
    const Vector2 areaMax(cx + w / 2 - w * border, cy + h / 2 - h * border);
    const Vector2 d = ConstrainRect({min.x, min.y}, {max.x, max.y}, areaMin, areaMax);
    return {d.x, d.y, 0};
}

bool QXRefLayout::IsInHotArea(Table& data, int id, const Ref<engine::Transform>& t, float border) {
    auto panel = At<widgets::Panel>(data, id);
    if (!panel || !t) return false;
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *t);
    const Vector3 d = CalculateHotAreaOffset(*panel, b.min, b.max, border);
    // Compares the squared length, so offsets up to about 0.32 units count as inside: (0.3, 0)
    // gives 0.09 and passes, (0.2, 0.3) gives 0.13 and does not. moveToHotArea uses the same limit
    // and must stay in step with it.
    return d.x * d.x + d.y * d.y + d.z * d.z <= 0.1f;
}

void QXRefLayout::moveToHotArea(const Ref<widgets::Panel>& panel, const Ref<engine::Transform>& o,
                                bool isSpring, const OnFinish& onFinish, bool restrictWithinBounds,
                                float strength, float border) {
    // The scroll view has to sit on the panel's own object. A missing panel or item, or a panel
    // that does not clip, also ends up as an empty Ref, so one test covers them.
    auto scroll = panel && o && Clips(*panel)
                      ? panel->gameObject().GetComponent<widgets::ScrollView>()
                      : Ref<widgets::ScrollView>();
    if (!scroll) {
        Finish(onFinish);
        return;
    }
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), *o);
    const Vector3 d = CalculateHotAreaOffset(*panel, b.min, b.max, border);
    if (d.x * d.x + d.y * d.y + d.z * d.z <= 0.1f) {
        Finish(onFinish);
        return;
    }
    if (isSpring) {
        const Vector3 p = panel->transform().localPosition();
        // Rounds x and y to whole units, so the spring comes to rest on them; the locked axes are
        // put back afterwards and keep their exact, unrounded coordinate.
        Vector3 target(std::nearbyint(p.x + d.x), std::nearbyint(p.y + d.y), p.z + d.z);
        target = OnMovableAxes(*panel, target);
        auto spring = widgets::SpringPanel::Begin(panel->gameObject(), target, strength,
                                                  restrictWithinBounds);
        if (spring) {
            spring->onFinished = onFinish ? std::function<void()>([onFinish] { Finish(onFinish); })
                                          : std::function<void()>();
        }
        return;
    }
    // Takes the offset itself, not a target position as the spring does.
    scroll->MoveRelative(d);
    // Runs after the move, so the bounds have the last word: near the end of a list the item may
    // stay outside the hot area.
    if (restrictWithinBounds) scroll->RestrictWithinBounds(true);
    Finish(onFinish);
}

void QXRefLayout::MovePanelToHotArea(Table& data, int id, const Ref<engine::Transform>& o,
                                     bool isSpring, const OnFinish& onFinish,
                                     bool restrictWithinBounds, float strength, float border) {
    MovePanelToHotArea(data, At<widgets::Panel>(data, id), o, isSpring, onFinish,
                       restrictWithinBounds, strength, border);
}

void QXRefLayout::MovePanelToHotArea(Table& /*data*/, Ref<widgets::Panel> panel,
                                     const Ref<engine::Transform>& o, bool isSpring,
                                     const OnFinish& onFinish, bool restrictWithinBounds,
                                     float strength, float border) {
    // Needed for the id form too, which passes an empty Ref when its lookup fails.
    if (!panel && o) panel = o->GetComponentInParent<widgets::Panel>();
    moveToHotArea(panel, o, isSpring, onFinish, restrictWithinBounds, strength, border);
}

}  // namespace qx
