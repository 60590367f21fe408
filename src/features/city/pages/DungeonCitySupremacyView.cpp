/*
 * Shows the player ranking of one region as a page, with allies, log, countdowns and award, and a
 * full ranking panel that is loaded over it on first use. Requests leave through Send, and each
 * reply comes back into _OnInit, where its kind decides how much is redrawn. The page keeps its
 * region in currentShowDungeonId, while the panel reads its region from its own last reply, so the
 * two can stand on different regions. A tick each second runs the countdowns and may ask for the
 * page again. RegisterSupremacy makes both components, their triggers and the page's load message
 * known by name.
 */
#include "features/city/pages/DungeonCitySupremacyView.h"

#include <cstdlib>
#include <string>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "shell/functions/NewTagMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;

// A region without an entry gives an empty string, so a title built from it shows its fixed text
// alone.
std::string RegionName(int32_t region) {
    const auto* name =
        ConstDict::Instance().GetStringDictValue(DungeonCitySupremacyView::kRegionNames, region);
    return name ? *name : std::string();
}

// What user and target mean depends on the kind. A join sends the player's own id and the chosen
// row's id, a fight sends the opponent's id and that opponent's ranking, and a thank sends the own
// id, the id from the award and the answer. Page, ranking, count and award requests leave both at
// 0.
void Send(int8_t kind, int32_t region, int32_t user = 0, int32_t target = 0, bool thank = false) {
    RequestFactory::SendQX8_WorldDungeonPVPRequest(kind, region, user, target, thank);
}
}  // namespace

// ---- the full ranking panel

void DungeonCitySupremacyRankingView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(ResponseType);
    auto table = RefData();
    if (!table) return;
    // The row views stay hidden until InitList knows how many entries there are.
    for (int32_t i = 0; i < kViews; ++i) Ext::SetVisiable(*table, kFirstView + i, false);
    Ext::SetVisiable(*table, kPrev, false);
    Ext::SetVisiable(*table, kNext, false);
    if (auto list = table->GetEngineElement<widgets::WrapList>(kList, true)) {
        Ref<DungeonCitySupremacyRankingView> self(this);
        list->onInitializeItem = [self](engine::GameObject& item, int, int realIndex) {
            if (!self) return;
            // The wrap list counts rows downwards from 0, so the sign is dropped: realIndex -3
            // reads entry 3. An index past the end, as -1 gives with a single entry, leaves the
            // row untouched.
            const auto index = static_cast<size_t>(std::abs(realIndex));
            if (index >= self->playerRankingList.size()) return;
            if (auto view = item.GetComponent<DungeonCitySupremacyAllRankingItem>())
                self->Fill(*view, self->playerRankingList[index]);
        };
    }
}

// Hide switches the panel off without destroying it, so the show animation has to start here, on
// each activation, and not once in _OnAwake.
void DungeonCitySupremacyRankingView::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kShow, false, true);
}

void DungeonCitySupremacyRankingView::_OnDestroy() {
    _OnUnregistResponseHandler(ResponseType);
    QXRefThriftBehaviour::_OnDestroy();
}

// The panel is switched off when the hide animation ends, or at once if there is no animation
// group or it doesn't start. The object survives, which lets the page switch the same panel on
// again.
void DungeonCitySupremacyRankingView::Hide() {
    Ref<DungeonCitySupremacyRankingView> self(this);
    auto hide = [self] {
        if (self) self->gameObject().SetActive(false);
    };
    auto table = RefData();
    auto group = table ? table->GetEngineElement<nTweenGroup>(kHide, true) : nullptr;
    if (!group || !nTweenGroup::StartAnimation(group, false, true, hide)) hide();
}

// Gives an empty reference when the table or the element is missing, so callers must test the
// result. The const_cast is needed because RefData is called here from a const method.
Ref<DungeonCitySupremacyAllRankingItem> DungeonCitySupremacyRankingView::View(int32_t index) const {
    auto table = const_cast<DungeonCitySupremacyRankingView*>(this)->RefData();
    auto go = table ? table->GetEngineElementSceneObject(kFirstView + index) : nullptr;
    return go ? go->GetComponent<DungeonCitySupremacyAllRankingItem>()
              : Ref<DungeonCitySupremacyAllRankingItem>();
}

