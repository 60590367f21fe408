#pragma once
// Re-laying out and scrolling the grids, tables, scroll views and clipping panels of a view
// through its element table: after filling a list, to scroll it back to its start, and to bring a
// chosen item into view (centred, or only as far as the middle part of the visible area, the
// hot area). Components are resolved at the id without adding any; an absent one makes the call
// do nothing. Main thread only; a spring's finish arrives in a later frame.
#include <functional>

#include "base/Callback.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/IQXRefData.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"

namespace qx {

struct QXRefLayout {
    using Table = IQXRefData;
    using OnFinish = Callback<void()>;
    using Comparison = widgets::LayoutBase::Comparison;

    // A grid at id, else a table (which first gets its force-update flag when asked): isNow runs
    // the frame reposition, otherwise the next update lays it out.
    static Table& RepositionAll(Table& data, int id, bool isNow = true, bool forceUpdate = false);
    // The kind isGrid names first, the other when it is absent; isNow lays out immediately.
    static Table& Reposition(Table& data, int id, bool isGrid = true, bool isNow = true,
                             bool forceUpdate = false);
    // Custom order for the grid (isGrid) or the table at id; no fallback, no reposition.
    static Table& SetCustomSort(Table& data, int id, Comparison sort, bool isGrid = true);
    static Table& RepositionUIScrollView(Table& data, int id);
    // Back to clip offset zero: by spring (strength 10), or at once, stopping a running spring.
    static Table& RepositionUIPanel(Table& data, int id, bool isSpring = false);

    // Scrolls the clipping panel so that o comes to the origin of the panel's parent, on the
    // axes its scroll view may move on. Nothing, and no onFinish, for a panel that is absent or
    // does not clip.
    static void MovePanelTo(Table& data, int id, const engine::Ref<engine::Transform>& o,
                            bool isSpring = false, const OnFinish& onFinish = nullptr,
                            bool restrictWithinBounds = true, float strength = 6);
    // On the given panel; when it is absent, the nearest panel at or above o.
    static void MovePanelTo(Table& data, engine::Ref<widgets::Panel> panel,
                            const engine::Ref<engine::Transform>& o, bool isSpring = false,
                            const OnFinish& onFinish = nullptr, bool restrictWithinBounds = true,
                            float strength = 6);
    // With the panel's target local position given directly.
    static void MovePanelTo(Table& data, int id, engine::Vector3 offset, bool isSpring = false,
                            const OnFinish& onFinish = nullptr, bool restrictWithinBounds = false,
                            float strength = 6);

    // Whether the widgets of t lie within the hot area of the panel at id (false without one).
    static bool IsInHotArea(Table& data, int id, const engine::Ref<engine::Transform>& t,
                            float border = 0.3f);
    // Scrolls just far enough to bring o into the hot area. onFinish runs once the move is done
    // (at once when nothing moves, also when there is no clipping panel or scroll view).
    static void MovePanelToHotArea(Table& data, int id, const engine::Ref<engine::Transform>& o,
                                   bool isSpring = true, const OnFinish& onFinish = nullptr,
                                   bool restrictWithinBounds = true, float strength = 12,
                                   float border = 0.3f);
    static void MovePanelToHotArea(Table& data, engine::Ref<widgets::Panel> panel,
                                   const engine::Ref<engine::Transform>& o, bool isSpring = true,
                                   const OnFinish& onFinish = nullptr,
                                   bool restrictWithinBounds = true, float strength = 12,
                                   float border = 0.3f);
    // The offset that brings the rectangle min..max (panel space) into the hot area; z is 0.
    static engine::Vector3 CalculateHotAreaOffset(const widgets::Panel& panel, engine::Vector3 min,
                                                  engine::Vector3 max, float border = 0.3f);
    // The guide's focus on a target: the nearest clipping panel above it springs (strength 12)
    // just far enough to bring the target, with a border of 1, inside the visible area; kept
    // within the panel's bounds when the duration is over 0.1 s. onFinish runs when the spring
    // ends, at once when there is no such panel or the target has no widget.
    static void FocusInPanel(const engine::Ref<engine::GameObject>& target,
                             std::function<void()> onFinish, float duration);
    // The offset that moves a rectangle into an area; an area narrower than the rectangle is
    // first widened on both sides by the whole excess.
    static engine::Vector2 ConstrainRect(engine::Vector2 minRect, engine::Vector2 maxRect,
                                         engine::Vector2 minArea, engine::Vector2 maxArea);

  private:
    static void movePanel(widgets::Panel& panel, engine::Vector3 target, bool isSpring,
                          const OnFinish& onFinish, bool restrictWithinBounds, float strength);
    static void moveToHotArea(const engine::Ref<widgets::Panel>& panel,
                              const engine::Ref<engine::Transform>& o, bool isSpring,
                              const OnFinish& onFinish, bool restrictWithinBounds, float strength,
                              float border);
};

}  // namespace qx
