#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "widgets/Callbacks.h"
#include "widgets/Widget.h"

namespace engine {
class Transform;
}

namespace widgets {

// An axis-aligned box; empty boxes have min == max at their centre.
struct Bounds {
    engine::Vector3 min;
    engine::Vector3 max;
    engine::Vector3 center() const { return (min + max) * 0.5f; }
    engine::Vector3 size() const { return max - min; }
};

// The box around the rectangles of the enabled widgets of `content` and its active children, in
// the local space of `relativeTo`; with considerInactive, of every widget below content. With no
// widget, an empty box at content's position.
Bounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo,
                                     const engine::Transform& content,
                                     bool considerInactive = false);
// The box around one widget's rectangle, in the local space of `relativeTo`.
Bounds CalculateRelativeWidgetBounds(const engine::Transform& relativeTo, const Widget& widget);

enum class LayoutSorting { None, Alphabetic, Horizontal, Vertical, Custom };

// What grids and tables share: which children they place, in what order, and when.
class LayoutBase : public engine::Behaviour {
  public:
    using Comparison = std::function<bool(const engine::Transform&, const engine::Transform&)>;

    LayoutSorting sorting = LayoutSorting::None;
    // Orders two children for LayoutSorting::Custom: true when the first goes before.
    Comparison onCustomSort;
    bool hideInactive = true;
    // Lay out at the next update.
    bool repositionNow = false;
    CallbackList onReposition;

    // The children to place, sorted.
    std::vector<engine::Transform*> GetChildList() const;
    // Places the children now and tells onReposition.
    void Reposition();
    // Sets repositionNow, and lays out at once when the game's time is stopped (a scale of 0),
    // where screens opened in a pause still want their lists placed this frame.
    void RepositionSoon();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    virtual void Layout(const std::vector<engine::Transform*>& children) = 0;
    // Whether Reposition may lay out now; otherwise it only sets repositionNow.
    virtual bool CanLayOutNow() const { return true; }
    void Start() override { Reposition(); }
    void Update() override {
        if (repositionNow) Reposition();
    }
};

enum class GridArrangement { Horizontal, Vertical };

// Places children in cells of a fixed size: along rows (Horizontal) or columns (Vertical),
// starting a new line after maxPerLine (0: one line). The first cell sits at the origin and the
// whole block moves so that its pivot point lies there.
class Grid : public LayoutBase {
  public:
    GridArrangement arrangement = GridArrangement::Horizontal;
    int maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;
    Pivot pivot = Pivot::TopLeft;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Layout(const std::vector<engine::Transform*>& children) override;
};

enum class TableDirection { Down, Up };

// Places children in rows of `columns` cells (0: one row); each column is as wide as its widest
// child and each row as high as its highest, plus the padding on both sides.
class Table : public LayoutBase {
  public:
    int columns = 0;
    TableDirection direction = TableDirection::Down;
    engine::Vector2 padding;
    // Where the origin sits on the laid-out table, and where a child sits within its cell; the
    // vertical part counts from the edge the rows start at (the top for Down).
    Pivot pivot = Pivot::TopLeft;
    Pivot cellAlignment = Pivot::TopLeft;
    // Lay out even while the table's object is inactive (normally that waits until it is active
    // again).
    bool forceUpdate = false;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Layout(const std::vector<engine::Transform*>& children) override;
    bool CanLayOutNow() const override;
};

// The nearest table at or above the object, empty when none.
engine::Ref<Table> FindTable(const engine::Transform& from);

}  // namespace widgets
