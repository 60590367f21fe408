/*
 * Lists trade caravans in a pool of places and turns button codes into requests. The page asks for
 * a list and _OnInit branches on the type of the answer: a full list goes through Bind, which
 * hands the places their callbacks and caravans, while single or collected caravans are matched to
 * places already shown. A place keeps its caravan record and counts the player's own one down in
 * that record, so later checks over the places see the counted value. One remembered award list
 * serves the caravans and is dropped when the page moves to another region.
 */
#include "features/city/pages/DungeonCityTradeView.h"

#include <algorithm>
#include <string>

#include "app/QXUserInfo.h"
#include "app/SecondUpdater.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
constexpr int32_t kDescPriority = 50, kPortraitPriority = 50;

// State 3 qualifies in either mode. With counted set, a caravan still in state 1 qualifies too
// once its time is used up: state 1 with 0 seconds gives true with counted and false without it,
// and state 1 with 30 seconds gives false in both.
bool Collectable(const DungeonCityTradeItem::Caravan& c, bool counted) {
    if (!c) return false;
    return c->get_State() == 3 || (counted && c->get_State() == 1 && c->get_Times() < 1);
}
}  // namespace

// ---- one place

const std::vector<int32_t> DungeonCityTradeItem::cIds = {3, 4, 5, 6, 7, 8, 11, 12, 13, 14};
// ShowContrl reads these sets against cIds: an id in cIds but not in the chosen set is hidden, and
// an id missing from cIds is not touched even if a set names it. Id 4 is in none of the three
// sets, so ShowContrl hides it each time.
const std::vector<int32_t> DungeonCityTradeItem::mineShowIds = {3, 5, 6, 7, 13, 14};
const std::vector<int32_t> DungeonCityTradeItem::otherShowIds = {6, 8, 11, 14};
const std::vector<int32_t> DungeonCityTradeItem::nullShowIds = {12};
const std::vector<int32_t> DungeonCityTradeItem::awardItemShow = {1, 4,  5,  7,  6, 8,
                                                                  9, 15, 16, 21, 23};

void DungeonCityTradeItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    SecondUpdater::Regist(SecondUpdater::Action(
        std::weak_ptr<const void>(Token()), [this] { SecondTick(); },
        MemberKey<&DungeonCityTradeItem::SecondTick>()));
}

void DungeonCityTradeItem::_OnDestroy() {
    ClearAttachObject();
    // Built with the same token and member key as in _OnAwake, which is what ties it to that
    // registration; the callback is not needed for removal, hence nullptr.
    SecondUpdater::Unregist(SecondUpdater::Action(std::weak_ptr<const void>(Token()), nullptr,
                                                  MemberKey<&DungeonCityTradeItem::SecondTick>()));
    QXRefBehaviour::_OnDestroy();
}

void DungeonCityTradeItem::ShowContrl(const std::vector<int32_t>& ids,
                                      const std::vector<int32_t>& shown) {
    auto table = RefData();
    if (!table) return;
    for (int32_t id : ids)
        Ext::SetVisiable(*table, id, std::find(shown.begin(), shown.end(), id) != shown.end());
}

void DungeonCityTradeItem::ShowTime(int32_t seconds) {
    if (auto table = RefData())
        Ext::SetText(*table, kTime,
                     seconds < 1 ? std::string() : Utils::GetTimeHHMMSS(seconds, false, 1, false));
}

void DungeonCityTradeItem::ItemStateShow() {
    auto table = RefData();
    const auto& c = caravanResponse;
    // A caravan that carries no state leaves the marks as they were, since reading an unset field
    // would be taken for a real state.
    if (!table || !c || !c->__isset.state) return;
    switch (c->get_State()) {
        case 0:
            for (int32_t id : {kReady, kWaiting, kTime}) Ext::SetVisiable(*table, id, false);
            break;
        case 1:
            // In state 1 exactly one of kReady and kTime shows: 40 seconds left gives the clock, 0
            // gives the ready mark.
            Ext::SetVisiable(*table, kReady, c->get_Times() < 1);
            Ext::SetVisiable(*table, kWaiting, false);
            Ext::SetVisiable(*table, kTime, c->get_Times() > 0);
            break;
        case 2:
            Ext::SetVisiable(*table, kReady, false);
            Ext::SetVisiable(*table, kWaiting, true);
            Ext::SetVisiable(*table, kTime, false);
            break;
        case 3:
            Ext::SetVisiable(*table, kReady, true);
            Ext::SetVisiable(*table, kWaiting, false);
            Ext::SetVisiable(*table, kTime, false);
            break;
        default:
            break;
    }
}

