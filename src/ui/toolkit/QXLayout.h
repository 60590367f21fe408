#pragma once
// Geometry and layout routines that feature views call over the widget toolkit: points on a circle
// or ring, Bezier sampling for flying rewards, a widget stretched over its root panel with
// margins, the half-width test on a clipping panel, and per-character positions of labels.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx {

struct Circular2D {
    // pointCount points, the first straight above the origin, going clockwise.
    static std::vector<engine::Vector2> Get2DCircularPoints(float r, int pointCount,
                                                            engine::Vector2 orginPoint);
    // Two points per angle, inner (r1) then outer (r).
    static std::vector<engine::Vector2> Get2DHollowCircularPoints(float r, float r1, int pointCount,
                                                                  engine::Vector2 orginPoint);
    static float GetX(float rad, float angle);
    static float GetY(float rad, float angle);
};

class BezierCurvePointRenderer : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> point1, point2, point3;
    int32_t vertexCount = 0;
    std::vector<engine::Ref<engine::Transform>> positions;
    std::vector<engine::Vector3> pointList;

    // Samples the three-point curve first when nothing was sampled yet.
    std::vector<engine::Vector3> GetPointsData();
    void BezierCurveWithThree();
    void BezierCurveWithUnlimitPoints();
    // De Casteljau over the world positions of the transforms; t is clamped to 0..1.
    static engine::Vector3 UnlimitBezierCurve(
        const std::vector<engine::Ref<engine::Transform>>& trans, float t);

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    template <class Point>
    void Sample(Point point, engine::Vector3 last);
};

// Stretches the widget on its object over its unclipped root panel (or a set target) with fixed
// margins, set up once when the object starts; the widget then follows with anchorUpdate and
// keeps its box collider on its rectangle.
class AdaptationUIResolution : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> anchorTarget;
    int32_t left = -10, bottom = -10, right = 10, top = 10;
    widgets::AnchorUpdate anchorUpdate = widgets::AnchorUpdate::OnStart;
    engine::Ref<widgets::Widget> uiRect;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
};

struct UIPanelExtend {
    // The item's local x is at least half the width of the panel's clip region.
    static bool GreaterThanOrEqualHalfByPivotLeft(const widgets::Panel& p,
                                                  const engine::Transform& item);
};

struct UIScrollViewExtend {
    // Springs the scroll view's clipping panel so that the item comes to the panel's origin, on
    // the axes the view can move on.
    static void ItemSpringMove(widgets::ScrollView& sv, const engine::Transform& moveItem,
                               bool springRestrictWithinBounds = true, float strength = 6.0f,
                               std::function<void()> onFinished = nullptr);
    // Springs the content back into the clip region on the chosen axes (strength 8), when it is
    // out by more than a tenth of a unit squared.
    static void AdjustSpringVisiableArea(widgets::ScrollView& sv, bool horizontal, bool vertical);
};

struct UILabelTool {
    // Sets the text and lists two points (left and right edge, at the middle of the line) per
    // printed character, relative to the label's pivot with y up, and the index of each printed
    // character in str (UTF-16 units, as the toolkit counts).
    static void UpdateCharacterPosition(widgets::Label& label, std::string_view str,
                                        std::vector<engine::Vector3>& verts,
                                        std::vector<int>& indices);
    static engine::Vector2 CalculatePrintedSize(widgets::Label& label, std::string_view text);
    // The middle of the character at index of text; the last printed one for an index that did
    // not print (a mark-up character). Zero for a text that prints nothing.
    static engine::Vector2 CalculateSinglePosition(widgets::Label& label, std::string_view text,
                                                   int index);
};

// Makes the components of this file known to templates by name. Safe to call again.
void RegisterToolkitLayoutComponents();

}  // namespace qx
