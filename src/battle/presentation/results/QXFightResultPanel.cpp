/*
 * Runs the fight result panel from the record to the exit. _OnInit fills names, HP, awards and the
 * cards of both sides, then takes a win path, which starts the stars, or the other path, which
 * offers advice once its tween ends. The card animations are separate entry points, and the
 * winning one hands the summed exp to the player's cards. addExp and generalType are shared state:
 * both are set while the record is bound and read by later steps. Delayed steps hold a ref to the
 * panel and test it before use.
 */
#include "battle/presentation/results/QXFightResultPanel.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/presentation/field/FightFieldSeams.h"
#include "battle/presentation/results/QXFightResultCountPage.h"
#include "battle/presentation/results/QXFightResultLogPage.h"
#include "battle/presentation/results/ResultHelpers.h"
#include "battle/presentation/results/ResultSeams.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "protocol/FightPlayerData.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/battle/FightRecordRules.h"
#include "shell/tutorial/GuideManager.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;
using engine::Ref;
using GeneralPtr = std::shared_ptr<msg::QX8_GeneralResponse>;

namespace {

// The user id is what counts: a side that has data but no id is not treated as a player.
bool IsRealPlayer(const std::shared_ptr<msg::FightPlayerData>& data) {
    return data && data->__isset.player_userId;
}

}  // namespace

void QXFightResultPanel::_OnStart() {
    QXSceneViewer<msg::RpgFightResponse>::_OnStart();
    // The stars start hidden, and StarAnimation shows them one after another.
    if (auto table = RefData())
        for (int i = 0; i < kStars; ++i) Ext::SetVisiable(*table, kStarBase + i, false);
}

void QXFightResultPanel::_OnInit() {
    QXSceneViewer<msg::RpgFightResponse>::_OnInit();
    auto record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    auto& t = *table;
    const auto& set = record->__isset;
    // Player names are the players' own texts.
    Ext::SetText(t, kAttackerName, widgets::EscapeMarkup(record->get_AttackerName().value_or("")));
    Ext::SetText(t, kTargetName, widgets::EscapeMarkup(record->get_TargetName().value_or("")));
    // All four numbers must be set; if one is missing, both bars and both texts are left alone.
    if (set.attacker_hp && set.attacker_max_hp && set.target_hp && set.target_max_hp) {
        const auto& format = ConstDict::Instance().Get(kHpFormat);
        Ext::SetSliderValue(t, kAttackerHpBar,
                            Ratio(record->get_Attacker_hp(), record->get_Attacker_max_hp()));
        Ext::SetSliderValue(t, kTargetHpBar,
                            Ratio(record->get_Target_hp(), record->get_Target_max_hp()));
        Ext::SetTextFormat(t, kAttackerHpText, format, record->get_Attacker_hp(),
                           record->get_Attacker_max_hp());
        Ext::SetTextFormat(t, kTargetHpText, format, record->get_Target_hp(),
                           record->get_Target_max_hp());
    }
    const int8_t state = record->get_Fight_state();
    if (state == 0) Ext::SetTextureGray(t, kLossTexture, true);
    // The state serves as an offset from kStateBase, so each outcome has its own element and the
    // matching one is switched on.
    Ext::SetVisiable(t, state + kStateBase, true);
    if (state == 1) {
        if (const auto& awards = record->get_ListAward()) {
            // Summed in 64 bits, so that the total can pass the 32-bit range before the clamp cuts
            // it back. Awards of 300 and 200 on top of 0 give 500; awards of another type are
            // passed over.
            int64_t sum = addExp;
            for (const auto& award : *awards)
                if (award && award->get_Type() == kExpAward) sum += award->get_Num();
            // Server amounts: a sum past the 32-bit range stays at its end.
            sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
            addExp = static_cast<int32_t>(sum);
        }
        ShowAwards();
    }
    // The player's side is bound first, and a general kind found here carries over to the enemy's
    // cards through generalType.
    if (set.attacker_generalList)
        BindGenerals(kAttackerGrid, record->get_Attacker_generalList(), playerGenerals, true);
    if (set.target_generalList)
        BindGenerals(kTargetGrid, record->get_Target_generalList(), enemyGenerals, false);

    const int8_t resultType = record->get_Result_type();
    const bool realPlayer = IsRealPlayer(record->get_TargetData());
    Ext::SetVisiable(t, kRealPlayer, realPlayer);
    Ref<QXFightResultPanel> self(this);
    if (state == 1) {
        Ext::SetText(t, kTitle, ConstDict::Instance().Get(kWinTitle));
        Ext::SetText(t, kWinText, ConstTextMap(kResultTexts, resultType));
        // The result type doubles as the number of stars: 3 plays three of them, and 0 plays none.
        StartRoutineWaitForSeconds(kStarDelay, [self, resultType] {
            if (self) self->StarAnimation(resultType, 0);
        });
        Ext::StartAnimation(t, realPlayer ? kSeqWinPlayer : kSeqWin, false, true);
    } else {
        Ext::SetText(t, kTitle, ConstDict::Instance().Get(kLossTitle));
        Ext::SetText(t, kLossText, ConstTextMap(kResultTexts, resultType));
        Ext::StartAnimation(t, realPlayer ? kSeqLossPlayer : kSeqLoss, false, true,
                            Ext::OnFinish(Token(), [self] {
                                // promoted_ makes the advice a one-time step, even if this
                                // callback runs again for another record.
                                if (!self || self->promoted_) return;
                                self->promoted_ = true;
                                self->StrengthPromote();
                            }));
    }
    // The loader's response is read when the delay is over and not now, so one that comes in
    // meanwhile still counts. The flag keeps it from being handled a second time.
    QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                              if (!self || self->mProcessedTempResponse) return;
                              auto temp = QXFightLoader::Instance().TempResponse;
                              if (temp && temp->get_RespType() == kRespResult)
                                  self->DungeonTypeLogicProess(temp);
                          }),
                          kTempResponseDelay, this);
    // Has to follow BindGenerals, which sets generalType. Switching off the parent hides the title
    // together with everything else under it.
    if (generalType == 1)
        if (auto title = t.GetEngineElementTransform(kTitle))
            if (auto parent = title->parent()) parent->gameObject().SetActive(false);
}