void DungeonCityTradeItem::Init(const Caravan& caravan) {
    caravanResponse = caravan;
    auto table = RefData();
    if (!table || !caravan) return;
    // Name and titles are cleared before the owner is looked at, because a place without an owner
    // returns early and would otherwise keep the last one's.
    Ext::SetText(*table, kOwner, std::string());
    Ext::SetAlpha(*table, kOwner, 0);
    ShowTitles(*table, 0, 0, 0);
    const auto& owner = caravan->get_AllyPlayer();
    if (!owner) {
        isMine = false;
        ShowContrl(cIds, nullShowIds);
        // A recycled place keeps no earlier owner's marks.
        for (int32_t id : {kOwnMark, kOtherMark, kPrivilege, kPrivilege2})
            Ext::SetVisiable(*table, id, false);
        return;
    }
    Ext::SetTexture(*table, kPortrait, owner->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                    kPortraitPriority);
    Ext::SetText(*table, kOwner, widgets::EscapeMarkup(owner->get_User_name().value_or("")));
    Ext::SetAlpha(*table, kOwner, 1);
    Ext::SetVisiable(*table, kPrivilege, owner->get_IsPrivilegeCard() > 0);
    Ext::SetVisiable(*table, kPrivilege2, owner->get_IsPrivilegeCard() == 2);
    ShowTitles(*table, owner->get_Title_icon1(), owner->get_Title_icon2(),
               owner->get_Title_icon3());
    isMine = owner->get_User_id() == QXUserInfo::GameUserId();
    Ext::SetColor(*table, kOwner,
                  isMine ? engine::Color(0, 1, 0, 1)
                         : engine::Color(35 / 255.f, 186 / 255.f, 216 / 255.f, 1));
    if (isMine) {
        // Comes before the marks below, because it sets each id in cIds again and would undo any
        // of them that shares an id with that list.
        ShowContrl(cIds, mineShowIds);
        Ext::SetVisiable(*table, kOwnMark, true);
        Ext::SetVisiable(*table, kOtherMark, false);
        Ext::SetText(*table, kRegionName, caravan->get_Dungeon_name().value_or(""));
        Ext::SetText(*table, kDesc, caravan->get_Desc().value_or(""));
        Ext::SetText(*table, kTimeDesc, caravan->get_Time_desc().value_or(""));
        // The clock is assumed first and corrected afterwards. State 1 with 90 seconds keeps the
        // clock; state 1 with 0 goes on to ItemStateShow, which swaps it for the ready mark; state
        // 2 with any time ends with the waiting mark.
        if (caravan->__isset.times) {
            Ext::SetVisiable(*table, kReady, false);
            Ext::SetVisiable(*table, kWaiting, false);
            Ext::SetVisiable(*table, kTime, true);
            ShowTime(caravan->get_Times());
            // Under way with no time left, or home with goods: the marks of its state.
            if (caravan->get_Times() < 1 || caravan->get_State() != 1) ItemStateShow();
        } else {
            ItemStateShow();
        }
    } else {
        ShowContrl(cIds, otherShowIds);
        Ext::SetVisiable(*table, kOwnMark, false);
        Ext::SetVisiable(*table, kOtherMark, true);
        Ext::SetButtonState(*table, kAllyButton,
                            caravan->get_AllyState() == 1 ? QXUITriggerState::Normal
                                                          : QXUITriggerState::ShowButDisable);
        Ext::SetText(*table, kAllyDesc, caravan->get_AllyDesc().value_or(""));
    }
    ShowAwards();
}

