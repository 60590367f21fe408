/*
 * Fills the expedition screen from each answer and sends the requests its buttons and stages ask
 * for. _OnInit branches on the answer's type: a full chapter is built at once, while a fight's
 * result is held in updateData, nextPassItemId and accumulativeAwards until the screen comes back.
 * _OnCachePop then finds the stage concerned and Delay plays the change in two steps, first the
 * passed mark, then the grown awards with their flying icons and the next current stage. A current
 * stage that is not among the items makes CurrentItem ask for the chapter again, which leads back
 * to _OnInit.
 */
#include "features/campaign/challenges/Expedition.h"

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "protocol/MagicCaveRanking.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;

// First argument of the expedition request. The second is the stage id for a fight and 0 for the
// other three.
constexpr int8_t kAskChapter = 0, kAskFight = 1, kAskCode100 = 2, kAskCode101 = 3;
constexpr int32_t kExpeditionFormation = 8;

void Hint(int32_t text) {
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(text), 2, 0, true, 2, 0);
}
}  // namespace

// ---- a stage

void ExpeditionWuHuanDungeonItem::Init(const ExpeditionStagePtr& stage) {
    // Kept before the table check, so the item knows its stage even if nothing can be drawn.
    Response = stage;
    auto table = RefData();
    if (!table || !stage) return;
    Ext::SetTexture(*table, kImage, stage->get_PassImg(), QXLResType::TextureRoleHalfImage, nullptr,
                    50);
    Ext::SetText(*table, kName, stage->get_DungeonName().value_or(std::string()));
    Ext::SetText(*table, kPowerTip, stage->get_DungeonFightPowerTip().value_or(std::string()));
    UpdateData(stage);
}

// Takes over the state alone; the held record keeps its name, image and id. A state of 1 means
// passed. Init calls this with the held record itself, Delay with the separate record that a
// fight's answer brought.
void ExpeditionWuHuanDungeonItem::UpdateData(const ExpeditionStagePtr& stage) {
    auto table = RefData();
    if (!table || !stage || !Response) return;
    Response->set_State(stage->get_State());
    const bool passed = Response->get_State() == 1;
    Ext::ApplyGradientColor(*table, kName, !passed, Ext::GetDefultColor(*table, kName));
    Base::SetVisiable(*table, kPassed, passed);
}

// Relies on stage ids rising in the order they are fought: with 1003 current, 1002 and 1003 are
// open and 1004 is locked.
void ExpeditionWuHuanDungeonItem::UnLockState(int32_t current) {
    if (auto table = RefData(); table && Response)
        Base::SetVisiable(*table, kLocked, current < Response->get_DungeonId());
}

void ExpeditionWuHuanDungeonItem::CurrentFight(int32_t current) {
    if (auto table = RefData(); table && Response)
        Base::SetVisiable(*table, kCurrent, Response->get_DungeonId() == current);
}

void ExpeditionWuHuanDungeonItem::OnFunction(int32_t code) {
    auto table = RefData();
    if (code != 100 || !Response || !table) return;
    // The marks on screen serve as the item's state here: what UnLockState and UpdateData last
    // showed decides whether a press may go on. Locked is tested first, so a stage with both marks
    // gives the locked hint.
    if (Base::GetVisiable(*table, kLocked)) {
        Hint(kLockedHint);
        return;
    }
    if (Base::GetVisiable(*table, kPassed)) {
        Hint(kPassedHint);
        return;
    }
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) return;
    FormationPanelSetup setup;
    setup.embattleType = kExpeditionFormation;
    // The id is copied so that the callback needs neither this item nor its record, which may be
    // replaced while the panel is open. The fight request goes out when the panel calls onSend,
    // not on the press.
    const int32_t id = Response->get_DungeonId();
    setup.onSend = [id] { RequestFactory::SendQX8_ExpeditionRequset(kAskFight, id); };
    opener->Open(std::move(setup));
}

// ---- the screen

