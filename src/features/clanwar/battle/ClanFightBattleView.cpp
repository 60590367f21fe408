#include "features/clanwar/battle/ClanFightBattleView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/battle/ClanFightBattleResultView.h"
#include "features/clanwar/battle/ClanFightEventSimpleView.h"
#include "features/clanwar/battle/ClanFightMap.h"
#include "framework/QXTickHelper.h"
#include "network/GameEventConst.h"
#include "protocol/ClanFightPointLeader.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using Type = battle::ClanFightActionType;

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

void Send(int8_t kind, int32_t pointId) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, 0, nullptr, nullptr, 0, 0, 0, 0);
}

const std::string* DictText(int32_t map, int32_t key) {
    return ConstDict::Instance().GetStringDictValue(map, key);
}

constexpr float kRefreshDelay = 0.15f;
}  // namespace

// ---- a queue card

void ClanFightBattleTroopItem::_OnInit() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // Neutral troops fill the queue but show no card.
    gameObject().SetActive(r->get_ObjectType() != 2);
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_TroopsName().value_or("")));
    hp = r->get_Forces();
    maxHp = r->get_Max_forces();
    UpdateHP();
}

void ClanFightBattleTroopItem::UpdateHP() {
    if (auto table = RefData())
        Ext::SetText(
            *table, kForces,
            Format(ConstDict::Instance().Get(ClanFightBattleView::kPairFormat), hp, maxHp));
}

std::pair<int32_t, int32_t> ClanFightBattleTroopItem::DamageRange(int32_t strength) {
    // In 64 bits: five times a full-width strength does not fit in 32.
    const auto low64 = -(5 * static_cast<int64_t>(strength)) / 100;
    int32_t low = static_cast<int32_t>(std::clamp<int64_t>(low64, INT32_MIN, INT32_MAX));
    int32_t high = -strength / 100;
    if (low == 0) low = -10;
    if (high == 0) high = -1;
    return {low, std::max(low, high)};
}

void ClanFightBattleTroopItem::UpdateData(
    const std::shared_ptr<com::tolvo::messages::TroopsAction>& action) {
    if (!action) return;
    // Decorative: the server sends the strength left, not the damage.
    const auto [low, high] = DamageRange(hp);
    LastDamage = Utils::GetRand(low, high);
    hp = action->get_Forces();
    UpdateHP();
}

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightBattleView::Handlers() {
    const auto token = Token();
    return {
        {E::ClanFight_Update_Point,
         GameEventHandler::Bind<&ClanFightBattleView::OnUpdatePoint>(this, token)},
        {E::ClanFight_Update_FightTroop,
         GameEventHandler::Bind<&ClanFightBattleView::OnUpdateBattleRole>(this, token)},
        {E::ClanFight_Update_Fight,
         GameEventHandler::Bind<&ClanFightBattleView::OnUpdateFight>(this, token)},
    };
}

void ClanFightBattleView::_OnAwake() {
    QXSceneViewer<Record>::_OnAwake();
    auto& ctrl = ClanFightCtrl::Instance();
    ctrl.BattleView = this;
    SecondUpdater::Regist(
        SecondUpdater::Action::Bind<&ClanFightBattleView::OnUpdate>(this, Token()));
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    if (auto table = RefData()) {
        SetShown(*table, kGuideHidden, !ctrl.IsGuidWar());
        // The screens' layer pass leaves the 3D displays on their own layers.
        if (auto maps = table->GetEngineElementTransform(kMaps)) {
            ignoreLayer_.push_back(maps);
            IgnoreLayerNodes = &ignoreLayer_;
        }
    }
    // Bound to the screen: the feed plays only while the battle is shown.
    feed_ = QXTickHelper::Update(QXTickHelper::DeltaAction([this](float) { PlayFeed(); }), this);
}

void ClanFightBattleView::_OnDestroy() {
    if (ClanFightCtrl::HasInstance()) {
        auto& ctrl = ClanFightCtrl::Instance();
        ctrl.OnExitPoint(pointId, instanceId);
        if (ctrl.BattleView == this) ctrl.BattleView = nullptr;
    }
    SecondUpdater::Unregist(
        SecondUpdater::Action::Bind<&ClanFightBattleView::OnUpdate>(this, Token()));
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewer<Record>::_OnDestroy();
}

void ClanFightBattleView::SetData(int32_t pid, int32_t cid) {
    pointId = pid;
    if (auto table = RefData()) SetShown(*table, kCoolDown, false);
    ClanFightCtrl::Instance().OnEnterBattle(pointId, cid);
}

