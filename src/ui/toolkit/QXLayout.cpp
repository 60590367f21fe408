/*
 * Gathers layout geometry: points on circles, sampled Bezier curves, widget anchoring, scroll view
 * springs and character positions in labels. The parts are independent of one another, but within
 * each the public calls share one worker: both circle shapes use the same generator, both curves
 * the same sampler, and the two label measurements the same character pass. That pass assigns its
 * text to the label, so measuring changes what the label shows.
 */
#include "ui/toolkit/QXLayout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/Utf16.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/TextMetrics.h"

namespace qx {

using engine::Vector2;
using engine::Vector3;

namespace {

// pointCount angles from straight up, clockwise; at each, one point per radius in that order.
std::vector<Vector2> CirclePoints(std::initializer_list<float> radii, int pointCount,
                                  Vector2 origin) {
    std::vector<Vector2> out;
    if (pointCount < 1) return out;
    // The factor turns degrees into radians for sin and cos. Four points of radius 10 step by 90
    // degrees and give about (0, 10), (10, 0), (0, -10) and (-10, 0) around the origin; a count
    // below 1 has returned already, so the division is never by zero.
    const float step = 360.0f / static_cast<float>(pointCount) * 0.017453292f;
    for (int i = 0; i < pointCount; ++i) {
        const float a = step * static_cast<float>(i);
        for (const float r : radii)
            out.push_back({origin.x + Circular2D::GetX(r, a), origin.y + Circular2D::GetY(r, a)});
    }
    return out;
}

}  // namespace

std::vector<Vector2> Circular2D::Get2DCircularPoints(float r, int pointCount, Vector2 orginPoint) {
    return CirclePoints({r}, pointCount, orginPoint);
}

std::vector<Vector2> Circular2D::Get2DHollowCircularPoints(float r, float r1, int pointCount,
                                                           Vector2 orginPoint) {
    // The result holds 2 * pointCount points in pairs: index 2i lies on radius r1 and 2i + 1 on
    // radius r, at the same angle.
    return CirclePoints({r1, r}, pointCount, orginPoint);
}

// Sine gives x and cosine gives y because the angle, in radians, starts at straight up and not at
// the x axis.
float Circular2D::GetX(float rad, float angle) { return std::sin(angle) * rad; }
float Circular2D::GetY(float rad, float angle) { return std::cos(angle) * rad; }

namespace {

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// A missing transform counts as the world origin, so a curve with an unset point is still
// computed.
Vector3 WorldOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->position() : Vector3::zero();
}

}  // namespace

template <class Point>
void BezierCurvePointRenderer::Sample(Point point, Vector3 last) {
    pointList.clear();
    // A count below 1 would never advance t; one step then covers the curve.
    const float step = 1.0f / static_cast<float>(std::max(1, vertexCount));
    for (float t = 0; t <= 1.0f; t += step) pointList.push_back(point(Clamp01(t)));
    // Adding up the step in floats may miss 1 slightly, so the exact end is appended in any case.
    // With a vertexCount of 4 the steps are exact: five samples from 0 to 1 and then the end point
    // again, six in all.
    pointList.push_back(last);
}

void BezierCurvePointRenderer::BezierCurveWithThree() {
    const Vector3 p1 = WorldOf(point1), p2 = WorldOf(point2), p3 = WorldOf(point3);
    // Interpolating twice gives the quadratic curve; at t = 0.5 it weighs the points a quarter, a
    // half and a quarter.
    Sample([&](float t) { return Lerp(Lerp(p1, p2, t), Lerp(p2, p3, t), t); }, p3);
}

void BezierCurvePointRenderer::BezierCurveWithUnlimitPoints() {
    // Has to come before the sampling, because back() on an empty vector is undefined.
    if (positions.empty()) {
        pointList.clear();
        return;
    }
    Sample([&](float t) { return UnlimitBezierCurve(positions, t); }, WorldOf(positions.back()));
}

Vector3 BezierCurvePointRenderer::UnlimitBezierCurve(
    const std::vector<engine::Ref<engine::Transform>>& trans, float t) {
    t = Clamp01(t);
    std::vector<Vector3> p;
    p.reserve(trans.size());
    for (const auto& tr : trans) p.push_back(WorldOf(tr));
    if (p.empty()) return Vector3::zero();
    const size_t n = p.size();
    // Each pass blends neighbours and leaves one point fewer, so four points become three, two,
    // then one. Working in place is sound because p[i + 1] still holds the previous pass's value
    // when p[i] is written. A single point is returned as it is.
    for (size_t k = 0; k + 1 < n; ++k)
        for (size_t i = 0; i + 1 < n - k; ++i) p[i] = Lerp(p[i], p[i + 1], t);
    return p[0];
}

std::vector<Vector3> BezierCurvePointRenderer::GetPointsData() {
    // The curve is computed only while the list is empty. Later moves of the points do not show
    // until one of the curve methods is called again.
    if (pointList.empty()) BezierCurveWithThree();
    return pointList;
}

