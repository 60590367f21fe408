/*
 * Measures the boxes that widget rectangles fill and uses them, or fixed cell sizes, to set
 * children's local positions. Reposition is the common path: it asks CanLayOutNow, builds the
 * sorted child list, hands it to the subclass's Layout and then calls onReposition. Both Layout
 * methods take two passes, since the pivot shift needs the extent of the whole block before a
 * child can be placed. A layout that cannot run yet leaves repositionNow set, and Update tries
 * again.
 */
#include "widgets/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace widgets {

namespace {

// The first point replaces the box outright, so whatever b held before never widens the result;
// `any` also tells the caller whether a point came at all.
void Grow(Bounds& b, bool& any, engine::Vector3 p) {
    if (!any) {
        b.min = b.max = p;
        any = true;
        return;
    }
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

// The rectangle is rebuilt around the widget's pivot: 100 by 40 with a pivot offset of (0.5, 0.5)
// runs from (-50, -20) to (50, 20). All four corners are converted, because after a rotation any
// of them can be the extreme one.
void AddWidget(const engine::Transform& relativeTo, const Widget& w, Bounds& b, bool& any) {
    engine::Vector2 pv = w.pivotOffset();
    float wd = static_cast<float>(w.width());
    float ht = static_cast<float>(w.height());
    float x0 = -pv.x * wd, y0 = -pv.y * ht;
    for (engine::Vector3 corner :
         {engine::Vector3{x0, y0, 0}, engine::Vector3{x0 + wd, y0, 0},
          engine::Vector3{x0, y0 + ht, 0}, engine::Vector3{x0 + wd, y0 + ht, 0}}) {
        Grow(b, any, relativeTo.InverseTransformPoint(w.transform().TransformPoint(corner)));
    }
}

void AddWidgets(const engine::Transform& relativeTo, const engine::Transform& t,
                bool considerInactive, Bounds& b, bool& any) {
    // An inactive object ends the walk for its whole subtree, while a disabled widget further down
    // loses only its own rectangle and its children still count.
    if (!considerInactive && !t.gameObject().activeSelf()) return;
    for (auto& w : t.gameObject().GetComponents<Widget>())
        if (considerInactive || w->enabled()) AddWidget(relativeTo, *w, b, any);
    for (engine::Transform* child : t.ChildrenRaw())
        AddWidgets(relativeTo, *child, considerInactive, b, any);
}

}  // namespace

Bounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo,
                                     const engine::Transform& content, bool considerInactive) {
    Bounds b;
    bool any = false;
    AddWidgets(relativeTo, content, considerInactive, b, any);
    // Without a widget nothing has set b, so both corners get content's position, converted to the
    // space the other results use.
    if (!any) b.min = b.max = relativeTo.InverseTransformPoint(content.position());
    return b;
}

Bounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo, const Widget& widget) {
    Bounds b;
    bool any = false;
    AddWidget(relativeTo, widget, b, any);
    return b;
}

std::vector<engine::Transform*> LayoutBase::GetChildList() const {
    std::vector<engine::Transform*> list;
    // Sorting works on this copied list; the order of the children in the transform is not
    // touched. The sort is stable, so children with equal keys keep their child order.
    for (engine::Transform* child : transform().ChildrenRaw()) {
        if (hideInactive && !child->gameObject().activeSelf()) continue;
        list.push_back(child);
    }
    auto by = [&](auto less) { std::stable_sort(list.begin(), list.end(), less); };
    switch (sorting) {
        case LayoutSorting::Alphabetic:
            by([](auto* a, auto* b) { return a->gameObject().name() < b->gameObject().name(); });
            break;
        case LayoutSorting::Horizontal:
            by([](auto* a, auto* b) { return a->localPosition().x < b->localPosition().x; });
            break;
        // The comparison is reversed because y grows upwards: the highest child comes first.
        case LayoutSorting::Vertical:
            by([](auto* a, auto* b) { return a->localPosition().y > b->localPosition().y; });
            break;
        case LayoutSorting::Custom:
            // With no comparator set, Custom leaves the child order as it is.
            if (onCustomSort) by([this](auto* a, auto* b) { return onCustomSort(*a, *b); });
            break;
        case LayoutSorting::None:
            break;
    }
    return list;
}

void LayoutBase::Reposition() {
    if (!CanLayOutNow()) {
        repositionNow = true;
        return;
    }
    // Cleared before the layout and the callbacks, so that a listener asking for another layout
    // leaves the flag set for the next Update.
    repositionNow = false;
    Layout(GetChildList());
    onReposition.Call(this);
}

void LayoutBase::RepositionSoon() {
    if (engine::Time::timeScale() == 0) Reposition();
    // Set after Reposition, which clears the flag; the other order would lose the further layout
    // at the next update.
    repositionNow = true;
}

void LayoutBase::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("sorting", sorting);
    v.Field("hideInactive", hideInactive);
}

