/*
 * These classes write values into numbered elements of their reference data and turn taps or
 * computed delays into callbacks, which run through InvokeGuarded. Element writes are skipped when
 * there is no reference data. ActionGotoItem is the one that keeps data between calls: Init stores
 * the notice that a later tap runs.
 */
#include "ui/toolkit/QXActionItems.h"

#include "protocol/QX8_playerUpdateNotify.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {
namespace {
using X = QXRefDataExtension;
}  // namespace

void ActionItem::SetSprite(int32_t sid) { SetSprite(std::to_string(sid)); }

void ActionItem::SetSprite(const std::string& sid) {
    if (auto data = RefData()) X::SetSpriteName(*data, 1, sid);
}

void ActionItem::SetText(const std::string& content) {
    auto data = RefData();
    if (!data) return;
    const size_t dot = content.find('.');
    if (dot == std::string::npos) {
        X::SetText(*data, 2, content);
        return;
    }
    // Only the part between the first two dots goes to element 2: "Lv.5.2" shows "Lv" and "5", and
    // ".2" is dropped.
    const size_t end = content.find('.', dot + 1);
    X::SetText(*data, 4, content.substr(0, dot));
    X::SetText(
        *data, 2,
        content.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1));
}

void ActionItem::RespondState(bool isEnable) {
    if (auto data = RefData()) X::SetBoxColliderEnable(*data, 3, isEnable);
}

void ActionItem::OnFunction() {
    if (OnItemClick) InvokeGuarded(OnItemClick, engine::Ref<ActionItem>(this));
}

void ActionGotoItem::Init(std::shared_ptr<Notify> d) {
    // Stored before the table is checked, so a tap can still run the notice when nothing could be
    // drawn. A null notice turns the tap off.
    Response = std::move(d);
    auto data = RefData();
    if (!data || !Response) return;
    X::SetTexture(*data, 1, Response->get_Icon(), QXLResType::TextureUIImage, nullptr,
                  QXLoader::DefaultPrority);
    X::SetText(*data, 2, Response->get_Describe().value_or(""));
}

void ActionGotoItem::OnFunction() {
    if (!Response) return;
    // The notice may be replaced by the click handler; the tap runs the one that was tapped.
    auto tapped = Response;
    if (OnClickItem) InvokeGuarded(OnClickItem, engine::Ref<ActionGotoItem>(this));
    // Runs after the click handler and whether or not one is set.
    GotoRunner::Goto(tapped->get_QuestTarget().value_or(""), GotoSource::Server, nullptr);
}

void AnimationGlueItem::CalculateDelay(int32_t count, const std::any& data,
                                       const OnDelay& onCallBack) {
    if (!onCallBack) return;
    // Without reference data the step stays 0 and the callback still runs, with no delay. A step
    // of 0.5 and a count of 3 give 1.5.
    float step = 0;
    if (auto table = RefData()) step = table->GetElement<float>(1);
    InvokeGuarded(onCallBack, step * static_cast<float>(count),
                  engine::Ref<engine::Transform>(&transform()), data);
}

void BubbleUICtrl::SetIcon(int32_t icon) {
    if (auto data = RefData()) X::SetSpriteName(*data, 10, std::to_string(icon));
}

void BubbleUICtrl::SetIconBg(int32_t iconBg) {
    if (auto data = RefData()) X::SetSpriteName(*data, 11, std::to_string(iconBg));
}

void BubbleUICtrl::EnableAnimation(int32_t animID) {
    auto data = RefData();
    auto group = data ? data->GetEngineElement<nTweenGroup>(animID, false) : nullptr;
    // An id that matches no tween group is ignored.
    if (!group) return;
    // A plain start, not a safe one: the bubble's loop has to run again after DisableAnimation.
    group->ResetToBegin();
    group->OnStart(true, 1);
}

void BubbleUICtrl::DisableAnimation(int32_t animID) {
    if (auto data = RefData()) X::StopAnimation(*data, animID, true, true);
}

}  // namespace qx
