/*
 * Fills a list of ally candidates and passes the chosen user id back to the holder of the view's
 * OnInvite. InitData binds the records to rows and gives each row a callback into the view; a tap
 * reaches the row's OnFunction, goes through that callback to Invite, and from there to the view's
 * own OnInvite. RegisterRoadInvite ties the classes and handlers to their string names.
 */
#include "features/campaign/challenges/RoadInvite.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
}  // namespace

void MultiplayerCampaignModeInviteItem::Init(const AllyPtr& d) {
    auto table = RefData();
    if (!table || !d) return;
    Ext::SetText(*table, kName, d->get_UserName().value_or(std::string()));
    Ext::SetText(*table, kPower, std::to_string(d->get_FightNum()));
    Ext::SetText(*table, kDungeon, d->get_DungeonName().value_or(std::string()));
    // State picks between two marks: 1 shows the first, 0 the second, and another value, say 2,
    // hides both.
    Ext::SetVisiable(*table, kStateOne, d->get_State() == 1);
    Ext::SetVisiable(*table, kStateZero, d->get_State() == 0);
    userId = d->get_User_id();
}

void MultiplayerCampaignModeInviteItem::OnFunction(int32_t code) {
    if (code == kInviteCode) {
        if (OnInvite) OnInvite(userId);
    } else if (code == kInfoCode) {
        Utils::OpenPlayerInfoView(userId, true);
    }
}

void MultiplayerCampaignModeInviteView::InitData(
    const std::shared_ptr<std::vector<AllyPtr>>& allyList) {
    if (!allyList) return;
    Ref<MultiplayerCampaignModeInviteView> self(this);
    QXRefList::UpdateWrapListRef<MultiplayerCampaignModeInviteItem, AllyPtr>(
        *this, kList, kItemTemplate, kViews, items, *allyList,
        [self](const Ref<MultiplayerCampaignModeInviteItem>& item, const AllyPtr& ally) {
            // Set at each bind, before Init, because a recycled row may still carry an earlier
            // callback.
            item->OnInvite = [self](int32_t userId) {
                if (self) self->Invite(userId);
            };
            item->Init(ally);
        });
}

void MultiplayerCampaignModeInviteView::Invite(int32_t userId) {
    // The handler receives the id before the list starts to close.
    if (OnInvite) OnInvite(userId);
    OnClose();
}

void RegisterRoadInvite() {
    engine::ComponentTypes::RegisterOnce<MultiplayerCampaignModeInviteView>(
        "MultiplayerCampaignModeInviteView");
    engine::ComponentTypes::RegisterOnce<MultiplayerCampaignModeInviteItem>(
        "MultiplayerCampaignModeInviteItem");
    QXTriggerDelegate::Register<MultiplayerCampaignModeInviteItem>(
        "OnFunction", &MultiplayerCampaignModeInviteItem::OnFunction);
    QXTriggerDelegate::Register<MultiplayerCampaignModeInviteView>(
        "OnClose", &MultiplayerCampaignModeInviteView::OnClose);
}

}  // namespace qx::features::campaign