void ClanFightBattleView::SetDungeonData(const std::shared_ptr<Record>& resp) {
    if (resp) SetQXThriftData(resp);
}

bool ClanFightBattleView::OwnSide() const {
    const auto& r = QXThriftData();
    if (!r) return false;
    const int32_t clan = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    return (r->get_Clan_id() == clan && r->get_InstanceId() == 0) ||
           r->get_PointType() == ConstDict::Instance().GetI32(kSecondSpecial, 0);
}

void ClanFightBattleView::_OnInit() {
    QXSceneViewer<Record>::_OnInit();
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto& consts = ConstDict::Instance();
    auto& ctrl = ClanFightCtrl::Instance();
    Ext::SetText(*table, kDescription, r->get_Description().value_or(""));
    Ext::SetText(*table, kFightingDesc, r->get_PointFightingDesc().value_or(""));
    const auto* clanName = DictText(kClanNames, r->get_Clan_id());
    Ext::SetText(*table, kClanName, clanName ? *clanName : std::string());
    // Neutral troops: all gone from a point not yet fought over, the point is taken.
    if (npcNum > 0 && r->get_Npc_num() == 0 && r->get_State() <= 1 && !ctrl.IsGuidWar())
        OpenResult();
    if (npcNum == 0 || r->get_Npc_num() < npcNum) npcNum = r->get_Npc_num();
    const std::string name = r->get_PointName().value_or("");
    if (npcNum < 1) {
        if (!ctrl.IsGuidWar()) {
            SetShown(*table, kNpcPanel, false);
            SetShown(*table, kGarrisonPanel, true);
            const auto* title = DictText(kPointTitles, 1);
            Ext::SetText(*table, kGarrisonName, Format(title ? *title : "{0}", name));
            Ext::SetText(*table, kGarrisonTroops,
                         Format(consts.Get(kGarrisonFormat), r->get_Garrison_troops()));
        }
    } else {
        SetShown(*table, kNpcPanel, true);
        SetShown(*table, kGarrisonPanel, false);
        const auto* title = DictText(kPointTitles, 0);
        Ext::SetText(*table, kName,
                     r->get_InstanceId() != 0 ? name : Format(title ? *title : "{0}", name));
        Ext::SetText(*table, kNpcText,
                     Format(consts.Get(kPairFormat), r->get_Npc_num(), r->get_Npc_max_num()));
        // No maximum: an empty bar.
        Ext::SetSliderValue(*table, kNpcBar, Ext::Ratio(r->get_Npc_num(), r->get_Npc_max_num()));
        SetShown(*table, kFlag, r->get_Clan_id() != 0);
        if (r->get_Clan_id() != 0)
            Ext::SetSpriteName(*table, kFlag,
                               consts.GetI32DictValue(kClanFlags, r->get_Clan_id(), 0));
    }
    if (r->__isset.time) cdTime = r->get_Time();
    if (OwnSide()) {
        SetShown(*table, kOwnDefend, true);
        SetShown(*table, kOwnAttack, false);
        SetShown(*table, kHelp, true);
        SetShown(*table, kHelpTime, true);
        helpButtonCDTime = r->get_BtnCDTime();
        showHelpCDTime = r->get_ShowHelpCDTime();
        UpdateHelpButton();
    } else {
        SetShown(*table, kOwnDefend, false);
        SetShown(*table, kOwnAttack, true);
        SetShown(*table, kHelp, false);
        SetShown(*table, kHelpTime, false);
    }
    const bool dungeon = r->get_InstanceId() != 0;
    instanceId = dungeon ? r->get_InstanceId() : 0;
    SetShown(*table, kPointParts, !dungeon);
    SetShown(*table, kDungeonParts, dungeon);
    SetShown(*table, kPointParts2, !dungeon);
    const auto& attackLeader = r->get_AttackLeader();
    const bool showAttack = !dungeon && ClanFightCtrl::GetClanType(r->get_Clan_id()) != 1 &&
                            r->__isset.attackLeader && attackLeader;
    SetShown(*table, kAttackLeader, showAttack);
    if (showAttack)
        Ext::SetText(*table, kAttackLeader,
                     widgets::EscapeMarkup(attackLeader->get_PlayerName().value_or("")));
    UpdateAwards();
    if (r->get_State() < 2) {
        SetShown(*table, kCoolDown, false);
        UpdatePointEvent();
    } else if (r->get_State() == 2) {
        OpenResult();
    }
    const auto& defendLeader = r->get_DefendLeader();
    SetShown(*table, kNoDefendLeader, !(r->__isset.defendLeader && defendLeader));
    Ext::SetText(*table, kDefendLeader,
                 r->__isset.defendLeader && defendLeader
                     ? widgets::EscapeMarkup(defendLeader->get_PlayerName().value_or(""))
                     : std::string());
    backgroundTextureId = static_cast<int16_t>(GroundKey(*r));
    ShowUIQueue();
    UpdateTotalNum(r->get_AttackNumber(), r->get_DefendNumber());
    LoadMap();
}