void BezierCurvePointRenderer::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("point1", point1);
    v.Field("point2", point2);
    v.Field("point3", point3);
    v.Field("vertexCount", vertexCount);
    v.Field("positions", positions);
}

void AdaptationUIResolution::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("anchorTarget", anchorTarget);
    v.Field("left", left);
    v.Field("bottom", bottom);
    v.Field("right", right);
    v.Field("top", top);
    v.Field("anchorUpdate", anchorUpdate);
}

void AdaptationUIResolution::Start() {
    if (!anchorTarget) {
        // Without a preset target, the search starts at this object and climbs to the nearest one
        // with a panel that does not clip. If there is none the target stays null and no anchors
        // are set.
        for (auto t = engine::Ref<engine::Transform>(&transform()); t; t = t->parent()) {
            bool found = false;
            for (auto& p : t->gameObject().GetComponents<widgets::Panel>()) {
                if (p->clipping == widgets::Clipping::None) {
                    anchorTarget = engine::Ref<engine::GameObject>(&t->gameObject());
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
    uiRect = gameObject().GetComponent<widgets::Widget>();
    if (uiRect && GetComponent<widgets::BoxCollider>()) uiRect->autoResizeBoxCollider = true;
    if (!uiRect || !anchorTarget) return;
    uiRect->updateAnchors = anchorUpdate;
    engine::Ref<engine::Transform> target(&anchorTarget->transform());
    // The middle number picks the target's edge, 0 for left or bottom and 1 for right or top, and
    // the last is an offset from it. A right value of -20 thus ends the widget 20 units inside the
    // target's right edge.
    uiRect->leftAnchor = {target, 0, left};
    uiRect->bottomAnchor = {target, 0, bottom};
    uiRect->rightAnchor = {target, 1, right};
    uiRect->topAnchor = {target, 1, top};
    uiRect->MarkAsChanged();
}

bool UIPanelExtend::GreaterThanOrEqualHalfByPivotLeft(const widgets::Panel& p,
                                                      const engine::Transform& item) {
    // Uses the item's position relative to its own parent: with a clip width of 400 the answer is
    // true from x = 200 on.
    return item.localPosition().x >= p.clipSize.x / 2;
}

void UIScrollViewExtend::ItemSpringMove(widgets::ScrollView& sv, const engine::Transform& moveItem,
                                        bool springRestrictWithinBounds, float strength,
                                        std::function<void()> onFinished) {
    auto panel = sv.gameObject().GetComponent<widgets::Panel>();
    // Without a clipping panel nothing moves and onFinished is not called.
    if (!panel || !panel->clips()) return;
    const Vector3 p = panel->transform().InverseTransformPoint(moveItem.position());
    const Vector3 current = panel->transform().localPosition();
    // Moving the panel to the negated item position brings the item to the origin of the panel's
    // parent when the panel is unscaled and unrotated. An axis that cannot scroll keeps its
    // current value: an item at (120, -300) in a vertical view with x at 0 gives (0, 300).
    const Vector3 target(sv.canMoveHorizontally() ? -p.x : current.x,
                         sv.canMoveVertically() ? -p.y : current.y, -p.z);
    auto spring = widgets::SpringPanel::Begin(panel->gameObject(), target, strength,
                                              springRestrictWithinBounds);
    if (spring) spring->onFinished = std::move(onFinished);
}

void UIScrollViewExtend::AdjustSpringVisiableArea(widgets::ScrollView& sv, bool horizontal,
                                                  bool vertical) {
    auto panel = sv.gameObject().GetComponent<widgets::Panel>();
    if (!panel) return;
    const auto b = widgets::CalculateRelativeWidgetBounds(sv.transform(), sv.transform());
    const auto offset = panel->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    const float dx = horizontal ? offset.x : 0, dy = vertical ? offset.y : 0;
    // Compares the squared length, so corrections shorter than about 0.32 units start no spring.
    if (dx * dx + dy * dy <= 0.1f) return;
    const Vector3 at = sv.transform().localPosition();
    // Halves go to the even neighbour, as the default rounding mode does.
    const Vector3 target(std::nearbyint(at.x + dx), std::nearbyint(at.y + dy), at.z);
    widgets::SpringPanel::Begin(panel->gameObject(), target, 8, false);
}

namespace {

// Each shown UTF-16 unit of the source and its index there, tags skipped as the label's own
// markup reader skips them.
std::vector<std::pair<char16_t, int>> PrintableUnits(std::string_view str, bool markup) {
    std::vector<std::pair<char16_t, int>> out;
    const std::u16string units = utf16::ToUtf16(str);
    // Byte offset of each unit's code point start, to ask the markup reader about a bracket span.
    std::vector<size_t> byteAt;
    for (size_t b = 0; b < str.size();) {
        const auto c = static_cast<unsigned char>(str[b]);
        // The lead byte gives the length of a UTF-8 sequence. Four-byte ones fill two UTF-16 units
        // and are entered twice, which keeps byteAt in step with units; for a two-byte letter
        // followed by a bracket it holds 0 and 2.
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        byteAt.push_back(b);
        if (len == 4) byteAt.push_back(b);  // a surrogate pair
        b += len;
    }
    for (size_t i = 0; i < units.size();) {
        const char16_t u = units[i];
        if (markup && u == u'[') {
            // A doubled bracket is an escaped one: it shows a single character, recorded at the
            // index of the first.
            if (i + 1 < units.size() && units[i + 1] == u'[') {
                out.push_back({u'[', static_cast<int>(i)});
                i += 2;
                continue;
            }
            const size_t close = units.find(u']', i + 1);
            if (close != std::u16string::npos) {
                const size_t from = i < byteAt.size() ? byteAt[i] : str.size();
                const size_t to = close < byteAt.size() ? byteAt[close] + 1 : str.size();
                // A span that strips to nothing is a tag and is skipped whole; otherwise the
                // bracket is an ordinary character. Where [b] is a tag, "a[b]c" yields a at 0 and
                // c at 4.
                if (widgets::StripMarkup(str.substr(from, to - from)).empty()) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back({u, static_cast<int>(i)});
        ++i;
    }
    return out;
}

}  // namespace

void UILabelTool::UpdateCharacterPosition(widgets::Label& label, std::string_view str,
                                          std::vector<Vector3>& verts, std::vector<int>& indices) {
    verts.clear();
    indices.clear();
    label.set_text(std::string(str));
    const auto& positions = label.characterPositions();
    std::u16string shown;
    // Line breaks are left out so that shown[k] and positions[k] speak of the same character.
    for (char16_t c : utf16::ToUtf16(label.processedText()))
        if (c != u'\n') shown.push_back(c);
    const int size = label.finalFontSize();
    const float w = static_cast<float>(label.width()), h = static_cast<float>(label.height());
    const engine::Vector2 pivot = label.pivotOffset();  // (0,0) bottom left .. (1,1) top right
    // Moves positions measured from the top left, y down, to the label's pivot, y up. For a
    // centred 200 by 40 label the shifts are -100 and 20, so a size 20 character at (0, 0) lands
    // at x = -100, y = 10.
    const float shiftX = -w * pivot.x;
    const float shiftY = h * (1 - pivot.y);
    // Spaces dropped at wrap points and lines cut by clamping are in the source only: the shown
    // characters are matched to the source in order.
    const auto source = PrintableUnits(str, label.supportEncoding());
    size_t s = 0;
    for (size_t k = 0; k < shown.size() && k < positions.size(); ++k) {
        while (s < source.size() && source[s].first != shown[k]) ++s;
        // If "ab cd" wraps at its space, the shown "abcd" gets the indices 0, 1, 3 and 4. Once the
        // source runs out the index is -1.
        const int index = s < source.size() ? source[s++].second : -1;
        const float x = positions[k].x + shiftX;
        const float y = -(positions[k].y + static_cast<float>(size) / 2) + shiftY;
        // Each character adds two points, its left and right ends at mid height, but one index.
        // Entry k of indices therefore belongs to verts 2k and 2k + 1, which
        // CalculateSinglePosition depends on.
        verts.push_back({x, y, 0});
        verts.push_back({x + widgets::TextMetrics::Advance(shown[k], size), y, 0});
        indices.push_back(index);
    }
}

Vector2 UILabelTool::CalculatePrintedSize(widgets::Label& label, std::string_view text) {
    std::vector<Vector3> verts;
    std::vector<int> indices;
    UpdateCharacterPosition(label, text, verts, indices);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& v : verts) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {maxX - minX, maxY - minY};
}

Vector2 UILabelTool::CalculateSinglePosition(widgets::Label& label, std::string_view text,
                                             int index) {
    std::vector<Vector3> verts;
    std::vector<int> indices;
    UpdateCharacterPosition(label, text, verts, indices);
    // No character was laid out, so there is no pair to read and the result is (0, 0).
    if (verts.size() < 2) return {};
    const auto it = std::find(indices.begin(), indices.end(), index);
    // The last character is the default, used when the index is not among the shown ones, such as
    // a space dropped at a wrap or a position past the end.
    size_t first = verts.size() - 2;
    if (it != indices.end()) {
        const auto k = static_cast<size_t>(it - indices.begin());
        if (2 * k + 1 < verts.size()) first = 2 * k;
    }
    return {(verts[first].x + verts[first + 1].x) / 2, (verts[first].y + verts[first + 1].y) / 2};
}

void RegisterToolkitLayoutComponents() {
    engine::ComponentTypes::Register<BezierCurvePointRenderer>("BezierCurvePointRenderer");
    engine::ComponentTypes::Register<AdaptationUIResolution>("AdaptationUIResolution");
}

}  // namespace qx