// Once the grid exists it is simply rebuilt, and an absent list empties it. Before that the grid
// must be loaded, which is done only for a record that carries awards.
void QXFightResultPanel::ShowAwards() {
    auto record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    const auto& awards = record->get_ListAward();
    if (resourcePrefabContrl) {
        resourcePrefabContrl->Build(awards ? *awards : ResourceTemplateContrl::ResourceList());
        return;
    }
    if (!record->__isset.listAward) return;
    Ref<QXFightResultPanel> self(this);
    Utils::LoadAwards(table->GetEngineElementTransform(kAwardMount), awardsLoading_,
                      [self](Ref<ResourceTemplateContrl> grid) {
                          if (!self || !grid) return;
                          self->resourcePrefabContrl = grid;
                          grid->StyleItemScale(1.0f);
                          grid->StylePivot(1);          // top
                          grid->StyleCellAlignment(4);  // centre
                          // The record is read again here, because it may have been replaced while
                          // the grid was loading.
                          auto current = self->QXThriftData();
                          const auto& list = current ? current->get_ListAward() : nullptr;
                          grid->Build(list ? *list : ResourceTemplateContrl::ResourceList());
                      });
}

// Binds one side's generals to its grid. A null list becomes an empty one, so the grid is still
// updated and laid out.
void QXFightResultPanel::BindGenerals(int grid,
                                      const std::shared_ptr<std::vector<GeneralPtr>>& list,
                                      std::vector<Ref<QXFightResultGeneralItem>>& items,
                                      bool indexed) {
    auto table = RefData();
    if (!table) return;
    const std::vector<GeneralPtr> generals = list ? *list : std::vector<GeneralPtr>();
    Ref<QXFightResultPanel> self(this);
    // The captures of this callback are const, so the counter sits behind a pointer, which also
    // lets copies of the callback share it. Numbers start at 1 and null entries use none up: A,
    // null, B give 1 for A and 2 for B.
    auto next = std::make_shared<int32_t>(1);
    Ext::UpdateListRef<QXFightResultGeneralItem, GeneralPtr>(
        *table, grid, kCardItem, items, generals,
        [self, indexed, next](Ref<QXFightResultGeneralItem> card, const GeneralPtr& general) {
            if (!self || !card || !general) return;
            // A general of kind 0 does not reset the panel's kind, so its card takes the last
            // other kind seen. This must happen before SetData, which chooses the card template by
            // it.
            if (general->get_GeneralType() != 0) self->generalType = general->get_GeneralType();
            card->panelGeneralType = self->generalType;
            card->SetData(general, false);
            if (indexed) card->SetIndex((*next)++);
        });
    Ext::Reposition(*table, grid, true, true);
}