void ExpeditionWuHuanView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    switch (r->get_RespType()) {
        case 0: {
            // A current stage of -1 means everything is cleared; the final face then replaces the
            // stages, with its own award list and button.
            const bool cleared = r->get_CurrentDungeonId() == -1;
            Base::SetVisiable(*table, kCleared, cleared);
            Base::SetVisiable(*table, kStages, !cleared);
            if (cleared) {
                FillAccumulativeAwardsData(kFinalAwards, kFinalButton);
            } else {
                if (const auto& stages = r->get_DungeonPassItems()) {
                    // The old items must go first, or a second chapter answer would stack new
                    // stages on them in the same slots.
                    Clear();
                    Ext::StartAnimation(*table, kLayoutAnim, true, true, nullptr, 1);
                    for (size_t i = 0; i < stages->size(); ++i) {
                        // Each stage has its own slot, counted from 20, so the third goes to 22. A
                        // stage that cannot be created leaves its slot empty without shifting the
                        // later ones.
                        auto item = Base::Instantiate<ExpeditionWuHuanDungeonItem>(
                            *table, kFirstSlot + static_cast<int32_t>(i), kStageTemplate);
                        if (!item) continue;
                        item->gameObject().SetActive(true);
                        item->Init((*stages)[i]);
                        passItems.push_back(item);
                    }
                    // Comes after the loop because it searches passItems for the current stage.
                    CurrentItem(r->get_CurrentDungeonId());
                }
                FillAccumulativeAwardsData(kAwards, kAwardButton);
                Ext::SetText(*table, kFightTip, r->get_FightTip().value_or(std::string()));
                Ext::SetText(*table, kChapter, r->get_DungeonChapter().value_or(std::string()));
            }
            FillRankingList();
            return;
        }
        case 1:
            // Under the fight screens: the stage changes when the screen is shown again.
            if (const auto& stages = r->get_DungeonPassItems()) {
                // The first listed stage is the one whose item changes on return. The chapter on
                // screen is left alone until Delay uses these three held values.
                if (!stages->empty()) updateData = stages->front();
                nextPassItemId = r->get_CurrentDungeonId();
                accumulativeAwards = r->get_AccumulativeAwards();
                FillRankingList();
            }
            Ext::SetText(*table, kFightTip, r->get_FightTip().value_or(std::string()));
            return;
        case 2:
            Ext::SetText(*table, kFightTip, r->get_FightTip().value_or(std::string()));
            return;
        case 3:
            // Refreshes the award list of whichever face is showing, with no flying icons since no
            // onUpdate is passed.
            if (r->get_CurrentDungeonId() == -1)
                FillAccumulativeAwardsData(kFinalAwards, kFinalButton);
            else
                FillAccumulativeAwardsData(kAwards, kAwardButton);
            return;
        default:
            return;
    }
}

void ExpeditionWuHuanView::Clear() {
    // Destroyed immediately, so the slots are empty before _OnInit fills them again in the same
    // call.
    for (auto& item : passItems)
        if (item) engine::DestroyImmediate(Ref<engine::Object>(&item->gameObject()));
    passItems.clear();
}

// Moves the locked and current marks to the given stage. If it is not on screen, the marks stay
// and the chapter is requested: with stages 11 to 15 shown and 16 next, one request goes out, and
// a rebuilt chapter that still lacks 16 ends in the warning.
void ExpeditionWuHuanView::CurrentItem(int32_t stageId) {
    bool shown = false;
    for (const auto& item : passItems)
        shown = shown || (item && item->Response && item->Response->get_DungeonId() == stageId);
    if (!shown) {
        if (askedForMissingStage) {
            XLogger::LogWarning("expedition: the chapter again lacks its current stage " +
                                std::to_string(stageId));
            return;
        }
        askedForMissingStage = true;
        RequestFactory::SendQX8_ExpeditionRequset(kAskChapter, 0);
        return;
    }
    // A stage that was found allows a new request the next time one is missing.
    askedForMissingStage = false;
    for (const auto& item : passItems) {
        if (!item) continue;
        item->UnLockState(stageId);
        item->CurrentFight(stageId);
    }
}

void ExpeditionWuHuanView::FillAccumulativeAwardsData(
    int32_t parent, int32_t button,
    std::function<void(const Ref<MultiplayerCampaignMode1AccumulativeItem>&)> onUpdate) {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // A fight's awards are held apart from the record shown.
    const auto awards =
        accumulativeAwards && onUpdate ? accumulativeAwards : r->get_AccumulativeAwards();
    if (!awards) return;
    QXRefList::UpdateListRef<MultiplayerCampaignMode1AccumulativeItem, HeapPtr>(
        *table, parent, kAwardTemplate, accumulativeItems, *awards,
        [onUpdate](const Ref<MultiplayerCampaignMode1AccumulativeItem>& cell,
                   const HeapPtr& award) {
            if (!cell) return;
            // Must be read before Init, since the growth test compares the cell's former count
            // with the new one. Going from 3 to 5 calls onUpdate; 5 to 5, or a cell with no former
            // record, does not.
            const HeapPtr before = cell->Response;
            cell->Init(award);
            if (before && onUpdate && award && before->get_Num() < award->get_Num()) onUpdate(cell);
        });
    QXRefLayout::RepositionAll(*table, parent, true, false);
    // One award with a positive count enables the button; an empty list or all zeros leaves it
    // visible but disabled.
    bool any = false;
    for (const auto& a : *awards) any = any || (a && a->get_Num() > 0);
    Ext::SetButtonState(*table, button,
                        any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void ExpeditionWuHuanView::FillRankingList() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table || !r->get_WuHuanRankingList()) return;
    const auto& rankings = *r->get_WuHuanRankingList();
    QXRefList::UpdateListRef<GrottoChallengeItem, RankingPtr>(
        *table, kRankList, kRankTemplate, rankingList, rankings,
        [](const Ref<GrottoChallengeItem>& row, const RankingPtr& ranking) {
            if (row) row->Init(ranking);
        },
        nullptr, nullptr, true);
    // The player's own row is filled from the same list. If the player is not in it, that row is
    // left as it was.
    for (const auto& ranking : rankings)
        if (ranking && ranking->get_User_id() == QXUserInfo::GameUserId())
            if (auto own = table->ProbeEngineElement<GrottoChallengeItem>(kOwnRank))
                own->Init(ranking);
}

