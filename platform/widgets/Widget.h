#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace widgets {

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// A pivot from its number 0-8; anything else is the top left.
inline Pivot PivotFromInt(int value) {
    return value >= 0 && value <= 8 ? static_cast<Pivot>(value) : Pivot::TopLeft;
}

// One side of an anchored widget: a target object, a relative point on it (0..1) and an offset.
struct AnchorPoint {
    engine::Ref<engine::Transform> target;
    float relative = 0;
    int absolute = 0;
    friend bool operator==(const AnchorPoint&, const AnchorPoint&) = default;
};

// When anchored sides follow their targets: once at start, at each enable, or every frame. In
// every mode a change of the anchors themselves is applied at the next frame.
enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

// The shared state of every 2D element. Anything that changes how it would look bumps the change
// count and tells the listeners, so panels and dumps know what to refresh.
class Widget : public engine::Behaviour {
  public:
    using ChangeListener = std::function<void(Widget&)>;

    const engine::Color& color() const { return color_; }
    void set_color(engine::Color c);
    float alpha() const { return color_.a; }
    void set_alpha(float a);
    // The colour it had when it woke: its template colour.
    const engine::Color& defaultColor() const { return defaultColor_; }
    // A vertical colour gradient over labels and sprites (state only: nothing is drawn).
    bool applyGradient() const { return applyGradient_; }
    void set_applyGradient(bool on);
    // Drawn without colour (its material's grey amount, set by the looks that switch materials).
    bool drawnGray() const { return drawnGray_; }
    void set_drawnGray(bool on);
    const engine::Color& gradientTop() const { return gradientTop_; }
    void set_gradientTop(engine::Color c);
    const engine::Color& gradientBottom() const { return gradientBottom_; }
    void set_gradientBottom(engine::Color c);
    // The alpha multiplied up the chain of parent widgets and panels.
    float finalAlpha() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Sizes below 2 are raised to 2, as a zero-size widget could never be hit.
    void set_width(int w);
    void set_height(int h);
    int depth() const { return depth_; }
    void set_depth(int d);
    Pivot pivot() const { return pivot_; }
    void set_pivot(Pivot p);
    // The pivot as a point of the rectangle, (0,0) bottom left to (1,1) top right.
    engine::Vector2 pivotOffset() const;

    // A side anchored to a target sits at `relative` of the way across the target's rectangle
    // (0 left or bottom, 1 right or top) plus `absolute` units. The rectangle of a target is its
    // widget's; a clipping panel's clip region; an unclipped panel's the whole screen (UI space:
    // one unit per pixel, origin at the screen centre); else the point of its position.
    AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
    bool isAnchored() const;
    // Moves and sizes the widget to its anchored sides now; unanchored sides stay where they are.
    void UpdateAnchors();
    // Keeps the object's box collider on the widget's rectangle.
    bool autoResizeBoxCollider = false;
    // Puts the box collider on the rectangle now, when autoResizeBoxCollider is on.
    void ResizeCollider();
    // The widget's rectangle in its own space: bottom-left and top-right corners.
    std::pair<engine::Vector2, engine::Vector2> LocalRect() const;

    // Element id for look-ups by tests and scripts; empty when none.
    const std::string& elementId() const { return elementId_; }
    void set_elementId(std::string id) { elementId_ = std::move(id); }

    // The widget's value changed: every enabled value sync of its object that accepts it follows.
    void OnSyncValue();

    uint64_t changeCount() const { return changeCount_; }
    int AddChangeListener(ChangeListener l);
    void RemoveChangeListener(int id);
    void MarkAsChanged();

    // The widget's kind for dumps ("Widget", "Label", "Sprite" ...).
    virtual const char* Kind() const { return "Widget"; }
    // One line of state for dumps: text, sprite ... ("" for a bare widget).
    virtual std::string DumpState() { return {}; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override { defaultColor_ = color_; }
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    engine::Color color_ = engine::Color::white();
    engine::Color defaultColor_ = engine::Color::white();
    bool applyGradient_ = false;
    bool drawnGray_ = false;
    engine::Color gradientTop_ = engine::Color::white();
    engine::Color gradientBottom_ = {0.7f, 0.7f, 0.7f, 1};
    int width_ = 100;
    int height_ = 100;
    int depth_ = 0;
    Pivot pivot_ = Pivot::Center;
    std::string elementId_;
    uint64_t changeCount_ = 0;
    int nextListener_ = 0;
    std::vector<std::pair<int, ChangeListener>> listeners_;
    AnchorPoint applied_[4];
};

// Keeps something in step with the value of a widget on its own object (a text, a number).
class ValueSync : public engine::Behaviour {
  public:
    // Whether it follows widgets of this kind.
    virtual bool Accepts(const Widget& widget) const = 0;
    virtual void SyncWith(Widget& widget) = 0;
};

// Makes the widget component types known by name for templates. Safe to call again.
void RegisterComponents();

}  // namespace widgets
