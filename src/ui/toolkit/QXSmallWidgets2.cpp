/*
 * Runs timed, delayed and listening behaviour for template components, and offers static helpers
 * for signal receivers and triggers. Components that subscribe to something outside themselves do
 * it on waking and undo it on destruction: QXCDTimeItem with CDTimeManager, the size helper with
 * its widget. Delayed work goes through routines or loader callbacks that check their targets
 * again when they run. Cooldown changes come in through UpdateItem and replace the bound record,
 * from which _OnInit draws text and colour.
 */
#include "ui/toolkit/QXSmallWidgets2.h"

#include <any>

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {
namespace {

// Shared by the two timed effect components below. The arguments are taken by value, so the
// routine's frame owns the action across the wait.
engine::Routine AfterSeconds(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    action();
}

}  // namespace

// ---- QXCDTimeItem

bool QXCDTimeItem::IsUseable() const {
    const auto& data = QXThriftData();
    return !data || data->get_IsCanUse() || data->get_CdTime() == 0;
}

void QXCDTimeItem::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    CDTimeManager::Instance().Regist(this, true);
    registered_ = true;
}

void QXCDTimeItem::_OnDestroy() {
    QXRefThriftBehaviour::_OnDestroy();
    // An item that never woke was never registered, so there is nothing to take back.
    if (registered_) CDTimeManager::Instance().Unregist(this);
    registered_ = false;
}

void QXCDTimeItem::_OnInit() {
    const auto& data = QXThriftData();
    auto table = RefData();
    if (!data || !table) return;
    const int32_t left = data->get_CdTime();
    // At 0 or below the description shows, or an empty text when the record has none; from 1 up
    // the remaining time shows.
    QXRefDataExtension::SetText(
        *table, 1,
        left < 1 ? data->get_Desc().value_or("") : Utils::GetTimeHHMMSS(left, false, 1, false));
    QXRefDataExtension::SetColor(
        *table, 1, ColorDict::GetColor(ColorDictId, int32_t{data->get_Color()}, 1.0f));
}

void QXCDTimeItem::UpdateItem(const CDTimeResponsePtr& item, const int32_t& key, EUpdateType type) {
    (void)type;
    const auto& data = QXThriftData();
    // Only an update whose key equals the bound id replaces the record; an item without a record
    // has no id to compare and ignores updates.
    if (data && item && key == data->get_Id()) SetQXThriftData(item);
}

// ---- QXRenderDelayActive

void QXRenderDelayActive::_OnAwake() {
    QXBehaviour::_OnAwake();
    if (!mRender) return;
    StartRoutineWaitEndOfFrame(
        [this] {
            // The renderer may have been destroyed during the wait, so it is tested again.
            if (mRender) mRender->set_enabled(true);
        },
        frames);
}

void QXRenderDelayActive::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("mRender", mRender);
    v.Field("frames", frames);
}

// ---- QXWidgetDimensionsChangedHelper

void QXWidgetDimensionsChangedHelper::Awake() {
    if (!widget) widget = GetComponent<widgets::Widget>();
    if (!widget) return;
    // The starting size is stored before listening, so a first report with the same size does not
    // trigger a layout.
    width_ = widget->width();
    height_ = widget->height();
    listener_ = widget->AddChangeListener([this](widgets::Widget& w) { OnDimensionsChanged(w); });
    if (!table)
        if (auto parent = transform().parent()) table = widgets::FindTable(*parent);
}

void QXWidgetDimensionsChangedHelper::OnDestroy() {
    // The widget may live on without this helper.
    if (widget && listener_ != 0) widget->RemoveChangeListener(listener_);
    listener_ = 0;
}

void QXWidgetDimensionsChangedHelper::OnDimensionsChanged(widgets::Widget& w) {
    // Widgets report every change; only a new size moves the rows below.
    if (w.width() == width_ && w.height() == height_) return;
    // Storing the new size makes the next report of it a no-op. From 100 by 40, a report of 100 by
    // 60 flags the table once, and a repeat of 100 by 60 does nothing.
    width_ = w.width();
    height_ = w.height();
    if (table) table->repositionNow = true;
}

void QXWidgetDimensionsChangedHelper::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("widget", widget);
    v.Field("table", table);
}

// ---- TextureLoader

void TextureLoader::_OnAwake() {
    QXBehaviour::_OnAwake();
    LoadTexture();
}