void ClanFightBattleView::UpdateAwards() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const auto& awards = r->get_ListAward();
    if (!r->__isset.listAward || !awards) {
        if (rContrl) rContrl->gameObject().SetActive(false);
        SetShown(*table, kAwardBox, false);
        return;
    }
    SetShown(*table, kAwardBox, true);
    if (rContrl) {
        rContrl->gameObject().SetActive(true);
        rContrl->Build(awards);
        return;
    }
    auto mount = table->GetEngineElementTransform(kAwardMount);
    if (!mount || _loadingRpcing) return;
    Ref<ClanFightBattleView> self(this);
    // Loaded once; records that come meanwhile are built from when it arrives.
    Utils::LoadAwards(mount, _loadingRpcing, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self) return;
        self->_loadingRpcing = false;
        if (!grid) return;
        self->rContrl = grid;
        grid->itemScale = kAwardScale;
        grid->isSupportDrag = true;
        grid->itemClickCallBack =
            ResourceTemplateContrl::OnItemClick(self.Get()->Token(), [](ItemData6* cell) {
                if (cell) DialogMgr::Instance().SetItemData(cell->Response(), kAwardTip, {});
            });
        const auto& record = self->QXThriftData();
        if (record && record->get_ListAward()) grid->Build(record->get_ListAward());
    });
}

void ClanFightBattleView::UpdatePointEvent() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto event = ClanFightCtrl::Instance().GetPointEvent(r->get_Point_id());
    auto node = table->GetEngineElementSceneObject(kEvent);
    if (!event || !node) return;
    node->SetActive(true);
    if (auto view = node->GetComponent<ClanFightEventSimpleView>()) view->SetQXThriftData(event);
}

int32_t ClanFightBattleView::GroundKey(const Record& r) {
    auto& consts = ConstDict::Instance();
    const bool special = r.get_PointType() == consts.GetI32(kBarbarianPoint, 0) ||
                         r.get_PointType() == consts.GetI32(kSecondSpecial, 0);
    if (r.get_InstanceId() != 0) return special ? r.get_PointType() : 5;
    return r.get_Npc_num() > 0 || r.get_State() > 1 ? r.get_FightLineNum() : 200;
}

void ClanFightBattleView::LoadMap() {
    // Once per screen: later records reach the display through its own event.
    if (_loadMapFinish) return;
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    _loadMapFinish = true;
    auto maps = table->GetEngineElementSceneObject(kMaps);
    auto mapsTable = maps ? maps->GetComponent<QXRefData>() : Ref<QXRefData>();
    auto display = mapsTable ? mapsTable->GetEngineElementSceneObject(r->get_TemplateID())
                             : Ref<engine::GameObject>();
    if (!display) return;
    display->SetActive(true);
    map_ = display->GetComponent<ClanFightMap>();
    if (!map_) return;
    map_->ParentView = this;
    auto plate = table->GetEngineElementSceneObject(kPlate);
    map_->Init(
        r, &r_attackers, &r_defenders,
        ConstDict::Instance().GetI32DictValue(kGroundImages, backgroundTextureId, 0),
        plate ? plate->GetComponent<ClanFightBattleTroopItem>() : Ref<ClanFightBattleTroopItem>());
}

void ClanFightBattleView::OpenResult() {
    // Once per battle: later records of the fallen point change nothing.
    if (resultOpened_) return;
    resultOpened_ = true;
    auto record = QXThriftData();
    SceneMgr::Instance().LoadAsync<ClanFightBattleResultView>(
        ResultSceneId, [record](const engine::Ref<ClanFightBattleResultView>& view) {
            if (view && record) view->SetQXThriftData(record);
        });
}

// ---- queues

void ClanFightBattleView::ShowUIQueue() {
    const auto& r = QXThriftData();
    if (!r) return;
    const auto take = [](const auto& map, std::vector<TroopPtr>& into) {
        if (!map) return false;
        auto it = map->find(0);
        if (it == map->end() || !it->second) return false;
        for (const auto& t : *it->second)
            if (t && std::none_of(into.begin(), into.end(), [&](const TroopPtr& q) {
                    return q->get_TroopsId() == t->get_TroopsId();
                }))
                into.push_back(t);
        return true;
    };
    if (take(r->get_AttackTroopsMap(), r_attackers)) RefreshSide(true);
    if (take(r->get_DefendTroopsMap(), r_defenders)) RefreshSide(false);
}