// Plays the stars as a chain, where the end of one tween calls this method with one star fewer and
// the next id. A count of 3 runs as (3, 0), (2, 1), (1, 2), and the call with (0, 3) stops at the
// first test.
void QXFightResultPanel::StarAnimation(int8_t count, int32_t idNum) {
    if (count < 1) return;
    auto table = RefData();
    if (!table) return;
    const int id = kStarBase + idNum;
    // The callback is attached before the star is shown, so a tween that starts on becoming
    // visible cannot end unnoticed. A star without a tween is still shown, but the chain stops
    // there.
    if (auto tween = table->GetEngineElement<widgets::TweenScale>(id, false)) {
        Ref<QXFightResultPanel> self(this);
        tween->AddOnFinished(widgets::EventDelegate(
            [self, count, idNum] {
                if (self) self->StarAnimation(static_cast<int8_t>(count - 1), idNum + 1);
            },
            true));
    }
    Ext::SetVisiable(*table, id, true);
}

// Picks the general to be advised on, then lists the advice entries of the record. Each missing
// part ends the method early, and the panel then stays without advice.
void QXFightResultPanel::StrengthPromote() {
    auto record = QXThriftData();
    auto table = RefData();
    if (!record || !table || !record->__isset.attacker_generalList) return;
    const auto& list = record->get_Attacker_generalList();
    if (!list || list->empty()) return;
    // The last of the generals with the lowest fighting capacity; empty entries never count.
    protocol::GeneralList generals;
    std::copy_if(list->begin(), list->end(), std::back_inserter(generals),
                 [](const GeneralPtr& g) { return g != nullptr; });
    auto pick = protocol::AdvisedGeneral(generals);
    if (!pick) return;
    // Stored for later, since a click on an advice item reads the general's id from it.
    weakest_ = pick;
    if (!record->__isset.defeat_score || !record->get_Defeat_score()) return;
    using Entry = std::shared_ptr<msg::PlayerFightScoreResponse>;
    const std::vector<Entry> entries = *record->get_Defeat_score();
    Ref<QXFightResultPanel> self(this);
    Ext::UpdateListPoolUnitRef<AdvanceItem, Entry>(
        *this, kAdviceList, AdvanceItem::TemplateId, QXLResType::TemplateUIComponent, advanceItems,
        entries,
        [self](Ref<AdvanceItem> item, const Entry& entry) {
            if (!item) return;
            // The handler is set before Init, so the item is never filled without one.
            item->OnClickItem = [self](Ref<AdvanceItem> clicked) {
                if (self) self->OnAdviceClicked(clicked);
            };
            item->Init(entry);
        },
        Ext::OnFinish(Token(), [self] {
            // For kind 1 the items are hidden once the list is finished, as they do not all exist
            // before that.
            if (!self || self->generalType != 1) return;
            for (auto& item : self->advanceItems)
                if (item) item->gameObject().SetActive(false);
        }));
}

// Acts only when the current user is the attacker of this record; for anyone else a click does
// nothing and the panel stays open. With no command to follow, the click still leaves the panel.
void QXFightResultPanel::OnAdviceClicked(const Ref<AdvanceItem>& item) {
    auto record = QXThriftData();
    if (!record || !item || !item->Response) return;
    const auto& attacker = record->get_AttackerData();
    if (!attacker || attacker->get_Player_userId() != QXUserInfo::GameUserId()) return;
    const auto& command = item->Response->get_GotoCmd();
    if (command && !command->empty()) {
        // Advice items exist only once the weakest general is picked.
        const int32_t id = weakest_ ? weakest_->get_General_id() : 0;
        GotoRunner::Goto(protocol::AdviceGotoCommand(*command, id), GotoSource::Server, nullptr);
    }
    OnClickExit();
}

void QXFightResultPanel::OnFunction(int32_t keyCode) {
    switch (keyCode) {
        case 1:
            OnClickExit();
            break;
        case 2:
            OnReplay();
            break;
        case 3:
            OnShowLog();
            break;
        case 4:
            OnShowCount();
            break;
        case 5:
            ShowCompareView();
            break;
        default:
            break;
    }
}