// Starts the held change when a fight's answer arrived in the meantime. Without a pending record,
// or with a stage that has no item here, nothing is played.
void ExpeditionWuHuanView::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    if (!updateData) return;
    for (const auto& item : passItems)
        if (item && item->Response &&
            item->Response->get_DungeonId() == updateData->get_DungeonId()) {
            Delay(item);
            return;
        }
}

// Plays the held result in two waits, 0.25 and then another 0.55, so the awards move 0.8 after the
// screen returns.
void ExpeditionWuHuanView::Delay(const Ref<ExpeditionWuHuanDungeonItem>& item) {
    Ref<ExpeditionWuHuanView> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action(
            Token(),
            [self, item] {
                // Checked again after the wait, because a chapter answer may have run Clear and
                // destroyed the item.
                if (!self || !item) return;
                item->UpdateData(self->updateData);
                // Used up here, so that the next return to the screen does not play the same
                // result again.
                self->updateData.reset();
                QXTickHelper::Waitfor(
                    QXTickHelper::Action(
                        self->Token(),
                        [self, item] {
                            if (!self || !self->accumulativeAwards) return;
                            // Passing a callback is what makes the fill use the held awards
                            // instead of the answer's, and it starts one flight for each cell that
                            // grew.
                            self->FillAccumulativeAwardsData(
                                kAwards, kAwardButton,
                                [self,
                                 item](const Ref<MultiplayerCampaignMode1AccumulativeItem>& cell) {
                                    if (self) self->Fly(item, cell);
                                });
                            // The held awards are dropped after the fill that reads them. A next
                            // stage from another chapter, or -1 once all is cleared, matches no
                            // item, so CurrentItem requests the chapter.
                            self->CurrentItem(self->nextPassItemId);
                            self->nextPassItemId = kNoStage;
                            self->accumulativeAwards.reset();
                        }),
                    0.55f, self.Get(), false);
            }),
        0.25f, this, false);
}

// Copies the award's icon under the beaten stage and sends it to the cell. The stage may be gone
// after the second wait, which the first check covers; a missing icon just skips the flight, and
// flights counts those really started.
void ExpeditionWuHuanView::Fly(const Ref<ExpeditionWuHuanDungeonItem>& from,
                               const Ref<MultiplayerCampaignMode1AccumulativeItem>& cell) {
    if (!from || !cell || !cell->AwardItem) return;
    auto cellTable = cell->AwardItem->RefData();
    auto icon =
        cellTable ? cellTable->ProbeEngineElement<widgets::Sprite>(2) : Ref<widgets::Sprite>();
    if (!icon) return;
    auto copy =
        engine::Instantiate(Ref<engine::GameObject>(&icon->gameObject()), &from->transform(), true);
    if (!copy) return;
    ++flights;
    FlyAwardIcon(*copy, cell->transform().position(), *this);
}

// These codes belong to the screen's own buttons. A stage item also uses 100, but its presses go
// to its own OnFunction.
void ExpeditionWuHuanView::OnFunction(int32_t code) {
    if (code == 100) RequestFactory::SendQX8_ExpeditionRequset(kAskCode100, 0);
    if (code == 101) RequestFactory::SendQX8_ExpeditionRequset(kAskCode101, 0);
}

// Makes both types and their button methods known by name. The strings are separate from the C++
// names, so renaming a class or method does not change them. OnBack is inherited, yet it is
// registered for this view's type.
void RegisterExpedition() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<ExpeditionWuHuanView>("ExpeditionWuHuanView");
    ComponentTypes::RegisterOnce<ExpeditionWuHuanDungeonItem>("ExpeditionWuHuanDungeonItem");
    QXTriggerDelegate::Register<ExpeditionWuHuanView>("OnFunction",
                                                      &ExpeditionWuHuanView::OnFunction);
    QXTriggerDelegate::Register<ExpeditionWuHuanView>("OnBack", &ExpeditionWuHuanView::OnBack);
    QXTriggerDelegate::Register<ExpeditionWuHuanDungeonItem>(
        "OnFunction", &ExpeditionWuHuanDungeonItem::OnFunction);
}

}  // namespace qx::features::campaign
