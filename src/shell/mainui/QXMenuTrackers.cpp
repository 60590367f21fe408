/*
 * Fills and runs two HUD boxes, one announcing a coming feature and one showing the current quest.
 * The feature box asks FeatureNoticeMgr to update when a watched player attribute changes or a
 * tutorial step calls it, and takes new notices from a game event. The quest box is fed by
 * TaskManager, and a press on it sends a request or opens a target, depending on the quest's
 * state. Listeners registered at the start are taken off again in _OnDestroy.
 */
#include "shell/mainui/QXMenuTrackers.h"

#include <any>
#include <exception>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FeatureNoticeMgr.h"
#include "shell/tutorial/GuideManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"

namespace qx::shell::mainui {

using X = QXRefDataExtension;

// ---- feature notice

GameEventHandler QXMenuFeatureNotice::Handler() {
    // Function objects cannot be compared, so the object's address goes with the handler.
    // _OnDestroy builds a second handler with the same address to take the first one off.
    return GameEventHandler(
        Token(), [this](const InputPtr& in) { return updateFeatureNotice(in); },
        static_cast<const void*>(this));
}

void QXMenuFeatureNotice::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // A player past the table's last level has nothing more to be announced.
    if (!FeatureNoticeMgr::Instance().IsValid()) {
        if (auto table = RefData()) X::SetVisiable(*table, kBox, false);
        return;
    }
    // Marks that the registrations below were made. After the early return above it stays false,
    // and _OnDestroy then has nothing to undo.
    listening_ = true;
    GameEventManager::Instance().Register(GameEventConst::Update_FeatureNotice, Handler(), true);
    auto& player = PlayerMgr::Instance();
    player.Regist(this, kDungeonAttribute, true);
    player.Regist(this, kLevelAttribute, true);
    tutorial::GuideManager::Instance().RegistCtrl(this);
}

void QXMenuFeatureNotice::_OnDestroy() {
    if (listening_) {
        PlayerMgr::Instance().Unregist(this, kDungeonAttribute);
        PlayerMgr::Instance().Unregist(this, kLevelAttribute);
        GameEventManager::Instance().UnRegister(GameEventConst::Update_FeatureNotice, Handler());
        tutorial::GuideManager::Instance().UnregistCtrl(this);
        listening_ = false;
    }
    QXRefThriftBehaviour::_OnDestroy();
}

void QXMenuFeatureNotice::UpdatePlayerAttribute(const AttributeValue&, int32_t,
                                                AttributeValueType) {
    // Neither the value nor the type matters here: a change only prompts a new query.
    Refresh();
}

void QXMenuFeatureNotice::Refresh() { FeatureNoticeMgr::Instance().UpdateData(); }

OutPtr QXMenuFeatureNotice::updateFeatureNotice(const InputPtr& input) {
    SetQXThriftData(FeatureNoticeMgr::FromEvent(input.get()));
    return nullptr;
}

void QXMenuFeatureNotice::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    if (!table) return;
    auto record = QXThriftData();
    if (!record) {
        X::SetVisiable(*table, kBox, false);
        return;
    }
    X::SetText(*table, kShortDesc, record->get_ShortDesc().value_or(""));
    // Loading may finish after this object is gone, so the callback holds a reference and tests it
    // before touching the table.
    engine::Ref<QXMenuFeatureNotice> self(this);
    // The box shows once its icon has arrived.
    X::SetTexture(*table, kIcon, record->get_Icon(), static_cast<QXLResType>(record->get_ResType()),
                  X::OnFinish([self] {
                      if (!self) return;
                      if (auto t = self->RefData()) X::SetVisiable(*t, kBox, true);
                  }),
                  QXLoader::DefaultPrority);
}

void QXMenuFeatureNotice::OnFunction() {
    auto record = QXThriftData();
    if (!record) return;
    auto item = std::make_shared<QXDialogItem>();
    item->componentId = kDialog;
    item->data = record;
    item->priority = kDialogPriority;
    DialogMgr::Instance().Append(item);
}

// ---- task tracker

void QXTaskProgress::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    // An empty box has nothing to run: it takes presses once a quest notice fills it.
    SetPressable(false);
    // Comes after the collider is switched off: if a notice is delivered during registration, it
    // can switch the collider on and nothing here undoes that.
    TaskManager::Instance().Regist(this, true);
}

void QXTaskProgress::SetPressable(bool pressable) {
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(pressable);
}

void QXTaskProgress::_OnDestroy() {
    TaskManager::Instance().Unregist(this);
    QXRefThriftBehaviour::_OnDestroy();
}

void QXTaskProgress::OnUpdate(const QuestNotifyPtr& notice) { SetQXThriftData(notice); }

void QXTaskProgress::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    auto record = QXThriftData();
    // Set before the checks below, so a missing record also stops presses, although the label
    // keeps its last text.
    SetPressable(static_cast<bool>(record));
    if (!table || !record) return;
    const bool finished = record->get_QuestState() == TaskManager::FinishedState;
    const std::string name = record->get_QuestName().value_or("");
    // The plain name is the fallback if formatting the finished text throws.
    std::string text = name;
    if (finished) {
        try {
            text = Format(ConstDict::Instance().Get(kFinishedText), name);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
    X::SetText(*table, kQuestLabel, text);
    X::SetVisiable(*table, kFinished, finished);
}

void QXTaskProgress::OnFunction() {
    auto record = QXThriftData();
    if (!record) return;
    // A finished quest is answered with a request that depends on its type: 0, 2 and 8 each have
    // their own, and other types do nothing. For example, a finished daily quest with id 7 calls
    // SendActiveDegreeRequest(4, 7). Finished quests never reach the navigation below.
    if (record->get_QuestState() == TaskManager::FinishedState) {
        switch (record->get_QuestType()) {
            case kMainQuest:
                RequestFactory::GetQuestRequest(1, 0, record->get_QuestID());
                return;
            case kDailyQuest:
                RequestFactory::SendActiveDegreeRequest(4, record->get_QuestID());
                return;
            case kActivityQuest:
                RequestFactory::SendActivityQuestRequest(1, record->get_QuestID(), 0);
                return;
            default:
                return;
        }
    }
    // The target is optional, so unset and empty both count as no target and lead to the daily
    // screen.
    const auto& target = record->get_QuestTarget();
    if (!target || target->empty())
        SceneMgr::Instance().LoadAsync(kDailyScreen, nullptr, false, false);
    else
        GotoRunner::Goto(*target, GotoSource::Server, nullptr);
}

}  // namespace qx::shell::mainui