// True for an entry whose user is in the ally list of the panel's last reply, except the player,
// who may be in that list too. Without a reply, an entry or an ally list the answer is false.
bool DungeonCitySupremacyRankingView::CheckAlly(const RankingPtr& entry) const {
    const auto& r = QXThriftData();
    if (!r || !entry || !r->get_DungeonAllyList()) return false;
    for (const auto& ally : *r->get_DungeonAllyList())
        if (ally && ally->get_User_id() == entry->get_User_id() &&
            ally->get_User_id() != QXUserInfo::GameUserId())
            return true;
    return false;
}

// Used both for the first rows in InitList and for rows the wrap list hands out while scrolling. A
// view is reused for different entries, so the click handler takes the item it is given and reads
// the entry from that. The callbacks test self because they can be called after the panel is gone.
void DungeonCitySupremacyRankingView::Fill(DungeonCitySupremacyAllRankingItem& view,
                                           const RankingPtr& entry) {
    Ref<DungeonCitySupremacyRankingView> self(this);
    view.OnClickItem = [self](DungeonCitySupremacyAllRankingItem& item) {
        if (self) self->RequsetJion(item);
    };
    view.Init(entry, false, [self](const RankingPtr& e) { return self && self->CheckAlly(e); });
}

void DungeonCitySupremacyRankingView::InitList(const std::vector<RankingPtr>& list) {
    // Stored before the wrap list is touched, because its row callback reads playerRankingList and
    // would otherwise fill rows from the previous region.
    playerRankingList = list;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto count = static_cast<int32_t>(list.size());
    if (auto wrap = t.GetEngineElement<widgets::WrapList>(kList, true)) {
        wrap->gameObject().SetActive(true);
        // Five entries give the range -4 to 0, which the row callback turns into entries 0 to 4.
        // For one entry 1 - count would be 0, the same as maxIndex, so -1 keeps the two limits
        // apart; the additional index is refused by the callback.
        wrap->minIndex = count == 1 ? -1 : 1 - count;
        wrap->maxIndex = 0;
        wrap->SortAlphabetically();
    }
    // Fills the views that exist from the top of the list and hides those beyond its end. Entries
    // past kViews reach a view through the row callback.
    for (int32_t i = 0; i < kViews; ++i) {
        Ext::SetVisiable(t, kFirstView + i, i < count);
        if (i >= count) continue;
        if (auto view = View(i)) Fill(*view, list[static_cast<size_t>(i)]);
    }
    if (auto scroll = t.GetEngineElement<widgets::ScrollView>(kScroll, true))
        scroll->ResetPosition();
    // The rows have just been switched on or off and the scroll position reset, so the wrap list
    // is arranged once more and the position is reset after it.
    if (auto wrap = t.GetEngineElement<widgets::WrapList>(kList, true)) wrap->SortAlphabetically();
    if (auto scroll = t.GetEngineElement<widgets::ScrollView>(kScroll, true))
        scroll->ResetPosition();
}

