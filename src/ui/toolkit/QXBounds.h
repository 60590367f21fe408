#pragma once
// Keeps the bounds of the widgets below a UI object, recomputed on the next frame after one of
// them changes (when dynamic), for views that lay out around content of varying size.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "widgets/Widget.h"

namespace qx {

struct WidgetBounds {
    engine::Vector3 center;
    engine::Vector3 extents;
    friend bool operator==(const WidgetBounds&, const WidgetBounds&) = default;
};

class QXBounds : public engine::Behaviour {
  public:
    engine::Ref<widgets::Widget> widget;
    bool isDynamic = false;
    bool considerInactive = false;
    std::vector<engine::Ref<widgets::Widget>> ignoreWidgets;

    const WidgetBounds& bounds() const { return _bounds; }
    bool IsDirty() const { return isDirty; }
    void SetDirty() { isDirty = true; }

    // With widget set: every widget from its object down, inactive ones too; otherwise the
    // active widgets from this object down. Both in this object's space.
    void Calculate();
    // widget becomes the last widget below this object that raised the largest half-width or
    // half-height seen so far.
    void FindMaxWidget();
    // A child "MaxWidget" as large as the widgets below, which becomes widget.
    void CreateMaxWidget();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void UpdateTransform(engine::Transform& t);
    void Watch(widgets::Widget& w);

    WidgetBounds _bounds;
    bool isDirty = false;
    std::vector<std::pair<engine::Ref<widgets::Widget>, int>> watched_;
};

void RegisterToolkitBoundsComponents();

}  // namespace qx
