/*
 * Runs the tutorial from the step table and keeps the display state of the functions it unlocks.
 * Reports reach UpdateGuideCondition, which marks conditions and hands a completed step to
 * ActiveGuide; that passes it to the controllers or, for a function unlock, finishes it at once.
 * handleGuide ends a step, locks input and starts what follows, so these methods re-enter one
 * another and set their flags before calling out. Function states are stored by id and pushed to
 * the registered widgets. Controllers and widgets are held as raw pointers, so they must be
 * unregistered before they are destroyed.
 */
#include "shell/tutorial/GuideManager.h"

#include <algorithm>
#include <exception>

#include "app/PlaySetting.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "shell/functions/NewTagMgr.h"
#include "tables/GuideConditionItem.h"
#include "tables/GuideDialogItem.h"
#include "ui/framework/SceneMgr.h"

namespace qx::shell::tutorial {

namespace {

constexpr const char* kVerifingSuffix = "_Verifing";
constexpr const char* kRoleNamePlaceholder = "%&^";
constexpr double kMinLockSeconds = 0.5;
// An unlock step finishes inside ActiveGuide and may start its successor there, so a ring of such
// steps would recurse without end. With 64 starts already nested, the next one is logged and
// dropped.
constexpr int kMaxDepth = 64;

const char* StateName(QXUITriggerState state) {
    switch (state) {
        case QXUITriggerState::Null:
            return "Null";
        case QXUITriggerState::Normal:
            return "Normal";
        case QXUITriggerState::Hide:
            return "Hide";
        case QXUITriggerState::ShowButDisable:
            return "ShowButDisable";
        case QXUITriggerState::GrayButEnable:
            return "GrayButEnable";
        case QXUITriggerState::EnableAndHightLight:
            return "EnableAndHightLight";
    }
    // Reachable because updateFunctionState casts a plain number to the enum without checking it.
    return "Unknown";
}

// The value must be equal for each type; the type then decides how the advance value counts. The
// listed types ignore it, type 20 treats it as a threshold, and the others need it equal. For type
// 20 a row with AdvanceValue 3 is met by a report of 5 but not by 2.
bool Matches(const msg::GuideConditionItem& cond, int8_t type, int32_t value, int8_t advance) {
    if (cond.get_ConditionValue() != value) return false;
    switch (type) {
        case 1:
        case 2:
        case 5:
        case 6:
        case 7:
        case 40:
        case 50:
            return true;
        case 20:
            return cond.get_AdvanceValue() <= advance;
        default:
            return static_cast<uint8_t>(cond.get_AdvanceValue()) == static_cast<uint8_t>(advance);
    }
}

// The step must have a dictionary, which the caller has checked. A null entry counts as unmet, so
// a step holding one never completes.
bool AllAttained(const msg::GuideItem& step) {
    for (const auto& [type, cond] : *step.get_ConditionDict())
        if (!cond || !cond->get_Attained()) return false;
    return true;
}

// Lowers the depth on each way out of ActiveGuide, exceptions included, so one failed start does
// not use up the limit for later ones.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

// Copies the row into the form controllers receive. Unset texts become empty strings, while Icon
// and AudioId are filled only if the row sets them, so the receiver can keep its own default.
GuideItem ToAppItem(const msg::GuideItem& row) {
    GuideItem item;
    item.GuideId = row.get_GuideId();
    item.TemplateId = row.get_TemplateId();
    item.extraTemplateId = row.get_ExtraTemplateId();
    item.extraData = row.get_ExtraData();
    item.gotoCmd = row.get_GotoCmd().value_or("");
    item.message = row.get_Message().value_or("");
    item.autoCloseDelay = row.get_AutoCloseDelay();
    item.FunctionId = row.get_FunctionId();
    if (row.__isset.Icon) item.Icon = row.get_Icon();
    if (row.__isset.AudioId) item.AudioId = row.get_AudioId();
    item.ShowMainUI = row.get_ShowMainUI();
    item.ExtraMsg = row.get_ExtraMsg().value_or("");
    if (const auto& lines = row.get_DialogContents())
        for (const auto& line : *lines) {
            if (!line) continue;
            GuideDialogLine out;
            out.Icon = line->get_Icon();
            out.Position = line->get_Position();
            if (line->__isset.AudioId) out.AudioId = line->get_AudioId();
            out.DialogContent = line->get_DialogContent().value_or("");
            out.RoleName = line->get_RoleName().value_or("");
            item.DialogContents.push_back(std::move(out));
        }
    return item;
}

std::string GuideManager::_VersionName() {
    std::string name = data::SimpleTypeName<msg::GuideItemList>();
    // A review build reads its steps from a separate table whose name carries this suffix.
    if (SDKInfo::IsVerifingSoftware()) name += kVerifingSuffix;
    return name;
}

void GuideManager::Unload() {
    DefaultThriftListDataManager::Unload();
    // Forgetting the failure lets the next use try the file again.
    loadFailed_ = false;
}

void GuideManager::Load() {
    try {
        DefaultThriftListDataManager::Load();
        loadFailed_ = false;
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        // Unload comes before the flag because it clears loadFailed_; the other way round the
        // failure would be lost and each lookup would try to load again.
        Unload();
        loadFailed_ = true;
    }
}

bool GuideManager::IsMatch(const GuideRow& item, const int32_t& key) {
    return item && item->get_GuideId() == key;
}

void GuideManager::OnSingletonReset() {
    // Also writes 0 to the user info and notifies the listeners, so they run before the states
    // below are cleared.
    SetLastestGuidId(0);
    functions_.clear();
    functionStates_.clear();
    isHasNextGuide_ = false;
    inputLock_.Clear();
    // Reading the file again brings every step's activation and attained flags back.
    DefaultThriftListDataManager::OnSingletonReset();
}

// ---- the step engine

std::shared_ptr<GuideManager::List> GuideManager::Steps() {
    // After a failed load the answer stays null until Unload, and callers treat null like an empty
    // table.
    if (loadFailed_) return nullptr;
    auto list = _List();
    if (!list || list->empty()) return nullptr;
    return list;
}

bool GuideManager::GatesOpen() {
    return PlaySetting::IsOpenGuide() && QXGameInfo::IsConnectedToGameServer() &&
           !QXGameInfo::DisableGuid();
}

// Returns true if the report completed at least one step that was not yet active. A step with
// conditions of types 1 and 20 stays waiting after a type 1 report, which leaves its mark, and
// starts on the matching type 20 report. One report can start several steps.
bool GuideManager::UpdateGuideCondition(int8_t conditionType, int32_t conditionValue,
                                        int8_t advanceValue, uint8_t guideOpType,
                                        int32_t otherAdvanceValue, bool isOnce,
                                        bool isOnlyCheckNext) {
    (void)guideOpType;
    (void)otherAdvanceValue;
    if (!GatesOpen()) return false;
    auto steps = Steps();
    if (!steps) return false;
    bool result = false;
    // An activation may finish steps and report again, or even reset the table: the size is
    // read afresh on every turn.
    for (std::size_t i = 0; i < steps->size(); ++i) {
        // A copy of the shared pointer keeps the row, and the condition referred to below, alive
        // if an activation resets the table.
        GuideRow step = (*steps)[i];
        if (!step) continue;
        const int8_t op = step->get_GuideOpType();
        // One-time steps count only above the last started id, which is read anew on each turn:
        // once this loop starts step 5, a step 3 further down is passed over. Side steps have no
        // such bound.
        if (!(op == SideStep || (op == OneTimeStep && step->get_GuideId() > lastestGuidId_)))
            continue;
        const auto& dict = step->get_ConditionDict();
        if (!dict) continue;
        auto at = dict->find(conditionType);
        if (at == dict->end() || !at->second) continue;
        auto& cond = *at->second;
        if (!Matches(cond, conditionType, conditionValue, advanceValue)) continue;
        cond.set_Attained(true);
        if (!AllAttained(*step)) {
            // With isOnce the report leaves no mark on a step that still lacks other conditions,
            // so it cannot add up with later reports.
            if (isOnce) cond.set_Attained(false);
            continue;
        }
        // A check takes its mark back and starts nothing; the result only says whether an inactive
        // step would have started.
        if (isOnlyCheckNext) {
            cond.set_Attained(false);
            result = result || !step->get_IsActived();
            continue;
        }
        result = result || !step->get_IsActived();
        // A step already active is matched again but not started twice.
        if (!step->get_IsActived()) {
            ActiveGuide(step, nullptr);
            result = true;
        }
    }
    return result;
}

// Progress and the active flag are set before any controller or widget is called, so a report made
// from inside those calls does not start this step again.
void GuideManager::ActiveGuide(const GuideRow& item, std::function<void()> onFinish) {
    if (!item) return;
    if (depth_ >= kMaxDepth) {
        XLogger::LogError(
            Format("Guide {0}: too many steps started inside one another", item->get_GuideId()));
        return;
    }
    DepthGuard guard(depth_);
    if (item->get_GuideOpType() == OneTimeStep) SetLastestGuidId(item->get_GuideId());
    item->set_IsActived(true);
    // Ends the lock left by the previous step, so that the player can act in this one.
    inputLock_.Clear();
    if (item->get_TemplateId() == FunctionUnlockKind) {
        const int32_t functionId = item->get_FunctionId();
        updateFunctionState(functionId, QXUITriggerState::Normal);
        // A function hidden in a review build stays hidden and plays no effect.
        if (GetFunctionState(functionId) == QXUITriggerState::Normal)
            if (auto* widget = FindFunction(functionId)) widget->OnActive();
        // An unlock has nothing for the player to do, so the step ends here without going to
        // activeGuide.
        handleGuide(item, true);
        return;
    }
    const GuideItem view = ToAppItem(*item);
    // The loop runs over a copy because a controller may register or unregister others while being
    // called.
    const auto controllers = controllers_;
    for (auto* ctrl : controllers) ctrl->activeGuide(view, onFinish);
}

void GuideManager::ActiveGuide(int32_t guideId, std::function<void()> onFinish) {
    if (auto item = GetGuideItem(guideId)) ActiveGuide(item, std::move(onFinish));
}

// The order matters: the lock is set before the next step starts, since ActiveGuide clears it, and
// the check for a successor runs before the real report, which would already have activated it.
void GuideManager::handleGuide(const GuideRow& item, bool checkNext) {
    if (!item) return;
    const auto controllers = controllers_;
    for (auto* ctrl : controllers) ctrl->handleGuide(item->get_GuideId());
    // LockDuration is in milliseconds with a floor of half a second: 1500 gives 1.5 and 200 gives
    // 0.5. Dividing by 1000.0 keeps the fraction.
    inputLock_.LockFor(std::max(item->get_LockDuration() / 1000.0, kMinLockSeconds));
    if (item->__isset.SaveState && item->get_SaveState() == 1) saveGuide(item);
    if (checkNext) CheckNextGuide(item, true);
    // A successor named in the row starts directly, whatever its conditions. Otherwise the end of
    // this step is reported as a condition that other steps may wait for.
    if (item->__isset.NextGuidId && item->get_NextGuidId() != 0) {
        ActiveGuide(item->get_NextGuidId(), nullptr);
        return;
    }
    UpdateGuideCondition(StepEndCondition, item->get_GuideId(), 0, 0, 0, false, false);
}

void GuideManager::handleGuide(int32_t guideId) {
    if (auto item = GetGuideItem(guideId)) handleGuide(item, true);
}

// Sets isHasNextGuide_ without starting anything. A successor named in the row counts without
// being looked up; otherwise a trial report with both isOnce and isOnlyCheckNext finds out. The
// scenes are refreshed only if nothing follows.
void GuideManager::CheckNextGuide(const GuideRow& item, bool callUpdate) {
    if (!item) return;
    if (item->__isset.NextGuidId && item->get_NextGuidId() != 0) {
        isHasNextGuide_ = true;
        return;
    }
    isHasNextGuide_ =
        UpdateGuideCondition(StepEndCondition, item->get_GuideId(), 0, 0, 0, true, true);
    if (!isHasNextGuide_ && callUpdate && SceneMgr::HasInstance())
        SceneMgr::Instance().UpdateScenes();
}

// Searches from the front, so the first of several rows with the same id wins. A missing id or an
// unavailable table gives null, which the id overloads turn into doing nothing.
GuideRow GuideManager::GetGuideItem(int32_t guideId) {
    auto steps = Steps();
    if (!steps) return nullptr;
    for (const auto& step : *steps)
        if (step && step->get_GuideId() == guideId) return step;
    return nullptr;
}

void GuideManager::saveGuide(const GuideRow& item) {
    if (!item) return;
    const GuideItem view = ToAppItem(*item);
    const auto controllers = controllers_;
    for (auto* ctrl : controllers) ctrl->saveGuide(view);
}

void GuideManager::RegistCtrl(ISceneGuideController* ctrl) {
    if (!ctrl) return;
    if (std::find(controllers_.begin(), controllers_.end(), ctrl) == controllers_.end())
        controllers_.push_back(ctrl);
}

void GuideManager::UnregistCtrl(ISceneGuideController* ctrl) {
    auto at = std::find(controllers_.begin(), controllers_.end(), ctrl);
    if (at != controllers_.end()) controllers_.erase(at);
}

// Takes the id as it is, even a lower one, which the reset to 0 relies on.
void GuideManager::SetLastestGuidId(int32_t id) {
    lastestGuidId_ = id;
    QXUserInfo::SetMaxGuideId(id);
    Check();
}

void GuideManager::Check() {
    // Works on a copy so that a listener may add or remove listeners during the call; one removed
    // meanwhile is still called in this round.
    const auto listeners = guideIdListeners_;
    for (const auto& [key, listener] : listeners)
        if (listener) listener(lastestGuidId_);
}

// The returned key comes from a counter, not from the map's size, so removing a listener does not
// free its key for the next one.
int32_t GuideManager::AddGuideIdListener(GuideIdListener listener) {
    const int32_t id = ++nextListenerId_;
    guideIdListeners_.insert_or_assign(id, std::move(listener));
    return id;
}

void GuideManager::RemoveGuideIdListener(int32_t id) { guideIdListeners_.erase(id); }

// Puts the role name in place of each placeholder. For "Hi %&^!" and the name Ann, the match at 3
// copies "Hi ", adds the name, moves on to 6 and appends "!". Only the original message is
// searched, so a name that contains the placeholder is not expanded again.
std::string GuideManager::Encode(const std::string& message) {
    const std::string& name = QXUserInfo::GameRoleName();
    const std::string placeholder = kRoleNamePlaceholder;
    std::string text;
    std::size_t from = 0;
    while (true) {
        auto at = message.find(placeholder, from);
        if (at == std::string::npos) break;
        text.append(message, from, at - from);
        text += name;
        from = at + placeholder.size();
    }
    text.append(message, from, std::string::npos);
    return text;
}

// ---- function states and guide widgets

void GuideManager::regist(IGuide* function) {
    if (!function) return;
    const int32_t id = function->GetFunctionId();
    // Id 0 means the widget stands for no function, so it is not tracked.
    if (id == 0) return;
    // A later widget with the same id takes the place of the earlier one.
    functions_.insert_or_assign(id, function);
    functions::NewTagMgr::Instance().Regist(id);
    checkFunctionState(function);
}

void GuideManager::unregist(IGuide* function) {
    if (!function) return;
    const int32_t id = function->GetFunctionId();
    functions::NewTagMgr::Instance().Unregist(id);
    functions_.erase(id);
}

IGuide* GuideManager::FindFunction(int32_t functionId) const {
    auto at = functions_.find(functionId);
    return at == functions_.end() ? nullptr : at->second;
}

bool GuideManager::ContainFunctionId(int32_t functionId) const {
    return functions_.contains(functionId);
}

QXUITriggerState GuideManager::GetFunctionState(int32_t functionId) const {
    auto at = functionStates_.find(functionId);
    // No entry means Normal, so a function that no step or list mentions is usable.
    return at == functionStates_.end() ? QXUITriggerState::Normal : at->second;
}

// Brings a newly registered widget up to date. Without a stored state it is left as it is; with
// Normal it also gets OnActive, as it would on an unlock.
void GuideManager::checkFunctionState(IGuide* function) {
    auto at = functionStates_.find(function->GetFunctionId());
    if (at == functionStates_.end()) return;
    const QXUITriggerState state = at->second;
    function->SetState(state);
    if (state == QXUITriggerState::Normal) function->OnActive();
}

// False outside review builds, and also when the const data service or the list is absent.
bool GuideManager::ReviewHidden(int32_t functionId) {
    if (!SDKInfo::IsVerifingSoftware()) return false;
    auto constData = QXServices::Instance().GetService<IConstData>();
    auto hidden = constData ? constData->GetI32List(ReviewHiddenListId) : nullptr;
    return hidden && std::find(hidden->begin(), hidden->end(), functionId) != hidden->end();
}

void GuideManager::updateFunctionState(int32_t functionId, QXUITriggerState state) {
    // In a review build a listed function is stored as Hide whatever state was asked for, which is
    // why ActiveGuide reads the state back before it plays the effect.
    if (ReviewHidden(functionId)) {
        functionStates_.insert_or_assign(functionId, QXUITriggerState::Hide);
        return;
    }
    functionStates_.insert_or_assign(functionId, state);
    setState(FindFunction(functionId), state);
}

void GuideManager::updateFunctionState(int32_t functionId, int8_t functionType) {
    updateFunctionState(functionId, static_cast<QXUITriggerState>(functionType));
}

void GuideManager::setState(IGuide* function, QXUITriggerState state) {
    if (function) function->SetState(state);
}

// Rebuilds the states from the table and the last started id, so that id has to be set first. With
// the last id at 10, step 8 makes its function Normal, while a pending step 12 with FunctionType 0
// hides its own.
void GuideManager::initFunctionState() {
    functionStates_.clear();
    if (auto steps = Steps()) {
        for (const auto& step : *steps) {
            if (!step || step->get_TemplateId() != FunctionUnlockKind) continue;
            const int32_t id = step->get_FunctionId();
            if (step->get_GuideId() > lastestGuidId_) {
                // A pending step does not overwrite an entry, whereas a passed one does, so a
                // function with both ends up Normal in either table order. Among pending steps the
                // first to store a state wins.
                if (functionStates_.contains(id)) continue;
                if (step->get_FunctionType() ==
                    static_cast<int32_t>(QXUITriggerState::ShowButDisable))
                    functionStates_.insert_or_assign(id, QXUITriggerState::ShowButDisable);
                else if (step->get_FunctionType() == 0)
                    functionStates_.insert_or_assign(id, QXUITriggerState::Hide);
            } else if (step->__isset.FunctionId) {
                functionStates_.insert_or_assign(id, QXUITriggerState::Normal);
            }
        }
    }
    // Applied after the steps so that the review list overrides even functions already unlocked.
    if (SDKInfo::IsVerifingSoftware()) {
        auto constData = QXServices::Instance().GetService<IConstData>();
        if (auto hidden = constData ? constData->GetI32List(ReviewHiddenListId) : nullptr)
            for (int32_t id : *hidden) functionStates_.insert_or_assign(id, QXUITriggerState::Hide);
    }
    // Widgets whose function has no stored state are not called and keep what they show.
    for (const auto& [id, widget] : functions_) {
        auto at = functionStates_.find(id);
        if (at != functionStates_.end()) setState(widget, at->second);
    }
}

// Writes the dump to the error log as well as returning it.
std::string GuideManager::Debug() {
    std::string text = Format("LastestGuidId=[{0}]", lastestGuidId_);
    text += "\n\n-----------------------FunctionStates-----------------------------\n";
    for (const auto& [id, state] : functionStates_)
        text += Format("-->FunctionId=[{0}], State=[{1}]", id, StateName(state)) + "\n";
    text += "-----------------------FunctioIds-----------------------------\n";
    for (const auto& [id, widget] : functions_) text += std::to_string(id) + ", ";
    XLogger::LogError(text);
    return text;
}

}  // namespace qx::shell::tutorial