void DungeonCitySupremacyRankingView::_OnInit() {
    const auto& r = QXThriftData();
    // Kind 5 is the ranking reply. Other kinds, which the page handles in its own _OnInit, leave
    // the panel as it is.
    if (!r || r->get_RespType() != 5) return;
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    auto& dict = ConstDict::Instance();
    Ext::SetText(t, kTitle, RegionName(r->get_Dungeon_id()) + dict.Get(kTitleText));
    const auto& list = r->get_PlayerList();
    // The empty text shows for a missing list as well as for one without entries, and is cleared
    // as soon as there is an entry.
    Ext::SetText(t, kEmpty, list && !list->empty() ? std::string() : dict.Get(kEmptyText));
    if (list) {
        InitList(*list);
        RankingPtr own;
        for (const auto& e : *list)
            if (e && e->get_User_id() == QXUserInfo::GameUserId()) {
                own = e;
                break;
            }
        // Hidden first, so that a player who isn't in this region's ranking doesn't keep the row
        // of the region shown before.
        if (mineRanking) mineRanking->gameObject().SetActive(false);
        if (own) {
            if (mineRanking) {
                mineRanking->Init(own, true, nullptr);
                mineRanking->gameObject().SetActive(true);
            } else if (!loadingOwn_) {
                auto mount = t.GetEngineElementTransform(kOwn);
                if (mount) {
                    loadingOwn_ = true;
                    Ref<DungeonCitySupremacyRankingView> self(this);
                    Utils::LoadComponent<DungeonCitySupremacyAllRankingItem>(
                        kOwnTemplate, mount,
                        [self, own](const Ref<DungeonCitySupremacyAllRankingItem>& item) {
                            if (!self) return;
                            self->loadingOwn_ = false;
                            // The own row sits at its own mount and not among the list's rows, so
                            // a drag component that comes with the template is removed and
                            // dragging this row doesn't move a scroll view.
                            if (auto drag =
                                    item->gameObject().GetComponent<widgets::DragScrollView>())
                                engine::DestroyImmediate(Ref<engine::Object>(drag.Get()));
                            self->mineRanking = item;
                            item->Init(own, true, nullptr);
                            item->gameObject().SetActive(true);
                        },
                        QXLResType::TemplateUIComponent, {},
                        [self] {
                            // Clears the flag here as well, otherwise a load that brings no item
                            // would keep the own row from being tried again.
                            if (self) self->loadingOwn_ = false;
                        });
                }
            }
        }
    } else {
        for (int32_t i = 0; i < kViews; ++i) Ext::SetVisiable(t, kFirstView + i, false);
        if (mineRanking) mineRanking->gameObject().SetActive(false);
    }
    Utils::CheckPassMultipleDungeonCity(table.Get(), r->get_Dungeon_id(), kPrev, kNext);
}

// Steps the panel alone to the neighbouring region. Before the first reply there is no region to
// step from, so the press does nothing. The page's currentShowDungeonId isn't changed, and opening
// the panel from the page again asks for the page's region.
void DungeonCitySupremacyRankingView::OnFunction(int32_t code) {
    const auto& r = QXThriftData();
    if (!r || (code != kPrevCode && code != kNextCode)) return;
    auto& player = PlayerMgr::Instance();
    const int32_t to = code == kPrevCode ? player.GetPrevMultiDungeonId(r->get_Dungeon_id())
                                         : player.GetNextMultiDungeonId(r->get_Dungeon_id());
    // -1 means there is no region on that side.
    if (to == -1) return;
    // The own row belongs to the region being left, so it goes away at once and comes back with
    // the reply if the player is ranked there too.
    if (mineRanking) mineRanking->gameObject().SetActive(false);
    Send(DungeonCitySupremacyView::kReqRanking, to);
}

// Asks to join the player of the clicked row, in the region of the last reply and not the page's
// region.
void DungeonCitySupremacyRankingView::RequsetJion(DungeonCitySupremacyAllRankingItem& item) {
    const auto& r = QXThriftData();
    if (!r || !item.Response) return;
    Send(DungeonCitySupremacyView::kReqJoin, r->get_Dungeon_id(), QXUserInfo::GameUserId(),
         item.Response->get_User_id());
}

// ---- the page