// An open page takes the key for itself, the log before the statistics, so one press closes one
// layer. The pages are closed through their own close code, which plays their closing tween.
void QXFightResultPanel::_OnProcessBackKey() {
    // Closing only the panel would leave the player on the finished fight's HUD.
    if (auto table = RefData()) {
        if (Ext::GetVisiable(*table, kLogPage)) {
            if (auto page = table->GetEngineElement<QXFightResultLogPage>(kLogPage, false))
                page->OnFunction(QXFightResultLogPage::kClose);
            return;
        }
        if (Ext::GetVisiable(*table, kCountPage)) {
            if (auto page = table->GetEngineElement<QXFightResultCountPage>(kCountPage, false))
                page->OnFunction(QXFightResultCountPage::kClose);
            return;
        }
    }
    OnClickExit();
}

void QXFightResultPanel::OnClickExit() {
    auto& stack = SceneMgr::Instance();
    stack.Remove(kFightViewId, false, true);
    stack.Remove(kChildFightViewId, false, true);
    // Taken before ClearAll and OnBack, because the steps below still need the record; the shared
    // pointer keeps it alive.
    auto record = QXThriftData();
    QXFightLoader::Instance().ClearAll(false);
    OnBack();
    if (!record) return;
    if (const auto& awards = record->get_ListAward()) {
        for (const auto& award : *awards) {
            if (!award) continue;
            const auto& detail = award->get_ItemDetail();
            if (!detail || detail->get_SingleGoodsType() != kFragmentGoods) continue;
            // The general's id is the item id plus a fixed offset. The sum is made in 64 bits and
            // a result above the 32-bit range is skipped, so the cast below keeps its value.
            const int64_t generalId = int64_t{detail->get_ItemId()} + kFragmentToGeneral;
            if (generalId > std::numeric_limits<int32_t>::max()) continue;
            auto general =
                GeneralMgr::Instance().GetGeneralResponse(static_cast<int32_t>(generalId));
            if (!general || general->get_State() == 0 || !general->get_ItemResource()) continue;
            // Collects the fragments the player now holds enough of: with 50 needed, 50 in the bag
            // are enough and 49 are not.
            if (ui::state::BagCount(detail->get_ItemId()) >= general->get_ItemResource()->get_Num())
                GeneralClipList.push_back(award);
        }
    }
    const int8_t state = record->get_Fight_state();
    // The guide takes its own number for the outcome: state 0 gives 5, state 2 gives 7, and the
    // others, a win among them, give 4.
    const int32_t advance = state == 0 ? 5 : state == 2 ? 7 : 4;
    if (auto guide = QXServices::Instance().GetService<ISceneGuideReport>())
        guide->UpdateGuideCondition(kFightPhaseCondition, record->get_General_id(), advance, 0, 0,
                                    false, false);
    // All collected fragments go into one dialog, which gets its own copy of the list and so does
    // not depend on the panel's.
    if (!GeneralClipList.empty()) {
        auto dialog = std::make_shared<msg::QX8_AwardResponse>(int8_t{0});
        dialog->set_ListResponse(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                GeneralClipList));
        DialogMgr::Instance().Response(dialog);
    }
}

// Unlike the exit, this does not clear the loader, because the replay runs on the controller it
// still holds.
void QXFightResultPanel::OnReplay() {
    OnBack();
    auto controller = QXFightLoader::Instance().Controller();
    if (!controller) return;
    if (auto* field = dynamic_cast<IQXFBattleField*>(controller.Raw())) field->Replay();
}

// Hands the page the panel's own record. The page builds its rows from the first one and only
// reopens on later calls.
void QXFightResultPanel::OnShowLog() {
    auto table = RefData();
    if (!table) return;
    if (auto page = table->GetEngineElement<QXFightResultLogPage>(kLogPage, false))
        page->SetQXThriftData(QXThriftData());
    Ext::SetVisiable(*table, kLogPage, true);
}

void QXFightResultPanel::OnShowCount() {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kCountPage, true);
    if (auto page = table->GetEngineElement<QXFightResultCountPage>(kCountPage, false))
        page->SetQXThriftData(QXThriftData());
}