void TextureLoader::LoadTexture() {
    if (!texture || imageId == 0 || resType == 0 || !QXLoader::Loader()) return;
    // Only the widget reference is captured, so the callback does not depend on this component
    // still existing; a failed load keeps the current texture.
    engine::Ref<widgets::Texture> target = texture;
    QXLoader::Load<engine::Texture2D>(imageId, static_cast<QXLResType>(resType),
                                      QXLoader::OnLoaded<engine::Texture2D>(
                                          [target](engine::Ref<engine::Texture2D> t, bool error) {
                                              if (error || !t || !target) return;
                                              target->set_mainTexture(t);
                                          }),
                                      engine::Ref<engine::Object>(texture.Get()),
                                      QXLoader::DefaultPrority, true);
}

void TextureLoader::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("texture", texture);
    v.Field("imageId", imageId);
    v.Field("resType", resType);
}

// ---- SM_destroyThisTimedC

void SM_destroyThisTimedC::Start() {
    // The notification and the removal are timed separately from this moment; without a receiver
    // or a method name only the removal is scheduled.
    if (eventReceiver && !callWhenFinish.empty())
        StartRoutine(AfterSeconds(skill_wait_time, [this] { createOther(); }));
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()), destroyTime);
}

void SM_destroyThisTimedC::createOther() {
    // Checked again because the receiver may have gone during the wait, and because the method can
    // also be called directly.
    if (!eventReceiver || callWhenFinish.empty()) return;
    eventReceiver->SendMessage(callWhenFinish, std::any(lineIndex),
                               engine::SendMessageOptions::DontRequireReceiver);
}

void SM_destroyThisTimedC::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("destroyTime", destroyTime);
    v.Field("skillTime", skillTime);
    v.Field("skill_wait_time", skill_wait_time);
    v.Field("eventReceiver", eventReceiver);
    v.Field("callWhenFinish", callWhenFinish);
    v.Field("lineIndex", lineIndex);
}

// ---- SM_StopEffect

void SM_StopEffect::Start() {
    StartRoutine(AfterSeconds(time, [this] { Stop(); }));
}

void SM_StopEffect::Stop() {
    for (auto& ps : GetComponentsInChildren<engine::ParticleSystem>(true))
        if (ps) ps->Pause(false);
}

void SM_StopEffect::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("time", time);
}

// ---- QXSimpleSignalsHelper

void QXSimpleSignalsHelper::Add(ISignalReciever* receiver) {
    // The cross-cast finds the type list on the same object. It yields null for a null receiver as
    // well, so both cases return without subscribing.
    auto* types = dynamic_cast<ISignalTypes*>(receiver);
    if (!types) return;
    for (const auto& type : types->SignalTypes()) QXSimpleSignals::Instance().Add(receiver, type);
}

void QXSimpleSignalsHelper::Remove(ISignalReciever* receiver) {
    auto* types = dynamic_cast<ISignalTypes*>(receiver);
    if (!types) return;
    // Walks the same declared list as Add, so a receiver's type list must not change between the
    // two calls, or subscriptions would stay behind.
    for (const auto& type : types->SignalTypes())
        QXSimpleSignals::Instance().Remove(receiver, type);
}

// ---- QXUIEventTriggerExtension

IQXSceneViewer* QXUIEventTriggerExtension::GetParentScene(QXUIEventTrigger& trigger) {
    return trigger.GetParentScene();
}

engine::Vector3 QXUIEventTriggerExtension::GetScreenPoint(QXUIEventTrigger& trigger) {
    return trigger.GetScreenPoint();
}

void QXUIEventTriggerExtension::Focus(QXUIEventTrigger& trigger, std::function<void()> callback) {
    trigger.Focus(std::move(callback));
}

void RegisterSmallWidgets2() {
    engine::ComponentTypes::Register<QXCDTimeItem>("QXCDTimeItem");
    engine::ComponentTypes::Register<QXRenderDelayActive>("QXRenderDelayActive");
    engine::ComponentTypes::Register<QXWidgetDimensionsChangedHelper>(
        "QXWidgetDimensionsChangedHelper");
    engine::ComponentTypes::Register<TextureLoader>("TextureLoader");
    engine::ComponentTypes::Register<SM_destroyThisTimedC>("SM_destroyThisTimedC");
    engine::ComponentTypes::Register<SM_StopEffect>("SM_StopEffect");
}

}  // namespace qx