void DungeonCitySupremacyView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(ResponseType);
    // The handlers get a weak token, so registering them doesn't keep the token alive. Each pair
    // is stored in handlers_ because _OnDestroy needs the same id and handler to take it out
    // again.
    std::weak_ptr<const void> token = token_;
    for (int32_t id : {GameEventConst::JION_ALLY_RESPONSE, GameEventConst::LEAVE_ALLY_RESPONSE}) {
        GameEventHandler h =
            GameEventHandler::Bind<&DungeonCitySupremacyView::AllyChanged>(this, token);
        GameEventManager::Instance().Register(id, h);
        handlers_.emplace_back(id, h);
    }
    // The token and the member key identify this tick; _OnDestroy passes the same two with an
    // empty function to remove it.
    SecondUpdater::Regist(SecondUpdater::Action(
        token_, [this] { TimeTick(); }, MemberKey<&DungeonCitySupremacyView::TimeTick>()));
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kPrev, false);
        Ext::SetVisiable(*table, kNext, false);
    }
}

void DungeonCitySupremacyView::_OnDestroy() {
    _OnUnregistResponseHandler(ResponseType);
    // Both managers are asked for only if they still exist, so tearing down the page doesn't call
    // on one that has already gone.
    if (GameEventManager::HasInstance())
        for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    if (SecondUpdater::HasInstance())
        SecondUpdater::Unregist(SecondUpdater::Action(
            token_, nullptr, MemberKey<&DungeonCitySupremacyView::TimeTick>()));
    QXRefThriftBehaviour::_OnDestroy();
}

// Takes the region at the moment of the call, so currentShowDungeonId must be set before asking.
void DungeonCitySupremacyView::Ask(int8_t kind, int32_t user, int32_t target, bool thank) const {
    Send(kind, currentShowDungeonId, user, target, thank);
}

// Joining or leaving an ally changes the page's ally places, so a visible page asks for its data
// again. A hidden one sends nothing.
OutPtr DungeonCitySupremacyView::AllyChanged(const InputPtr&) {
    if (gameObject().activeInHierarchy()) Ask(kReqPage);
    return nullptr;
}

void DungeonCitySupremacyView::ComponentLoadFinish(int32_t extraData) {
    // -1 stands for no region chosen yet. Once there is one, a further call keeps it and just
    // refreshes the page, whatever extraData holds.
    if (currentShowDungeonId == -1) currentShowDungeonId = extraData;
    Ask(kReqPage);
}

// Kind 0 redraws the whole page, 2 updates the award state and its countdown, and 3 changes the
// challenge count alone.
void DungeonCitySupremacyView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            FullRefresh(*r);
            break;
        case 2:
            HasAward(*r);
            // Unlike FullRefresh this also accepts 0, which makes the next tick show zero and set
            // canRequest.
            if (r->__isset.rewards_time) rewardsTime = r->get_Rewards_time();
            break;
        case 3:
            if (auto table = RefData())
                Ext::SetText(*table, kChallenges, std::to_string(r->get_Challenge_num()));
            break;
        default:
            break;
    }
}

// The claim button and the countdown to the next reward exclude each other: one is shown exactly
// when the other is hidden.
void DungeonCitySupremacyView::HasAward(const Record& r) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kClaim, r.get_Has_award());
    Ext::SetVisiable(*table, kRewardTime, !r.get_Has_award());
}

