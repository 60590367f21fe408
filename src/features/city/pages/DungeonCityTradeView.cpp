#include "features/city/pages/DungeonCityTradeView.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/map/DungeonCityView.h"
#include "framework/XLogger.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;

bool Collectable(const DungeonCityTradeItem::Caravan& c, bool counted) {
    if (!c) return false;
    return c->get_State() == 3 || (counted && c->get_State() == 1 && c->get_Times() < 1);
}
}  // namespace

// ---- one place

void DungeonCityTradeItem::Init(const Caravan& caravan) {
    caravanResponse = caravan;
    auto table = RefData();
    if (!table || !caravan) return;
    const auto& owner = caravan->get_AllyPlayer();
    Ext::SetVisiable(*table, kFindAlly, !owner);
    Ext::SetVisiable(*table, kStart, static_cast<bool>(owner));
    Ext::SetText(
        *table, kOwner,
        owner ? widgets::EscapeMarkup(owner->get_User_name().value_or("")) : std::string());
    const auto* state = ConstDict::Instance().GetStringDictValue(kStateTexts, caravan->get_State());
    Ext::SetText(*table, kState, owner && state ? *state : std::string());
    Ext::SetText(*table, kTime,
                 owner && caravan->get_State() == 1 && caravan->get_Times() > 0
                     ? Utils::GetTimeHHMMSS(caravan->get_Times(), false, 1, false)
                     : std::string());
}

void DungeonCityTradeItem::OnFunction(int32_t code) {
    const auto& c = caravanResponse;
    switch (code) {
        case kStartKey:
            if (c) RequestFactory::SendQX8_TradeCaravanRequest(kReqStart, c->get_Dungeon_id(), 0);
            break;
        case kFindKey:
            if (FindAllyCallBack) {
                auto find = FindAllyCallBack;
                find();
            }
            break;
        case kAllyKey:
            if (c && c->get_AllyPlayer())
                RequestFactory::SendQX8_TradeCaravanRequest(kReqAlly, c->get_Dungeon_id(),
                                                            c->get_AllyPlayer()->get_User_id());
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
    if (currentShowDungeonId == -1) currentShowDungeonId = extraData;
    RequestFactory::SendQX8_TradeCaravanRequest(kList, currentShowDungeonId, 0);
}

void DungeonCityTradeView::AskMapRegion() {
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

void DungeonCityTradeView::Bind(std::vector<Caravan> list) {
    // The empty places go last, each group in its own order.
    std::stable_partition(list.begin(), list.end(),
                          [](const Caravan& c) { return c && c->get_AllyPlayer(); });
    Ext::UpdateListPoolUnitRef<DungeonCityTradeItem, Caravan>(
        *this, kEntries, kEntryTemplate, QXLResType::TemplateUIComponent, cityTradeItems, list,
        Ext::SetMethod<DungeonCityTradeItem, Caravan>(
            [](engine::Ref<DungeonCityTradeItem> item, const Caravan& c) {
                if (!item) return;
                const int32_t region = c ? c->get_Dungeon_id() : 0;
                item->FindAllyCallBack = [region] {
                    std::string cmd = ConstDict::Instance().Get(kFindAllyGoto);
                    const auto at = cmd.find("{0}");
                    if (at != std::string::npos) cmd.replace(at, 3, std::to_string(region));
                    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
                };
                item->Init(c);
            }));
}

void DungeonCityTradeView::UpdateOne(const Caravan& caravan, bool trigger) {
    const auto& owner = caravan ? caravan->get_AllyPlayer() : nullptr;
    if (!owner) return;
    for (const auto& item : cityTradeItems) {
        const auto& shown = item ? item->caravanResponse : nullptr;
        if (!shown || !shown->get_AllyPlayer() ||
            shown->get_Dungeon_id() != caravan->get_Dungeon_id() ||
            shown->get_AllyPlayer()->get_User_id() != owner->get_User_id())
            continue;
        item->Init(caravan);
        if (trigger) {
            bool any = false;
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
            if (next == -1) break;
            awardResourceList.reset();
            currentShowDungeonId = next;
            RequestFactory::SendQX8_TradeCaravanRequest(kList, next, 0);
            break;
        }
        case kChatKey:
            // The chat's channel choice belongs to the chat screen; it opens on its own channel.
            XLogger::Log("DungeonCityTradeView: the region's chat channel is not selectable yet");
            SceneMgr::Instance().LoadAsync(kChatScreen, nullptr, false, false);
            break;
        default:
            break;
    }
}

void RegisterTradeView() {
    engine::ComponentTypes::RegisterOnce<DungeonCityTradeView>("DungeonCityTradeView");
    engine::ComponentTypes::RegisterOnce<DungeonCityTradeItem>("DungeonCityTradeItem");
    QXTriggerDelegate::Register<DungeonCityTradeView>("OnFunction",
                                                      &DungeonCityTradeView::OnFunction);
    QXTriggerDelegate::Register<DungeonCityTradeItem>("OnFunction",
                                                      &DungeonCityTradeItem::OnFunction);
}

}  // namespace qx::features::city