void DungeonCityTradeItem::ShowAwards() {
    const auto& c = caravanResponse;
    if (!c || !c->__isset.awardResource) return;
    // Once loaded, the grid is kept by the place and only rebuilt for later caravans, so its style
    // and click callback are set a single time.
    if (resourceTemplateContrl) {
        resourceTemplateContrl->Build(c->get_AwardResource(), awardItemShow);
        return;
    }
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kAwards) : engine::Ref<engine::Transform>{};
    if (!mount) return;
    engine::Ref<DungeonCityTradeItem> self(this);
    // Loaded once; a caravan bound while it loads is the one built.
    Utils::LoadAwards(mount, loadingGrid_, [self](const engine::Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->resourceTemplateContrl = grid;
        grid->StyleItemScale(kAwardScale);
        grid->StylePivot(4);
        grid->ClickCallBack(
            ResourceTemplateContrl::OnItemClick(self->Token(), [self](ItemData6* cell) {
                if (self && self->AwardClick) self->AwardClick(cell);
            }));
        const auto& now = self->caravanResponse;
        if (now && now->__isset.awardResource) grid->Build(now->get_AwardResource(), awardItemShow);
    });
}

void DungeonCityTradeItem::SecondTick() {
    const auto& c = caravanResponse;
    // Only the player's own caravan in state 1 counts; other places stand still until a later
    // answer rebinds them.
    if (!isMine || !c || c->get_State() != 1) return;
    if (c->get_Times() < 1) {
        ItemStateShow();
        return;
    }
    // Writes into the record itself, which the page's Collectable checks read. From 2 the ticks go
    // to 1 and then 0; at 0 the text empties and the ready mark replaces the clock, and the branch
    // above keeps later ticks from counting below 0.
    c->set_Times(c->get_Times() - 1);
    ShowTime(c->get_Times());
    if (c->get_Times() < 1) ItemStateShow();
}

void DungeonCityTradeItem::ClearAttachObject() {
    for (auto& o : attachObjects)
        if (o) engine::DestroyImmediate(engine::Ref<engine::Object>(o.Get()));
    attachObjects.clear();
    itemMapping.clear();
    // Makes a delayed placement that is still waiting see a different round and do nothing, as its
    // flags have just been destroyed.
    ++flagRound_;
}

void DungeonCityTradeItem::AttachFlag(const std::vector<engine::Ref<ItemData6>>& cells) {
    // A second attachment replaces the first one's flags instead of piling copies up.
    ClearAttachObject();
    const auto& c = caravanResponse;
    if (!c || !source || !c->get_AwardResource() || !c->get_IndexList()) return;
    const auto& awards = *c->get_AwardResource();
    for (int32_t index : *c->get_IndexList()) {
        if (index < 0 || index >= static_cast<int32_t>(awards.size()) || !awards[index]) continue;
        const auto* award = awards[index].get();
        auto cell = std::find_if(cells.begin(), cells.end(), [award](const auto& each) {
            // Compares addresses, not contents: a cell matches only if it was built from the very
            // award object in this caravan's list, so cells built from another record get no
            // flags.
            return each && each->Response().get() == award;
        });
        if (cell == cells.end()) continue;
        auto copy = engine::Instantiate(source, &transform(), false);
        if (!copy) continue;
        copy->SetActive(false);
        attachObjects.push_back(copy);
        itemMapping.emplace_back(*cell, copy);
    }
    // Done before the empty check so that cells turn grey in state 0, and back in other states,
    // even when no flag was made.
    for (const auto& cell : cells)
        if (cell) cell->SetIsGray(c->get_State() == 0);
    if (itemMapping.empty()) return;
    engine::Ref<DungeonCityTradeItem> self(this);
    // Captured by value to recognise an outdated wait: if this is round 5 and another attachment
    // raises the counter to 6, the callback sees 5 against 6 and returns.
    const int32_t round = flagRound_;
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, round] {
                                 if (!self || self->flagRound_ != round) return;
                                 for (auto& [cell, flag] : self->itemMapping) {
                                     if (!cell || !flag) continue;
                                     // The cell's position is read now, after the delay, and the
                                     // copy is shown only once moved, so it does not appear at its
                                     // starting point first.
                                     flag->transform().set_position(cell->transform().position());
                                     flag->SetActive(true);
                                 }
                             }),
        kFlagDelay);
}