void ClanFightBattleView::RefreshSide(bool attackers) {
    if (attackers)
        UpdateUIQueue(r_attackers, wrapAttackers, kAttackers, kAttackEmpty, false);
    else
        UpdateUIQueue(r_defenders, wrapDefenders, kDefenders, kDefendEmpty, true);
}

void ClanFightBattleView::UpdateUIQueue(std::vector<TroopPtr>& list,
                                        std::vector<Ref<ClanFightBattleTroopItem>>& items,
                                        int32_t listNodeId, int32_t tipsNodeId, bool isDefenders) {
    auto table = RefData();
    if (!table) return;
    std::stable_sort(list.begin(), list.end(), [](const TroopPtr& a, const TroopPtr& b) {
        return ClanFightCtrl::CompareTroopList(a, b) < 0;
    });
    if (table->Exist(listNodeId) && table->Exist(kItemTemplate)) {
        Ref<ClanFightBattleView> self(this);
        QXRefList::UpdateListRef<ClanFightBattleTroopItem, TroopPtr>(
            *table, listNodeId, kItemTemplate, items, list,
            [self](Ref<ClanFightBattleTroopItem> item, const TroopPtr& troop) {
                if (!item) return;
                item->Parent = self.Get();
                item->SetQXThriftData(troop);
            });
        QXRefLayout::Reposition(*table, listNodeId, false, true);
    }
    const int32_t count = isDefenders ? ClanFightCtrl::GetTroopListNotNpcSize(list)
                                      : static_cast<int32_t>(list.size());
    SetShown(*table, tipsNodeId, count == 0);
}

void ClanFightBattleView::UpdateTotalNum(int32_t attackN, int32_t defendN) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kAttackTotal))
        Ext::SetButtonText(*table, kAttackTotal, std::to_string(attackN));
    if (table->Exist(kDefendTotal))
        Ext::SetButtonText(*table, kDefendTotal, std::to_string(defendN));
}

void ClanFightBattleView::UpdateTotalAttackNum(int32_t attackN) {
    auto table = RefData();
    if (table && table->Exist(kAttackTotal))
        Ext::SetButtonText(*table, kAttackTotal, std::to_string(attackN));
}

void ClanFightBattleView::UpdateTotalDefendNum(int32_t defendN) {
    auto table = RefData();
    if (table && table->Exist(kDefendTotal))
        Ext::SetButtonText(*table, kDefendTotal, std::to_string(defendN));
}

void ClanFightBattleView::TroopAdd(const TroopPtr& troop) {
    if (!troop) return;
    TroopAdd(std::vector<TroopPtr>{troop});
}

void ClanFightBattleView::TroopAdd(const std::vector<TroopPtr>& troops) {
    bool attack = false, defend = false;
    for (const auto& t : troops) {
        if (!t) continue;
        auto& side = t->get_Attank() ? r_attackers : r_defenders;
        if (std::any_of(side.begin(), side.end(),
                        [&](const TroopPtr& q) { return q->get_TroopsId() == t->get_TroopsId(); }))
            continue;
        side.push_back(t);
        (t->get_Attank() ? attack : defend) = true;
    }
    if (attack) RefreshSide(true);
    if (defend) RefreshSide(false);
}

void ClanFightBattleView::TroopOperation(const TroopPtr& troop, bool isAttack, int32_t code) {
    auto& side = isAttack ? r_attackers : r_defenders;
    if (code == 2) std::erase(side, troop);
    Ref<ClanFightBattleView> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self, isAttack] {
                              if (self) self->RefreshSide(isAttack);
                          }),
                          kRefreshDelay, this);
}

// ---- the feed, played headless

TroopPtr ClanFightBattleView::GetRoleInFightLine(bool isAttacker, uint8_t lineId, int32_t index) {
    // Without cards on lines, the roles' own places tell who stands where.
    return ClanFightCtrl::Instance().RoleAt(isAttacker, lineId, index);
}

void ClanFightBattleView::ResetBattle() {
    r_attackers.clear();
    r_defenders.clear();
    RefreshSide(true);
    RefreshSide(false);
    ClanFightCtrl::Instance().ResetPointBattle(pointId, instanceId);
}