void DungeonCitySupremacyView::FullRefresh(const Record& r) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // Allows the thank dialog once for this reply; the award button clears it.
    isGetAward = r.get_Has_award();
    Ref<DungeonCitySupremacyView> self(this);
    // The lists in the reply are optional. One that is missing leaves its rows as they are, while
    // an empty list is still passed on to the pool.
    if (const auto& players = r.get_PlayerList()) {
        Ext::UpdateListPoolUnitRef<DungeonCitySupremacyRankingItem, RankingPtr>(
            *this, kRanking, DungeonCitySupremacyRankingItem::TemplateId,
            QXLResType::TemplateUIComponent, srItems, *players,
            Ext::SetMethod<DungeonCitySupremacyRankingItem, RankingPtr>(
                [self](Ref<DungeonCitySupremacyRankingItem> item, const RankingPtr& e) {
                    if (!item) return;
                    item->ChallengeCallBack = [self](DungeonCitySupremacyRankingItem& entry) {
                        if (self) self->ChallengeCallBack(entry);
                    };
                    item->Init(e);
                }));
    }
    if (const auto& allies = r.get_DungeonAllyList()) {
        // The ally area has three places. One ally leaves 2 free places, three allies leave 0.
        const auto free = 3 - static_cast<int32_t>(allies->size());
        Ext::UpdateListPoolUnitRef<DungeonCityPlayerSupremacyItem, RankingPtr>(
            *this, kAllies, DungeonCityPlayerSupremacyItem::TemplateId,
            QXLResType::TemplateUIComponent, psItems, *allies,
            Ext::SetMethod<DungeonCityPlayerSupremacyItem, RankingPtr>(
                [](Ref<DungeonCityPlayerSupremacyItem> item, const RankingPtr& e) {
                    if (item) item->Init(e);
                }),
            Ext::OnFinish([self, free] {
                if (!self) return;
                // The members first, then the free places after them.
                int index = 0;
                // Pooled items that are switched off are skipped, so the active members get the
                // positions 0, 1, 2 without gaps.
                for (auto& item : self->psItems)
                    if (item && item->gameObject().activeSelf())
                        item->transform().SetSiblingIndex(index++);
                // With no place free, the invitation items left from an earlier reply are hidden
                // instead of being updated.
                if (free <= 0) {
                    for (auto& item : self->msItems)
                        if (item) item->gameObject().SetActive(false);
                    return;
                }
                // Only the length matters: the list update makes one item per element, and the
                // item callback ignores the value.
                self->emptyList.assign(static_cast<size_t>(free), 0);
                Ext::UpdateListPoolUnitRef<DungeonCityMineSupremacyItem, int32_t>(
                    *self.Get(), kAllies, DungeonCityMineSupremacyItem::TemplateId,
                    QXLResType::TemplateUIComponent, self->msItems, self->emptyList,
                    Ext::SetMethod<DungeonCityMineSupremacyItem, int32_t>(
                        [self](Ref<DungeonCityMineSupremacyItem> item, const int32_t&) {
                            if (!item) return;
                            item->FindAllyCallBack = [self] {
                                if (self) self->FindAllyCallBack();
                            };
                            // Each free place moves behind everything already under the parent,
                            // which keeps it after the members even when it comes from the pool.
                            item->transform().SetAsLastSibling();
                        }));
            }));
    }
    Ext::SetText(t, kChallenges, std::to_string(r.get_Challenge_num()));
    Ext::SetText(t, kCleared, "");
    // Joins the two restriction texts; one that is absent adds nothing.
    Ext::SetText(t, kRules, r.get_Not_clan().value_or("") + r.get_Not_soldiers_type().value_or(""));
    Ext::SetText(t, kTitle,
                 RegionName(currentShowDungeonId) + ConstDict::Instance().Get(kTitleText));
    HasAward(r);
    // A missing or zero time keeps the running countdown. Taking a 0 here would set canRequest on
    // the next tick, and for a player who takes part each page reply with 0 would then cause
    // another page request.
    if (r.__isset.rewards_time && r.get_Rewards_time() > 0) rewardsTime = r.get_Rewards_time();
    if (r.__isset.cdTime && r.get_CdTime() > 0) cdTime = r.get_CdTime();
    Utils::CheckPassMultipleDungeonCity(table.Get(), currentShowDungeonId, kPrev, kNext);
    if (const auto& logs = r.get_LogList())
        Ext::UpdateListPoolUnitRef<DungeonCitySupremacyLogItem,
                                   std::shared_ptr<msg::QX8_WorldDungeonPVPLogResponse>>(
            *this, kLogs, DungeonCitySupremacyLogItem::TemplateId, QXLResType::TemplateUIComponent,
            slItems, *logs,
            Ext::SetMethod<DungeonCitySupremacyLogItem,
                           std::shared_ptr<msg::QX8_WorldDungeonPVPLogResponse>>(
                [](Ref<DungeonCitySupremacyLogItem> item,
                   const std::shared_ptr<msg::QX8_WorldDungeonPVPLogResponse>& e) {
                    if (item) item->Init(e);
                }));
    // Kept for the award button, which shows this response in the dialog and sends the thank to
    // its user id.
    if (const auto& award = r.get_Award()) {
        _awardUserId = award->get_User_id();
        awardResponse = award;
    }
    // Replaced on every full refresh and empty if absent, so a restriction from the region before
    // isn't carried into the formation panel.
    prohibit_ = r.get_Prohibit_json().value_or("");
}

