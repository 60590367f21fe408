/*
 * Shows one quest at a time, the front one of its group, with its progress, awards and the button
 * of its state. A claim is sent from _OnFunction; when the answer comes, the hub calls
 * GetLocalData, which hides the panel and schedules a refresh, and then removes the quest from the
 * group. The refresh binds the new front through OnData, or leaves the panel hidden if none is
 * left. group_, cur and next_ carry this between the calls.
 */
#include "features/activity/hub/SingleQuestPanels.h"

#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// A null entry or a missing list gives an empty vector, so callers can build a grid from the
// result without a check.
std::vector<ItemData6::ResourcePtr> Awards(const QuestEntry& entry) {
    std::vector<ItemData6::ResourcePtr> out;
    if (entry && entry->get_ResourceList())
        out.assign(entry->get_ResourceList()->begin(), entry->get_ResourceList()->end());
    return out;
}
}  // namespace

void SingleQuestPanel::OnData(const QuestGroup& entries) {
    // A refresh still waiting from an earlier claim is dropped first, so it can't rebind over the
    // data given now.
    if (next_) next_->Dispose();
    if (!entries || entries->empty() || !entries->front()) return;
    group_ = entries;
    cur = entries->front();
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, DescElement(), cur->get_QuestDesc().value_or(std::string()));
    Ext::SetText(*t, kProgress, cur->get_QuestTargetProgressDesc().value_or(std::string()));
    // State 1 shows the go button and state 2 the claim button; in any other state both are
    // hidden.
    Ext::SetVisiable(*t, kGo, cur->get_QuestState() == 1);
    Ext::SetVisiable(*t, kClaim, cur->get_QuestState() == 2);
    ShowAwards(cur);
}

// More than a lookup: a match hides the panel and schedules the next quest. A different id returns
// null and changes nothing, and the hub's OnClaim then stops.
QuestEntry SingleQuestPanel::GetLocalData(int32_t questId) {
    if (!cur || cur->get_QuestID() != questId) return nullptr;
    gameObject().SetActive(false);
    QuestEntry claimed = cur;
    // The hub takes the claimed quest out of the group after this; a group with quests left
    // shows its next one (the panel stayed empty until its entry was pressed again).
    auto group = group_;
    Ref<SingleQuestPanel> self(this);
    if (next_) next_->Dispose();
    // Put off to the end of a frame because the hub removes the quest only after this returns;
    // binding now would show the claimed quest again.
    next_ = QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, group] {
                                 // Another group may have been bound in the meantime, and an empty
                                 // group means its last quest was claimed; either way the panel is
                                 // left as it is.
                                 if (!self || self->group_ != group || !group || group->empty())
                                     return;
                                 self->gameObject().SetActive(true);
                                 self->OnData(group);
                             }),
        1, rx::FramePoint::EndOfFrame, this);
    return claimed;
}

// Key 1 follows the quest's goto target, key 2 asks the server for the claim. Nothing changes on
// the panel here; that waits for the answer to reach GetLocalData.
void SingleQuestPanel::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (!cur) return;
    if (keyEvent == 1)
        GotoRunner::Goto(cur->get_Find().value_or(std::string()), GotoSource::Server, nullptr);
    else if (keyEvent == 2)
        RequestFactory::SendActivityQuestRequest(1, cur->get_QuestID(), 0);
}

void SingleQuestPanel::_OnDestroy() {
    if (next_) next_->Dispose();
    QXRefBehaviour::_OnDestroy();
}

// The first bind loads the grid and later ones only rebuild it. A call during the load returns
// early, and its awards still appear because the callback reads cur, not the entry passed here.
void OperationalActivityPanelTwo::ShowAwards(const QuestEntry& entry) {
    if (ctrl) {
        ctrl->Build(Awards(entry));
        return;
    }
    auto t = RefData();
    if (!t || loading_) return;
    Ref<OperationalActivityPanelTwo> self(this);
    Utils::LoadAwards(t->GetEngineElementTransform(kAwards), loading_,
                      [self](const Ref<ResourceTemplateContrl>& grid) {
                          if (!self || !grid) return;
                          self->ctrl = grid;
                          // Styles are set once, before the first Build; later binds reuse the
                          // styled grid.
                          grid->StyleCellAlignment(4);
                          grid->StylePivot(4);
                          grid->StyleItemScale(kCellScale);
                          grid->Build(Awards(self->cur));
                      });
}

// A starting look for the two buttons; SingleQuestPanel::OnData sets both again from the quest's
// state.
void OperationalActivityPanelThree::_OnAwake() {
    SingleQuestPanel::_OnAwake();
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kGo, true);
        Ext::SetVisiable(*t, kClaim, false);
    }
}

void RegisterSingleQuestPanels() {
    engine::ComponentTypes::RegisterOnce<OperationalActivityPanelTwo>(
        "OperationalActivityPanelTwo");
    engine::ComponentTypes::RegisterOnce<OperationalActivityPanelThree>(
        "OperationalActivityPanelThree");
    // Both panel types register the handler they inherit from SingleQuestPanel, each under its own
    // type.
    QXTriggerDelegate::Register<OperationalActivityPanelTwo>("OnFunction",
                                                             &SingleQuestPanel::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityPanelThree>("OnFunction",
                                                               &SingleQuestPanel::OnFunction);
}

}  // namespace qx::features::activity
