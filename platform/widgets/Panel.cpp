/*
 * Works out how a panel fades, clips and scrolls what it holds. The clip region is clipCenter plus
 * clipOffset with the size clipSize, and the visibility, fading and constraining code all measure
 * against it. MoveContent shifts the panel and that region in opposite directions, then tells the
 * listeners.
 */
#include "widgets/Panel.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace widgets {

// Stops at the nearest panel above and lets that one multiply in the rest of the chain, so each
// ancestor panel counts once: 0.5 inside 0.5 gives 0.25.
float Panel::finalAlpha() const {
    for (engine::Transform* t = transform().parent().Get(); t; t = t->parent().Get()) {
        if (auto p = t->gameObject().GetComponent<Panel>()) return alpha * p->finalAlpha();
    }
    return alpha;
}

bool Panel::IsVisible(engine::Vector2 local) const {
    // ConstrainButDontClip hides nothing either, although clips() is true for it.
    if (clipping != Clipping::SoftClip) return true;
    float cx = clipCenter.x + clipOffset.x;
    float cy = clipCenter.y + clipOffset.y;
    return std::fabs(local.x - cx) <= clipSize.x / 2 && std::fabs(local.y - cy) <= clipSize.y / 2;
}

float Panel::SoftAlpha(engine::Vector2 local) const {
    if (clipping != Clipping::SoftClip) return 1;
    // Per axis: the distance inside the edge over the softness; a hard edge counts as a very
    // narrow soft one, so it still fades over a thousandth of the half size.
    auto axis = [](float d, float half, float soft) {
        // Negative outside the region, which the final clamp turns into 0. With a half size of 50
        // and a softness of 10, a point at 45 gets 5 / 10 = 0.5. The lower limit on half avoids
        // dividing by zero for an empty region.
        float inside = half - std::fabs(d);
        return soft > 0 ? inside / soft : inside * 1000 / std::max(half, 1e-6f);
    };
    const engine::Vector2 c = finalClipCenter();
    float a = std::min(axis(local.x - c.x, clipSize.x / 2, clipSoftness.x),
                       axis(local.y - c.y, clipSize.y / 2, clipSoftness.y));
    return std::clamp(a, 0.f, 1.f);
}

engine::Vector2 ConstrainRect(engine::Vector2 minRect, engine::Vector2 maxRect,
                              engine::Vector2 minArea, engine::Vector2 maxArea) {
    auto axis = [](float lo, float hi, float areaLo, float areaHi) {
        // For a rectangle 20..170 and an area 0..100 the excess is 50, the area widens to -50..150
        // and the offset is -20, giving 0..150, which covers the area. After widening, the area is
        // never the smaller one, so at most one of the two corrections below applies.
        float excess = (hi - lo) - (areaHi - areaLo);
        if (excess > 0) {
            areaLo -= excess;
            areaHi += excess;
        }
        float offset = 0;
        if (lo < areaLo) offset += areaLo - lo;
        if (hi > areaHi) offset -= hi - areaHi;
        return offset;
    };
    return {axis(minRect.x, maxRect.x, minArea.x, maxArea.x),
            axis(minRect.y, maxRect.y, minArea.y, maxArea.y)};
}

engine::Vector2 Panel::CalculateConstrainOffset(engine::Vector2 min, engine::Vector2 max) const {
    engine::Vector2 c = finalClipCenter();
    engine::Vector2 half = clipSize * 0.5f;
    return ConstrainRect(min, max, c - half, c + half);
}

void Panel::MoveContent(engine::Vector3 delta) {
    transform().set_localPosition(transform().localPosition() + delta);
    clipOffset = clipOffset - engine::Vector2{delta.x, delta.y};
    // Comes last, so that listeners see the position and the clip offset already in step.
    NotifyClipMoved();
}

void Panel::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("alpha", alpha);
    v.Field("depth", depth);
    v.Field("clipping", clipping);
    v.Field("clipCenter", clipCenter);
    v.Field("clipSize", clipSize);
    v.Field("clipOffset", clipOffset);
    v.Field("clipSoftness", clipSoftness);
}

}  // namespace widgets
