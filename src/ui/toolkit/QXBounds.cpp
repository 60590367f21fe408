/*
 * Measures the widgets under an object, or those from one chosen widget down, and stores centre
 * and half-size. When dynamic, Awake listens for changes of the widgets; a change only sets the
 * dirty flag and Update then calculates, so many changes between two updates cost one measurement.
 * FindMaxWidget and CreateMaxWidget choose or create the widget to measure and calculate at once.
 */
#include "ui/toolkit/QXBounds.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/SceneExtensions.h"
#include "widgets/Layout.h"

namespace qx {

using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

bool Shown(const widgets::Widget& w) { return w.gameObject().activeInHierarchy() && w.enabled(); }

WidgetBounds FromBox(const widgets::Bounds& b) { return {b.center(), b.size() * 0.5f}; }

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
    // An inactive object ends the walk for its whole subtree unless considerInactive is set. An
    // ignored widget, in contrast, is only not listened to; its children are still visited.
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
        // The token is tested before the object is touched, so a call that arrives after the token
        // has expired does nothing.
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
        _bounds =
            FromBox(widgets::CalculateRelativeWidgetBounds(transform(), widget->transform(), true));
    else
        _bounds = FromBox(widgets::CalculateRelativeWidgetBounds(transform(), transform()));
    isDirty = false;
}

void QXBounds::FindMaxWidget() {
    float halfWidth = 0, halfHeight = 0;
    const Ref<Transform> self(&transform());
    for (const auto& t : TransformExtension::ListChildren(self, true)) {
        if (t == self) continue;  // the object's own widget is not among them
        for (const auto& w : t->gameObject().GetComponents<widgets::Widget>()) {
            if (!considerInactive && !Shown(*w)) continue;
            const auto b = FromBox(widgets::CalculateRelativeWidgetBounds(transform(), *w));
            bool raised = false;
            // Width and height are raised independently: after a 100 x 10 widget (half 50 and 5),
            // one of 20 x 60 (10 and 30) becomes widget by its height, and one of 90 x 50 (45 and
            // 25) then changes nothing.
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
    // Measured before the new child exists, so the child cannot count towards its own size.
    const auto b =
        FromBox(widgets::CalculateRelativeWidgetBounds(transform(), transform(), considerInactive));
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
