/*
 * Passes the tutorial and new-tag calls of the lower layers on to GuideManager and NewTagMgr,
 * which are looked up again on each call. The one thing kept here is the scene controller last
 * handed in, so that it can be unregistered when another takes its place. Calls that carry a
 * GuideItem use only its id and work on the manager's own row for it. Table reads and button
 * presses have fallbacks here, so a failure reaches the caller as an empty result or false.
 */
#include "shell/tutorial/GuideServices.h"

#include <exception>

#include "app/BusinessCenterLoaderManager.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/tutorial/GuideManager.h"
#include "shell/tutorial/GuideTables.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::shell::tutorial {

namespace {
GuideManager& Guide() { return GuideManager::Instance(); }
functions::NewTagMgr& Tags() { return functions::NewTagMgr::Instance(); }
}  // namespace

void GuideServices::CreateBusinessCenterLoader() { BusinessCenterLoaderManager::Create(); }

void GuideServices::ReleaseBusinessCenterLoader() {
    // Without an instance nothing is released, so this may be called before any loader was
    // created.
    if (BusinessCenterLoaderManager::HasInstance())
        QXSingletonHelper::Release(BusinessCenterLoaderManager::InstancePtr());
}

void GuideServices::SetController(ISceneGuideController* controller) {
    // The old controller leaves the manager before the new one enters. Passing null only
    // unregisters; passing the same controller again skips the unregister and registers it once
    // more.
    if (appController_ && appController_ != controller) Guide().UnregistCtrl(appController_);
    appController_ = controller;
    if (controller) Guide().RegistCtrl(controller);
}

int32_t GuideServices::LatestGuideId() { return Guide().LastestGuidId(); }
void GuideServices::SetLatestGuideId(int32_t id) { Guide().SetLastestGuidId(id); }
void GuideServices::initFunctionState() { Guide().initFunctionState(); }
void GuideServices::ActiveGuide(int32_t guideId) { Guide().ActiveGuide(guideId, nullptr); }

void GuideServices::handleGuide(const GuideItem& item, bool checkNext) {
    // An id the manager has no row for is dropped silently.
    if (auto row = Guide().GetGuideItem(item.GuideId)) Guide().handleGuide(row, checkNext);
}

std::optional<GuideRectifyRow> GuideServices::FindRectify() {
    GuideIdRectifyManager::Row row;
    try {
        row = GuideIdRectifyManager::Instance().Find();
    } catch (const std::exception& e) {
        // A table that throws while being read counts as no correction, so the caller goes on with
        // the saved position.
        XLogger::LogException(e);
        return std::nullopt;
    }
    if (!row) return std::nullopt;
    GuideRectifyRow found;
    found.id = row->get_Id();
    // An unset CorrectGuideId reads as 0, and an absent GotoCmd as an empty string.
    found.correctGuideId = row->__isset.CorrectGuideId ? row->get_CorrectGuideId() : 0;
    found.gotoCmd = row->get_GotoCmd().value_or("");
    return found;
}

void GuideServices::regist(IGuide* button) { Guide().regist(button); }
void GuideServices::unregist(IGuide* button) { Guide().unregist(button); }
void GuideServices::OnHandle(int32_t functionId) { Tags().OnHandle(functionId); }

bool GuideServices::PressFunction(int32_t guideId) {
    if (auto* widget = Guide().FindFunction(guideId)) {
        auto* trigger = dynamic_cast<QXUIEventTrigger*>(widget);
        // A registered button that is no QXUIEventTrigger ends the search here; the open screens
        // are tried only when nothing is registered under the id.
        if (!trigger) return false;
        trigger->HandleTriggers(true, false, std::nullopt);
        return true;
    }
    // A button made while no registry was there is still found on the open screens.
    return scenegoto::PressFunction(guideId, std::nullopt);
}

void GuideServices::UpdateGuideCondition(int32_t kind, int32_t id, int32_t value, int32_t value2,
                                         int32_t value3, bool flag1, bool flag2) {
    // The manager takes narrower types: kind and value have to fit -128 to 127, and value2 0 to
    // 255. A value2 of 256 would arrive as 0.
    Guide().UpdateGuideCondition(static_cast<int8_t>(kind), id, static_cast<int8_t>(value),
                                 static_cast<uint8_t>(value2), value3, flag1, flag2);
}

void GuideServices::UpdateGuideCondition(int32_t conditionType, int32_t value) {
    // The value travels in the id position of the long form; the other numbers are 0 and both
    // flags false.
    Guide().UpdateGuideCondition(static_cast<int8_t>(conditionType), value, 0, 0, 0, false, false);
}

bool GuideServices::IsHasNextGuide() { return Guide().IsHasNextGuide(); }

void GuideServices::updateFunctionState(int32_t functionId, int32_t state) {
    Guide().updateFunctionState(functionId, static_cast<QXUITriggerState>(state));
}

IGuide* GuideServices::GetGuide(int32_t functionId) { return Guide().FindFunction(functionId); }

void GuideServices::CheckNextGuide(const GuideItem& item, bool callUpdate) {
    // As in handleGuide, the item only supplies the id, and an unknown id does nothing.
    if (auto row = Guide().GetGuideItem(item.GuideId)) Guide().CheckNextGuide(row, callUpdate);
}

void NewTagServices::Update(std::shared_ptr<com::tolvo::messages::UpdateHintListResponse> record) {
    Tags().Update(record);
}

void NewTagServices::Update(int32_t tag, int32_t count, bool flag) {
    Tags().Update(tag, count, flag);
}

void NewTagServices::SetExtraId(int32_t extraId) { Tags().SetExtraId(extraId); }

}  // namespace qx::shell::tutorial
