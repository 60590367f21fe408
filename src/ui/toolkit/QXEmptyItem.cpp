/*
 * Forwards clicks to the owner's callbacks and passes the owner's settings on to the trigger and
 * collider of the same object. Components are looked up at the moment of the call rather than
 * kept, so where one is missing the call does nothing. Triggers and widget events reach the
 * handlers by their registered names, so registration has to come before such a name is resolved.
 */
#include "ui/toolkit/QXEmptyItem.h"

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"

namespace qx {

engine::Ref<QXUIEventTrigger> EmptyItem::trigger() {
    return gameObject().GetComponent<QXUIEventTrigger>();
}

void EmptyItem::OnFunction() {
    // Copies: a callback may replace either while it runs.
    auto plain = clickAction;
    auto indexed = clickAction1;
    if (plain) InvokeGuarded(plain);
    // Index is read after the plain callback has run, so a change made there reaches this one.
    if (indexed) InvokeGuarded(indexed, Index);
}

void EmptyItem::OnToggleClick() {
    if (auto t = trigger()) t->HandleTriggers(true, false, std::nullopt);
}

void EmptyItem::SetTriggerFunctionID(int32_t id) {
    if (auto t = trigger()) t->SetGuid(id);
}

void EmptyItem::SetButtonText(const std::string& btnName) {
    if (auto t = trigger()) t->SetButtonText(btnName);
}

void EmptyItem::SetButtonSprite(int32_t sId) {
    if (auto t = trigger()) t->SetButtonSprite(sId);
}

void EmptyItem::ReverseSprite(int32_t sId) {
    (void)sId;
    auto t = trigger();
    if (!t) return;
    auto& tr = t->transform();
    auto scale = tr.localScale();
    // Flips the current sign instead of setting one, so a second call undoes the first: 1.5
    // becomes -1.5, then 1.5 again.
    scale.x = -scale.x;
    tr.set_localScale(scale);
}

void EmptyItem::DisableButtonCollider(bool isDisable) {
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(!isDisable);
}

void EmptyItem::SetChildNodeVisiable(int32_t v) {
    if (auto table = RefData()) QXRefDataExtension::SetVisiable(*table, v, true);
}

void EmptyItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("Index", Index);
}

void RegisterEmptyItemComponents() {
    engine::ComponentTypes::Register<EmptyItem>("EmptyItem");
    QXTriggerDelegate::Register<EmptyItem>("OnFunction", &EmptyItem::OnFunction);
    QXTriggerDelegate::Register<EmptyItem>("OnToggleClick", &EmptyItem::OnToggleClick);
    widgets::EventDelegate::Register<EmptyItem>("OnFunction", &EmptyItem::OnFunction);
}

}  // namespace qx
