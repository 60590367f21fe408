#pragma once
// A clickable placeholder: forwards its trigger's clicks to callbacks and lets its owner reach
// the trigger and collider on its object.
#include <cstdint>
#include <string>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

class QXUIEventTrigger;

class EmptyItem : public QXRefBehaviour {
  public:
    Callback<void()> clickAction;
    Callback<void(int32_t)> clickAction1;
    int32_t Index = 0;

    void SetAction(Callback<void()> action) { clickAction = std::move(action); }
    void SetAction(Callback<void(int32_t)> action) { clickAction1 = std::move(action); }
    // The trigger entries' handler: the plain callback first, then the indexed one.
    void OnFunction();
    // Presses the trigger in code: every entry runs, its toggle turns on without a toggle event.
    void OnToggleClick();
    // The guide id the tutorial points at.
    void SetTriggerFunctionID(int32_t id);
    void SetButtonText(const std::string& btnName);
    void SetButtonSprite(int32_t sId);
    // Mirrors the trigger's object horizontally; the sprite id is not used.
    void ReverseSprite(int32_t sId);
    void DisableButtonCollider(bool isDisable);
    void SetChildNodeVisiable(int32_t v);

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<QXUIEventTrigger> trigger();
};

void RegisterEmptyItemComponents();

}  // namespace qx
