#include "ui/toolkit/QXBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/SceneExtensions.h"

namespace qx {

using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

struct Box {
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    Vector3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::lowest()};
    bool any = false;
    void Add(Vector3 p) {
        any = true;
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Add(const Transform& relativeTo, const widgets::Widget& w) {
        const auto pivot = w.pivotOffset();
        const float width = static_cast<float>(w.width()), height = static_cast<float>(w.height());
        const float x0 = -pivot.x * width, y0 = -pivot.y * height;
        for (const Vector3 corner : {Vector3(x0, y0), Vector3(x0 + width, y0),
                                     Vector3(x0, y0 + height), Vector3(x0 + width, y0 + height)})
            Add(relativeTo.InverseTransformPoint(w.transform().TransformPoint(corner)));
    }
    WidgetBounds Result() const {
        if (!any) return {};
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

bool Shown(const widgets::Widget& w) { return w.gameObject().activeInHierarchy() && w.enabled(); }

// The box around the rectangles of the widgets on content and below it, in relativeTo's space
// (zero when there are none). Unlike the toolkit's own measure it can count inactive widgets.
WidgetBounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                           bool considerInactive) {
    Box box;
    for (const auto& w : content.gameObject().GetComponentsInChildren<widgets::Widget>(true))
        if (considerInactive || Shown(*w)) box.Add(relativeTo, *w);
    return box.Result();
}

WidgetBounds CalculateRelativeWidgetBounds(const Transform& relativeTo,
                                           const std::vector<Ref<widgets::Widget>>& list) {
    Box box;
    for (const auto& w : list)
        if (w) box.Add(relativeTo, *w);
    return box.Result();
}

}  // namespace

void QXBounds::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("widget", widget);
    v.Field("isDynamic", isDynamic);
    v.Field("considerInactive", considerInactive);
    v.Field("ignoreWidgets", ignoreWidgets);
}

void QXBounds::Awake() {
    if (!isDynamic) return;
    if (widget) {
        Watch(*widget);
        return;
    }
    UpdateTransform(transform());
}

void QXBounds::UpdateTransform(Transform& t) {
    if (!t.gameObject().activeSelf() && !considerInactive) return;
    if (auto w = t.gameObject().GetComponent<widgets::Widget>()) {
        const bool ignored =
            std::find(ignoreWidgets.begin(), ignoreWidgets.end(), w) != ignoreWidgets.end();
        if (!ignored) Watch(*w);
    }
    for (auto* child : t.ChildrenRaw()) UpdateTransform(*child);
}

void QXBounds::Watch(widgets::Widget& w) {
    std::weak_ptr<const void> token = Token();
    const int id = w.AddChangeListener([this, token](widgets::Widget&) {
        if (!token.expired()) SetDirty();
    });
    watched_.emplace_back(Ref<widgets::Widget>(&w), id);
}

void QXBounds::OnDestroy() {
    for (auto& [w, id] : watched_)
        if (w) w->RemoveChangeListener(id);
    watched_.clear();
}

void QXBounds::Update() {
    if (isDirty) Calculate();
}

void QXBounds::Calculate() {
    if (widget)
        _bounds = CalculateRelativeWidgetBounds(transform(), widget->transform(), true);
    else
        _bounds = CalculateRelativeWidgetBounds(transform(), transform(), false);
    isDirty = false;
}

void QXBounds::FindMaxWidget() {
    float halfWidth = 0, halfHeight = 0;
    const Ref<Transform> self(&transform());
    for (const auto& t : TransformExtension::ListChildren(self, true)) {
        if (t == self) continue;  // the object's own widget is not among them
        for (const auto& w : t->gameObject().GetComponents<widgets::Widget>()) {
            if (!considerInactive && !Shown(*w)) continue;
            const auto b = CalculateRelativeWidgetBounds(transform(), {w});
            bool raised = false;
            if (b.extents.x > halfWidth) {
                halfWidth = b.extents.x;
                raised = true;
            }
            if (b.extents.y > halfHeight) {
                halfHeight = b.extents.y;
                raised = true;
            }
            if (raised) widget = w;
        }
    }
    Calculate();
}

void QXBounds::CreateMaxWidget() {
    const auto b = CalculateRelativeWidgetBounds(transform(), transform(), considerInactive);
    auto go = engine::GameObject::Create("MaxWidget");
    go->transform().SetParent(&transform(), false);
    go->transform().set_localPosition({b.center.x, b.center.y, 0});
    go->transform().set_localRotation(engine::Quaternion::identity());
    go->transform().set_localScale(Vector3::one());
    go->set_layer(gameObject().layer());
    auto w = go->AddComponent<widgets::Widget>();
    w->set_width(static_cast<int>(std::lround(b.extents.x * 2)));
    w->set_height(static_cast<int>(std::lround(b.extents.y * 2)));
    widget = w;
    Calculate();
}

void RegisterToolkitBoundsComponents() { engine::ComponentTypes::Register<QXBounds>("QXBounds"); }

}  // namespace qx