void DungeonCityTradeItem::OnFunction(int32_t code) {
    const auto& c = caravanResponse;
    if (!c) return;
    switch (code) {
        case kStartKey:
            RequestFactory::SendQX8_TradeCaravanRequest(kReqStart, c->get_Dungeon_id(), 0);
            break;
        case kFindKey:
            if (FindAllyCallBack) {
                // Runs a copy, so the function being executed survives if the call leads to the
                // member being replaced or cleared.
                auto find = FindAllyCallBack;
                find(*this);
            }
            break;
        case kAllyKey:
            RequestFactory::SendQX8_TradeCaravanRequest(
                kReqAlly, c->get_Dungeon_id(),
                c->get_AllyPlayer() ? c->get_AllyPlayer()->get_User_id() : 0);
            break;
        case kProfileKey:
            if (c->get_AllyPlayer())
                Utils::OpenPlayerInfoView(c->get_AllyPlayer()->get_User_id(), true);
            break;
        default:
            break;
    }
}

// ---- the page

void DungeonCityTradeView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(ResponseType);
    std::weak_ptr<const void> token = token_;
    for (int32_t id : {GameEventConst::JION_ALLY_RESPONSE, GameEventConst::LEAVE_ALLY_RESPONSE}) {
        GameEventHandler h =
            GameEventHandler::Bind<&DungeonCityTradeView::AllyChanged>(this, token);
        GameEventManager::Instance().Register(id, h);
        handlers_.emplace_back(id, h);
    }
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kPrev, false);
        Ext::SetVisiable(*table, kNext, false);
    }
}

void DungeonCityTradeView::_OnDestroy() {
    _OnUnregistResponseHandler(ResponseType);
    // During shutdown the manager may go first; asking HasInstance avoids reaching for it through
    // Instance() then.
    if (GameEventManager::HasInstance())
        for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    QXRefThriftBehaviour::_OnDestroy();
}

OutPtr DungeonCityTradeView::AllyChanged(const InputPtr&) {
    if (gameObject().activeInHierarchy())
        RequestFactory::SendQX8_TradeCaravanRequest(kList, currentShowDungeonId, 0);
    return nullptr;
}

void DungeonCityTradeView::ComponentLoadFinish(int32_t extraData) {
    // -1 marks a region not chosen yet, so extraData counts only the first time. If it was 7 and
    // the player has moved on to 9, a further call asks for 9 again.
    if (currentShowDungeonId == -1) currentShowDungeonId = extraData;
    RequestFactory::SendQX8_TradeCaravanRequest(kList, currentShowDungeonId, 0);
}

void DungeonCityTradeView::AskMapRegion() {
    // The map may show another region than this page after the arrows were used, so the region
    // comes from the open map scene; 0 goes out when there is no such scene.
    auto viewer = SceneMgr::Instance().Get(DungeonCityView::SceneId);
    auto* city = viewer ? dynamic_cast<DungeonCityView*>(viewer.Get()) : nullptr;
    RequestFactory::SendQX8_TradeCaravanRequest(kAskMap, city ? city->DungeonId() : 0, 0);
}