void QXFightResultPanel::ShowCompareView() {
    auto record = QXThriftData();
    if (!record) return;
    const auto& attacker = record->get_AttackerData();
    const auto& target = record->get_TargetData();
    // A comparison needs a user id on both sides, so a fight against a target without one opens
    // nothing.
    if (!IsRealPlayer(attacker) || !IsRealPlayer(target)) return;
    using Type = PlayerCompareManager::PlayerCompareType;
    auto detail = [](const msg::FightPlayerData& d) {
        return PlayerCompareManager::PlayerDetail{d.get_Player_userId(),
                                                  d.get_Player_name().value_or(std::string()),
                                                  d.get_Player_icon()};
    };
    IPlayerCompareView::CompareDict map{{Type::Self, detail(*attacker)},
                                        {Type::Other, detail(*target)}};
    // Copied into the callback together with the map, so the view can be filled even if the panel
    // is gone when it loads.
    const int8_t type = generalType;
    SceneMgr::Instance().LoadAsync(
        kCompareViewId,
        [map, type](engine::Ref<IQXSceneViewer> viewer) {
            auto* view = viewer ? dynamic_cast<IPlayerCompareView*>(viewer.Raw()) : nullptr;
            if (!view) return;
            view->SetCompareGeneralType(type);
            view->Init(map);
        },
        false, false);
}

void QXFightResultPanel::PlayWinCardAnimation() { PlayCardAnimation(playerGenerals, true); }

void QXFightResultPanel::PlayFailCardAnimation() { PlayCardAnimation(enemyGenerals, false); }

// Locks both triggers while the cards come in and unlocks them after a wait that covers the tween.
// mInst is set only at the end of that wait.
void QXFightResultPanel::PlayCardAnimation(std::vector<Ref<QXFightResultGeneralItem>>& cards,
                                           bool win) {
    SetTriggersEnabled(false);
    Utils::TweenInScreen(&cards, false, 0.0f, 0.2f, 0.1f,
                         static_cast<int32_t>(nTweenStyle::Visiable));
    // Built from the same 0.2 and 0.1 as the tween call above, so the values must change together.
    // Five cards wait 0.7 seconds and an empty list 0.2.
    const float wait = static_cast<float>(cards.size()) * 0.1f + 0.2f;
    Ref<QXFightResultPanel> self(this);
    StartRoutineWaitForSeconds(wait, [self, win] {
        if (!self) return;
        self->mInst = true;
        self->SetTriggersEnabled(true);
        // Each card gets the whole sum and not a share of it, and checks for itself whether that
        // reaches the next level.
        if (win)
            for (auto& card : self->playerGenerals)
                if (card) card->AddExp(self->addExp);
        if (auto table = self->RefData()) Ext::Reposition(*table, kAttackerGrid, true, true);
    });
}

void QXFightResultPanel::SetTriggersEnabled(bool enabled) {
    auto table = RefData();
    if (!table) return;
    // The two triggers switch together, and one that is not on the panel is skipped.
    for (int id : {kAttackerTrigger, kTargetTrigger})
        if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(id, false))
            trigger->set_enabled(enabled);
}

// Turns a lost fight in the loader's response into a guide that leads to an offer view. The
// general's id is the key into three tables, which give the guide, the screen and the extra
// number.
void QXFightResultPanel::DungeonTypeLogicProess(dispatch::steps::FightRecord resp) {
    // Set before the checks, so a response that is turned down is not looked at again either.
    mProcessedTempResponse = true;
    if (!resp || resp->get_Fight_state() != 0) return;
    auto& dict = ConstDict::Instance();
    // All three tables must exist before any lookup; a general not listed in one of them is
    // covered by the fallback 0.
    if (!dict.GetI32Dict(kOfferData) || !dict.GetI32Dict(kOfferScreen) ||
        !dict.GetI32Dict(kOfferGuide))
        return;
    const int32_t generalId = resp->get_General_id();
    const int32_t guideId = dict.GetI32DictValue(kOfferGuide, generalId, 0);
    const int32_t screenId = dict.GetI32DictValue(kOfferScreen, generalId, 0);
    const int32_t extra = dict.GetI32DictValue(kOfferData, generalId, 0);
    Ref<QXFightResultPanel> self(this);
    shell::tutorial::GuideManager::Instance().ActiveGuide(guideId, [self, screenId, extra] {
        // The panel leaves first, so its exit steps do not run after the new view has been asked
        // for. The view loads even if the panel is already gone, which is why both numbers are
        // captured by value.
        if (self) self->OnClickExit();
        SceneMgr::Instance().LoadAsync(
            screenId,
            [extra](engine::Ref<IQXSceneViewer> viewer) {
                auto* view = viewer ? dynamic_cast<IPayGainGeneralView*>(viewer.Raw()) : nullptr;
                if (!view) return;
                view->SetExtraData(extra);
                view->SetNoneRecord();
            },
            false, false);
    });
}

}  // namespace qx::battle::presentation::results