void ClanFightBattleView::PlayFeed() {
    auto& ctrl = ClanFightCtrl::Instance();
    bool changed = false;
    for (const auto& role : ctrl.TryGetAddRoles()) {
        changed = true;
        if (role && role->lineId == 0 && role->data) TroopAdd(role->data);
    }
    while (auto action = ctrl.TryGetAction()) {
        ++played_;
        changed = true;
        auto role = action->role;
        if (!role) continue;
        role->hp = action->updateHp;
        switch (action->type) {
            case Type::Move:
                if (role->lineId == 0 && action->updateLineId != 0 && role->data)
                    TroopOperation(role->data, role->isAttacker, 2);
                role->lineId = action->updateLineId;
                role->index = action->updateIndex;
                break;
            case Type::Dispear:
            case Type::Callback:
            case Type::Dead:
                if (role->lineId == 0 && role->data)
                    TroopOperation(role->data, role->isAttacker, 2);
                ctrl.RemoveBattleRole(role);
                break;
            default:
                break;
        }
    }
    // The totals are the troops still in the battle on each side.
    if (changed) UpdateTotalNum(ctrl.SideCount(true), ctrl.SideCount(false));
}

// ---- events and ticks

OutPtr ClanFightBattleView::OnUpdatePoint(const InputPtr& input) {
    auto record = input ? input->GetParam<PointPtr>(0) : nullptr;
    if (!record) return nullptr;
    const bool mine = record->get_InstanceId() == 0
                          ? record->get_Point_id() != 0 && record->get_Point_id() == pointId
                          : record->get_InstanceId() == instanceId;
    if (mine) SetQXThriftData(record);
    return nullptr;
}

OutPtr ClanFightBattleView::OnUpdateBattleRole(const InputPtr& input) {
    const auto point = input ? input->IntegerAt(0) : std::nullopt;
    const auto instance = input ? input->IntegerAt(1) : std::nullopt;
    if ((point && *point != 0 && *point == pointId) ||
        (instance && *instance != 0 && *instance == instanceId))
        mCallAddRole = true;
    return nullptr;
}

OutPtr ClanFightBattleView::OnUpdateFight(const InputPtr&) {
    mCallUpdate = true;
    return nullptr;
}

void ClanFightBattleView::UpdateHelpButton() {
    auto table = RefData();
    if (!table) return;
    if (helpButtonCDTime < 1) {
        SetShown(*table, kHelpTime, false);
        Ext::SetButtonState(*table, kHelp, QXUITriggerState::Normal);
    } else {
        SetShown(*table, kHelpTime, true);
        Ext::SetText(*table, kHelpTime, Utils::GetTimeMMSS(helpButtonCDTime));
        Ext::SetButtonState(*table, kHelp, QXUITriggerState::ShowButDisable);
    }
}

void ClanFightBattleView::OnUpdate() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    if (r->get_State() > 1 && cdTime > 0) {
        --cdTime;
        SetShown(*table, kEvent, false);
        if (cdTime == 0 || (cdTime > 30 && r->get_State() == 2)) {
            SetShown(*table, kCoolDown, false);
        } else {
            const auto* format = DictText(kPhaseFormats, r->get_State());
            SetShown(*table, kCoolDown, true);
            Ext::SetText(*table, kCoolDown,
                         Format(format ? *format : "{0}", Utils::GetTimeHHMMSS(cdTime)));
            if (r->get_State() == 3 && cdTime == 1) OpenResult();
        }
    }
    bool changed = false;
    if (helpButtonCDTime >= 1) {
        --helpButtonCDTime;
        changed = true;
    }
    if (showHelpCDTime > 0) {
        --showHelpCDTime;
        changed = true;
    }
    if (changed) UpdateHelpButton();
}

void ClanFightBattleView::_OnFunction(int keyCode) {
    QXSceneViewer<Record>::_OnFunction(keyCode);
    auto& ctrl = ClanFightCtrl::Instance();
    switch (keyCode) {
        case 101:
        case 201:
            if (instanceId != 0)
                ctrl.OnOpenDungeonSelfTeamList(instanceId);
            else
                ctrl.OnOpenSelfTeamList(pointId, nullptr);
            break;
        case 103:
        case 203:
            if (instanceId != 0)
                ctrl.OnDungeonRecall(instanceId);
            else
                Send(kRecall, pointId);
            break;
        case 204:
            if (helpButtonCDTime < 1) Send(kAskHelp, pointId);
            break;
        default:
            break;
    }
}

void RegisterBattleView() {
    engine::ComponentTypes::RegisterOnce<ClanFightBattleView>("ClanFightBattleView");
    engine::ComponentTypes::RegisterOnce<ClanFightBattleTroopItem>("ClanFightBattleTroopItem");
    RegisterBattleMap();
    RegisterEventSimpleView();
    QXTriggerDelegate::Register<ClanFightBattleView>("OnFunction",
                                                     &ClanFightBattleView::OnFunction);
}

}  // namespace qx::features::clanwar