void DungeonCityTradeView::SetCollectAll(bool any) {
    canCollect_ = any;
    auto table = RefData();
    if (!table) return;
    Ext::SetButtonState(*table, kCollectAll,
                        any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    Ext::SetVisiable(*table, kCollectAll, false);
}

// Takes the list by value because it reorders it. Empty, A, empty, B becomes A, B and then the two
// empty ones, and the places are filled in that order.
void DungeonCityTradeView::Bind(std::vector<Caravan> list) {
    // The empty places go last, each group in its own order.
    std::stable_partition(list.begin(), list.end(),
                          [](const Caravan& c) { return c && c->get_AllyPlayer(); });
    Ext::UpdateListPoolUnitRef<DungeonCityTradeItem, Caravan>(
        *this, kEntries, kEntryTemplate, QXLResType::TemplateUIComponent, cityTradeItems, list,
        Ext::SetMethod<DungeonCityTradeItem, Caravan>(
            [page = engine::Ref<DungeonCityTradeView>(this)](
                const engine::Ref<DungeonCityTradeItem>& item, const Caravan& c) {
                if (!item) return;
                const int32_t region = c ? c->get_Dungeon_id() : 0;
                // The region is captured as a number, so the callback does not depend on the
                // record staying bound. The callbacks are set again on each bind because places
                // are reused.
                item->FindAllyCallBack = [region](DungeonCityTradeItem&) {
                    std::string cmd = ConstDict::Instance().Get(kFindAllyGoto);
                    const std::string id = std::to_string(region);
                    // Replaces each {0} with the region and resumes the search behind the inserted
                    // text: for region 12, "a {0} b {0}" becomes "a 12 b 12". The 3 is the length
                    // of the placeholder.
                    for (auto at = cmd.find("{0}"); at != std::string::npos;
                         at = cmd.find("{0}", at + id.size()))
                        cmd.replace(at, 3, id);
                    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
                };
                item->AwardClick = [page](ItemData6* cell) {
                    if (page) page->ShowAwardDescription(cell);
                };
                if (auto table = page ? page->RefData() : nullptr)
                    if (auto src = table->GetEngineElementSceneObject(kAwardSource))
                        item->SetSource(src);
                item->Init(c);
            }));
}

void DungeonCityTradeView::ShowAwardDescription(ItemData6* cell) {
    if (!cell) return;
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kDescMount) : engine::Ref<engine::Transform>{};
    if (!mount) return;
    // The cell is read when the panel arrives: keep its record, not the cell.
    auto record = cell->Response();
    // Numbers the taps. With loads 1 and 2 under way, panel 1 finds the counter at 2 and is
    // destroyed, whichever arrives first.
    const int32_t load = ++descriptionLoads_;
    engine::Ref<DungeonCityTradeView> self(this);
    QXLoader::Load<engine::GameObject>(
        Utils::ItemTip, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, mount, record, load](const engine::Ref<engine::GameObject>& o, bool error) {
                if (!o) return;
                // Only the latest tap's panel stays.
                if (error || !self || !mount || load != self->descriptionLoads_) {
                    engine::DestroyImmediate(engine::Ref<engine::Object>(o.Get()));
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&o->transform()), mount,
                                            true);
                if (auto desc = o->GetComponent<ItemDescription>()) desc->Init(record);
            }),
        {}, kDescPriority);
}

void DungeonCityTradeView::UpdateOne(const Caravan& caravan, bool trigger) {
    const auto& owner = caravan ? caravan->get_AllyPlayer() : nullptr;
    if (!owner) return;
    for (const auto& item : cityTradeItems) {
        const auto& shown = item ? item->caravanResponse : nullptr;
        // Region and owner must both agree: the same region under another owner is a different
        // place and is passed over.
        if (!shown || !shown->get_AllyPlayer() ||
            shown->get_Dungeon_id() != caravan->get_Dungeon_id() ||
            shown->get_AllyPlayer()->get_User_id() != owner->get_User_id())
            continue;
        item->Init(caravan);
        if (trigger) {
            bool any = false;
            // The places are all checked again, since one changed caravan cannot tell whether
            // another is still collectable. Counted mode includes a caravan whose local clock
            // reached 0 while its state is still 1.
            for (const auto& e : cityTradeItems)
                if (e && Collectable(e->caravanResponse, true)) any = true;
            SetCollectAll(any);
        }
        break;
    }
    AskMapRegion();
}

