#include "widgets/Panel.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace widgets {

float Panel::finalAlpha() const {
    for (engine::Transform* t = transform().parent().Get(); t; t = t->parent().Get()) {
        if (auto p = t->gameObject().GetComponent<Panel>()) return alpha * p->finalAlpha();
    }
    return alpha;
}

bool Panel::IsVisible(engine::Vector2 local) const {
    if (clipping != Clipping::SoftClip) return true;
    float cx = clipCenter.x + clipOffset.x;
    float cy = clipCenter.y + clipOffset.y;
    return std::fabs(local.x - cx) <= clipSize.x / 2 && std::fabs(local.y - cy) <= clipSize.y / 2;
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