// The player takes part when an ally item holds the own id with a ranking above 0. Being listed
// with ranking 0 isn't enough.
bool DungeonCitySupremacyView::SelfIsPartake() const {
    for (const auto& item : psItems)
        if (item && item->Response && item->Response->get_User_id() == QXUserInfo::GameUserId() &&
            item->Response->get_Ranking() > 0)
            return true;
    return false;
}

// Shows the value first and lowers it afterwards. A time of 2 shows 2, 1 and 0 on three ticks,
// then rests at -1, where the branch is skipped until a reply sets a new time.
void DungeonCitySupremacyView::TimeTick() {
    auto table = RefData();
    if (rewardsTime >= 0) {
        if (table)
            Ext::SetText(*table, kRewardTime,
                         Utils::GetTimeHHMMSS(rewardsTime, false, 1, false) +
                             ConstDict::Instance().Get(kRewardText));
        if (rewardsTime == 0) canRequest = true;
        --rewardsTime;
    }
    if (cdTime >= 0) {
        if (table) Ext::SetText(*table, kCdTime, Utils::GetTimeHHMMSS(cdTime, false, 1, false));
        --cdTime;
    }
    // The request waits for the player to take part: canRequest stays set over later ticks until
    // SelfIsPartake is true, then one page request goes out and the flag is cleared.
    if (canRequest && SelfIsPartake()) {
        Ask(kReqPage);
        canRequest = false;
    }
}

void DungeonCitySupremacyView::OnFunction(int32_t code) {
    switch (code) {
        case kRankingCode: {
            // A panel that was loaded before is switched on and asked to refill; its rows come
            // from the earlier reply until the new one arrives.
            if (dcsrv) {
                dcsrv->gameObject().SetActive(true);
                Ask(kReqRanking);
                return;
            }
            auto table = RefData();
            auto mount =
                table ? table->GetEngineElementTransform(kPanelMount) : Ref<engine::Transform>();
            // loadingPanel_ makes repeated presses during the load harmless, which would otherwise
            // put several panels under the same mount.
            if (!mount || loadingPanel_) return;
            loadingPanel_ = true;
            Ref<DungeonCitySupremacyView> self(this);
            Utils::LoadComponent<DungeonCitySupremacyRankingView>(
                DungeonCitySupremacyRankingView::TemplateId, mount,
                [self](const Ref<DungeonCitySupremacyRankingView>& panel) {
                    if (!self) return;
                    self->loadingPanel_ = false;
                    self->dcsrv = panel;
                    // The ranking is requested after the panel exists, because the panel registers
                    // for the reply in its own _OnAwake.
                    self->Ask(kReqRanking);
                },
                QXLResType::TemplateUIComponent, {},
                [self] {
                    // Without this reset a load that ends without a panel would block the button
                    // for good.
                    if (self) self->loadingPanel_ = false;
                });
            break;
        }
        case kCountCode:
            Ask(kReqCount);
            break;
        case kPrevCode:
        case kNextCode: {
            auto& player = PlayerMgr::Instance();
            const int32_t to = code == kPrevCode
                                   ? player.GetPrevMultiDungeonId(currentShowDungeonId)
                                   : player.GetNextMultiDungeonId(currentShowDungeonId);
            if (to == -1) return;
            // Set before Ask, which reads it. The tag manager is told the new region as well, so
            // both speak of the same one.
            currentShowDungeonId = to;
            shell::functions::NewTagMgr::Instance().SetDungeonId(to);
            Ask(kReqPage);
            break;
        }
        case kAwardCode: {
            // The thank question comes up on the first press after a full refresh that reported an
            // award. The dialog's answer, yes or no, is sent later as its own request, while the
            // award request below goes out on each press without waiting for it.
            if (isGetAward && awardResponse) {
                isGetAward = false;
                Ref<DungeonCitySupremacyView> self(this);
                DialogMgr::Instance().SetDataExtend(
                    awardResponse, Callback<void(bool)>([self](bool thank) {
                        if (self)
                            self->Ask(kReqThank, QXUserInfo::GameUserId(), self->_awardUserId,
                                      thank);
                    }));
            }
            Ask(kReqAward);
            break;
        }
        case kFormationCode: {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) {
                XLogger::LogWarning("DungeonCitySupremacyView: no formation panel");
                return;
            }
            FormationPanelSetup setup;
            // Opens the formation for this region's other type, its id plus 200, where a challenge
            // uses the id plus 100: region 3 gives 203 here and 103 there. No onSend is set, so
            // this way in starts no fight.
            setup.embattleType = currentShowDungeonId + 200;
            setup.conditionText = prohibit_;
            opener->Open(std::move(setup));
            break;
        }
        default:
            break;
    }
}