void DungeonCityTradeView::_OnInit() {
    const auto r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    const auto& list = r->get_TradeCaravanResponseList();
    // Answers with a list get the award list remembered from an earlier full list, so their
    // caravans can show awards even if the answer brings none.
    if (awardResourceList && list)
        for (const auto& c : *list)
            if (c) c->set_AwardResource(awardResourceList);
    switch (r->get_RespType()) {
        case kList: {
            if (list) {
                // An empty list has no first caravan: no award list and no places.
                if (!list->empty() && list->front()) {
                    awardResourceList = list->front()->get_AwardResource();
                    for (const auto& c : *list)
                        if (c) c->set_AwardResource(awardResourceList);
                }
                std::vector<Caravan> caravans;
                for (const auto& c : *list)
                    if (c) caravans.push_back(c);
                Bind(std::move(caravans));
                bool any = false;
                for (const auto& c : *list)
                    if (Collectable(c, false)) any = true;
                SetCollectAll(any);
            }
            Ext::SetText(*table, kTitle, r->get_Dungeon_name().value_or(""));
            Utils::CheckPassMultipleDungeonCity(table.Get(), r->get_Dungeon_id(), kPrev, kNext);
            return;
        }
        case kOne:
        case kAllyOne: {
            const auto& caravan = r->get_TradeCaravanResponse();
            if (!caravan || !caravan->get_AllyPlayer()) return;
            // Only kOne refreshes the collect button; kAllyOne updates its place and leaves the
            // button alone.
            UpdateOne(caravan, r->get_RespType() == kOne);
            return;
        }
        case kCollected: {
            if (list)
                for (const auto& c : *list) {
                    if (!c) continue;
                    for (const auto& item : cityTradeItems)
                        if (item && item->caravanResponse &&
                            item->caravanResponse->get_Dungeon_id() == c->get_Dungeon_id()) {
                            item->Init(c);
                            break;
                        }
                }
            bool any = false;
            // Reads the places after their Init, so caravans not named in this answer count too
            // and the ones just replaced count with their new state.
            for (const auto& e : cityTradeItems)
                if (e && Collectable(e->caravanResponse, false)) any = true;
            SetCollectAll(any);
            AskMapRegion();
            return;
        }
        default:
            return;
    }
}

void DungeonCityTradeView::OnFunction(int32_t code) {
    switch (code) {
        case kCollectKey:
            RequestFactory::SendQX8_TradeCaravanRequest(kCollected, currentShowDungeonId, 0);
            break;
        case kPrevKey:
        case kNextKey: {
            auto& player = PlayerMgr::Instance();
            const int32_t next = code == kPrevKey
                                     ? player.GetPrevMultiDungeonId(currentShowDungeonId)
                                     : player.GetNextMultiDungeonId(currentShowDungeonId);
            // -1 means there is no neighbour in that direction; the page then stays where it is
            // and sends nothing.
            if (next == -1) break;
            // Must be cleared before the new answer arrives: otherwise the step at the top of
            // _OnInit would write the old region's awards over the front caravan, and the new
            // region's list would not be read.
            awardResourceList.reset();
            currentShowDungeonId = next;
            RequestFactory::SendQX8_TradeCaravanRequest(kList, next, 0);
            break;
        }
        case kChatKey:
            ChatViewSelection::SelectMap(currentShowDungeonId);
            SceneMgr::Instance().LoadAsync(kChatScreen, nullptr, false, false);
            break;
        default:
            break;
    }
}

void RegisterTradeView() {
    engine::ComponentTypes::RegisterOnce<DungeonCityTradeView>("DungeonCityTradeView");
    engine::ComponentTypes::RegisterOnce<DungeonCityTradeItem>("DungeonCityTradeItem");
    // Both classes register the same method name; the type argument keeps them apart, so the
    // shared name is no clash.
    QXTriggerDelegate::Register<DungeonCityTradeView>("OnFunction",
                                                      &DungeonCityTradeView::OnFunction);
    QXTriggerDelegate::Register<DungeonCityTradeItem>("OnFunction",
                                                      &DungeonCityTradeItem::OnFunction);
}

}  // namespace qx::features::city