// Here x counts cells along a line and y counts lines; Vertical swaps them when making positions.
// With 3 per line and cells of 200, the fifth child has x = 1, y = 1 and lands at (200, -200)
// before the pivot shift.
void Grid::Layout(const std::vector<engine::Transform*>& children) {
    int x = 0, y = 0, maxX = 0, maxY = 0;
    std::vector<engine::Vector2> cells;
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Vector2 cell = arrangement == GridArrangement::Horizontal
                                   ? engine::Vector2{cellWidth * x, -cellHeight * y}
                                   : engine::Vector2{cellWidth * y, -cellHeight * x};
        cells.push_back(cell);
        maxX = std::max(maxX, arrangement == GridArrangement::Horizontal ? x : y);
        maxY = std::max(maxY, arrangement == GridArrangement::Horizontal ? y : x);
        // x is advanced in every case, but wraps only for a positive maxPerLine, so 0 gives a
        // single line.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
    // The block spans from the first cell's origin to the last one's; the pivot picks the point
    // of that span that goes to the origin (top left: the first cell).
    int pi = static_cast<int>(pivot);
    // The pivot's number is read as a 3 by 3 table, row by row from the top. Number 4 gives px =
    // py = 0.5; for the five children above, fx = 200 and fy = -100, which moves the first cell to
    // (-200, 100) and the fifth to (0, -100).
    float px = static_cast<float>(pi % 3) * 0.5f;
    float py = 1.0f - static_cast<float>(pi / 3) * 0.5f;
    float fx = px * cellWidth * static_cast<float>(maxX);
    float fy = (py - 1.0f) * cellHeight * static_cast<float>(maxY);
    for (size_t i = 0; i < children.size(); ++i) {
        float z = children[i]->localPosition().z;
        children[i]->set_localPosition({cells[i].x - fx, cells[i].y - fy, z});
    }
}

void Grid::VisitFields(engine::FieldVisitor& v) {
    LayoutBase::VisitFields(v);
    v.Field("arrangement", arrangement);
    v.Field("maxPerLine", maxPerLine);
    v.Field("cellWidth", cellWidth);
    v.Field("cellHeight", cellHeight);
    v.Field("pivot", pivot);
}

bool Table::CanLayOutNow() const { return forceUpdate || gameObject().activeInHierarchy(); }

void Table::Layout(const std::vector<engine::Transform*>& children) {
    // At least one column, even without children, keeps the divisions and remainders below from
    // dividing by zero.
    size_t cols = columns > 0 ? static_cast<size_t>(columns) : std::max<size_t>(children.size(), 1);
    // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows, and no children give 0.
    size_t rows = (children.size() + cols - 1) / cols;
    std::vector<Bounds> bounds;
    std::vector<float> widths(cols, 0), heights(rows, 0);
    for (size_t i = 0; i < children.size(); ++i) {
        // Each child is measured in its own space, so where it stands now has no effect on the
        // result. An inactive child gets an empty box and takes up just the padding.
        Bounds b = CalculateRelativeWidgetBounds(*children[i], *children[i]);
        bounds.push_back(b);
        widths[i % cols] = std::max(widths[i % cols], b.size().x + padding.x * 2);
        heights[i / cols] = std::max(heights[i / cols], b.size().y + padding.y * 2);
    }
    // Fractions of the nine-way pivots: 0, 1/2 or 1 across and from the rows' starting edge.
    auto across = [](Pivot p) { return static_cast<int>(p) % 3 * 0.5f; };
    auto along = [](Pivot p) { return static_cast<int>(p) / 3 * 0.5f; };
    float totalW = 0, totalH = 0;
    for (float w : widths) totalW += w;
    for (float h : heights) totalH += h;
    // Rows going down fill negative y, so the pivot shift must raise them; rows going up need the
    // opposite sign. A centre pivot on a 300 by 100 table going down shifts it by (-150, 50).
    const float down = direction == TableDirection::Down ? 1.0f : -1.0f;
    const float shiftX = -totalW * across(pivot);
    const float shiftY = down * totalH * along(pivot);
    float y = 0;
    for (size_t r = 0; r < rows; ++r) {
        float x = 0;
        // The second condition ends a last row that is only partly filled.
        for (size_t c = 0; c < cols && r * cols + c < children.size(); ++c) {
            size_t i = r * cols + c;
            const Bounds& b = bounds[i];
            // The room left in the cell, shared out by the alignment: a child 50 wide in a column
            // of 100 with padding 5 leaves 40, and centring moves it by 20.
            const float inX = (widths[c] - padding.x * 2 - b.size().x) * across(cellAlignment);
            const float inY = (heights[r] - padding.y * 2 - b.size().y) * along(cellAlignment);
            // Subtracting b.min.x places the box's left edge rather than the child's origin. In
            // that example, with b.min.x = -25 in the first column and no shift, px is 5 + 25 + 20
            // = 50 and the child covers 25 to 75.
            float px = x + padding.x - b.min.x + inX + shiftX;
            // Going down, the top edge of the box is set against the row's start; going up, the
            // bottom edge is.
            float py = direction == TableDirection::Down ? -(y + padding.y + inY) - b.max.y
                                                         : y + padding.y + inY - b.min.y;
            py += shiftY;
            children[i]->set_localPosition({px, py, children[i]->localPosition().z});
            x += widths[c];
        }
        y += heights[r];
    }
}

void Table::VisitFields(engine::FieldVisitor& v) {
    LayoutBase::VisitFields(v);
    v.Field("columns", columns);
    v.Field("direction", direction);
    v.Field("padding", padding);
    v.Field("pivot", pivot);
    v.Field("cellAlignment", cellAlignment);
}

engine::Ref<Table> FindTable(const engine::Transform& from) {
    return from.gameObject().GetComponentInParent<Table>();
}

}  // namespace widgets