void DungeonCitySupremacyView::ChallengeCallBack(DungeonCitySupremacyRankingItem& entry) {
    // A row that hasn't been filled has no opponent to fight.
    if (!entry.Response) return;
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogWarning("DungeonCitySupremacyView: no formation panel to fight with");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = currentShowDungeonId + 100;
    setup.conditionText = prohibit_;
    // Copied out of the page and the row, because the formation panel may send much later. By then
    // the page can have moved to another region or the row can show another player, and the fight
    // must still go to the one chosen.
    const int32_t region = currentShowDungeonId;
    const int32_t user = entry.Response->get_User_id();
    const int32_t ranking = entry.Response->get_Ranking();
    setup.onSend = [region, user, ranking] { Send(kReqFight, region, user, ranking); };
    opener->Open(std::move(setup));
}

void DungeonCitySupremacyView::FindAllyCallBack() {
    std::string cmd = ConstDict::Instance().Get(kFindAllyGoto);
    const std::string region = std::to_string(currentShowDungeonId);
    // Puts the region into each {0} of the configured command. The search goes on behind the
    // inserted text: with region 12, "a{0}b{0}" becomes "a12b{0}", the next search starts at
    // position 3 and finds the second one at 4.
    for (auto at = cmd.find("{0}"); at != std::string::npos;
         at = cmd.find("{0}", at + region.size()))
        cmd.replace(at, 3, region);
    // An empty command from the configuration means there is nowhere to go, and the press does
    // nothing.
    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

void RegisterSupremacy() {
    engine::ComponentTypes::RegisterOnce<DungeonCitySupremacyView>("DungeonCitySupremacyView");
    engine::ComponentTypes::RegisterOnce<DungeonCitySupremacyRankingView>(
        "DungeonCitySupremacyRankingView");
    // Triggers find these methods by component type and the quoted name, so the strings have to
    // match what the triggers carry, also when a method is renamed.
    QXTriggerDelegate::Register<DungeonCitySupremacyView>("OnFunction",
                                                          &DungeonCitySupremacyView::OnFunction);
    QXTriggerDelegate::Register<DungeonCitySupremacyRankingView>(
        "OnFunction", &DungeonCitySupremacyRankingView::OnFunction);
    QXTriggerDelegate::Register<DungeonCitySupremacyRankingView>(
        "Hide", &DungeonCitySupremacyRankingView::Hide);
    // The function may be called more than once; the flag lets the message handler below be
    // registered a single time.
    static bool messages = false;
    if (messages) return;
    messages = true;
    // Connects the navigation view's load message to the page, which gets its first region and
    // sends its first request through it.
    engine::Messages::Register<DungeonCitySupremacyView, int32_t>(
        NavigationView::ComponentLoadFinish, &DungeonCitySupremacyView::ComponentLoadFinish);
}

}  // namespace qx::features::city
