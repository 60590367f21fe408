/*
 * Runs the battle screen of one clan-war point or dungeon: it draws the point's record and plays
 * the stream of added troops and fight actions that ClanFightCtrl holds. _OnInit applies a record
 * and copes with being run again for later ones, comparing them with what the screen already
 * keeps. The stream has two players that must not both take from it: PlayFeed applies actions
 * straight to the roles until linesBuilt_ is set, and after that OnCallUpdate plays them through
 * cards. Both work on r_attackers and r_defenders, the waiting queues, whose addresses the 3D
 * display also holds.
 */
#include "features/clanwar/battle/ClanFightBattleView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/battle/ClanFightBattleLineView.h"
#include "features/clanwar/battle/ClanFightBattleResultView.h"
#include "features/clanwar/battle/ClanFightEventSimpleView.h"
#include "features/clanwar/battle/ClanFightMap.h"
#include "features/clanwar/battle/ClanFightSoliders.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "protocol/ClanFightPointLeader.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/BarbarianInvadeSeams.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;
using Type = battle::ClanFightActionType;

// An id the template lacks is passed over, so callers can switch optional parts without checking
// for them first.
void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// Only the kind and the point differ between the simple requests sent from this screen; the
// remaining arguments stay zero or null.
void Send(int8_t kind, int32_t pointId) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, 0, nullptr, nullptr, 0, 0, 0, 0);
}

// The result is null when the dictionary has no such entry. Callers test for it and fall back to
// an empty text or to the plain "{0}" format.
const std::string* DictText(int32_t map, int32_t key) {
    return ConstDict::Instance().GetStringDictValue(map, key);
}

// The wait TroopOperation puts between changing a queue and laying it out again.
constexpr float kRefreshDelay = 0.15f;
}  // namespace

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightBattleView::Handlers() {
    // _OnAwake and _OnDestroy both walk this list, so an event added here is registered and
    // unregistered without further work.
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
    // The chat is only lent to this screen. OnBack and _OnDestroy both take it back, so on an
    // ordinary close TakeBack can run twice.
    if (auto table = RefData()) chat_.Lend(*table, kChatMount);
    auto& ctrl = ClanFightCtrl::Instance();
    ctrl.BattleView = this;
    // _OnDestroy builds the same binding again, from the same method, object and token, to take
    // this entry out.
    SecondUpdater::Regist(
        SecondUpdater::Action::Bind<&ClanFightBattleView::OnUpdate>(this, Token()));
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    if (auto table = RefData()) {
        SetShown(*table, kGuideHidden, !ctrl.IsGuidWar());
        // The screens' layer pass leaves the 3D displays on their own layers.
        if (auto maps = table->GetEngineElementTransform(kMaps)) {
            ignoreLayer_.push_back(maps);
            // The base class is given the address of the list, so ignoreLayer_ has to be a member;
            // a local list would leave a dangling pointer.
            IgnoreLayerNodes = &ignoreLayer_;
        }
    }
    if (auto table = RefData()) {
        // The panels' starting places are noted here, before a scroll can move them, and
        // RewindPanel puts them back. Mind the names: the attack panel uses the _right fields and
        // the defend panel the _left ones.
        if (auto panel = table->ProbeEngineElement<widgets::Panel>(kAttackPanel)) {
            _rightGridInitPos = panel->transform().localPosition();
            _rightGridOffset = panel->clipOffset;
        }
        if (auto panel = table->ProbeEngineElement<widgets::Panel>(kDefendPanel)) {
            _leftGridInitPos = panel->transform().localPosition();
            _leftGridOffset = panel->clipOffset;
        }
    }
    // Bound to the screen: the feed plays only while the battle is shown.
    feed_ = QXTickHelper::Update(QXTickHelper::DeltaAction([this](float) { PlayFeed(); }), this);
}

void ClanFightBattleView::SetLayer(int layer, int level) {
    QXSceneViewer<Record>::SetLayer(layer, level);
    // The plate's layer is read back from the game object after the base call rather than taken
    // from the argument, so the plate follows whatever the base really set.
    if (map_) map_->SetPlateLayer(gameObject().layer());
}

void ClanFightBattleView::OnBack() {
    chat_.TakeBack();
    QXSceneViewer<Record>::OnBack();
}

void ClanFightBattleView::_OnDestroy() {
    chat_.TakeBack();
    // HasInstance is asked before Instance so that closing down does not reach for a controller
    // that no longer exists.
    if (ClanFightCtrl::HasInstance()) {
        auto& ctrl = ClanFightCtrl::Instance();
        ctrl.OnExitPoint(pointId, instanceId);
        // Cleared only while it still points here; a newer battle screen may already have put
        // itself in its place.
        if (ctrl.BattleView == this) ctrl.BattleView = nullptr;
    }
    SecondUpdater::Unregist(
        SecondUpdater::Action::Bind<&ClanFightBattleView::OnUpdate>(this, Token()));
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    QXSceneViewer<Record>::_OnDestroy();
}

void ClanFightBattleView::SetData(int32_t pid, int32_t cid) {
    // Stored before the controller is told, because OnUpdatePoint and OnUpdateBattleRole compare
    // incoming events with pointId. The countdown stays hidden until OnUpdate has a time to show.
    pointId = pid;
    if (auto table = RefData()) SetShown(*table, kCoolDown, false);
    ClanFightCtrl::Instance().OnEnterBattle(pointId, cid);
}

void ClanFightBattleView::SetDungeonData(const std::shared_ptr<Record>& resp) {
    // Cleared before the record is applied, so the reset branch in _OnInit does not run for it. A
    // null response ends the reset state too.
    isReseting = false;
    if (resp) SetQXThriftData(resp);
}

bool ClanFightBattleView::IsBarbarianPoint(int32_t pointType) {
    // Zero stands for a missing constant and matches nothing: with no constant set, a point of
    // type 0 is still not a barbarian point.
    const int32_t kind = ConstDict::Instance().GetI32(kBarbarianPoint, 0);
    return kind != 0 && pointType == kind;
}

bool ClanFightBattleView::IsSecondSpecialPoint(int32_t pointType) {
    const int32_t kind = ConstDict::Instance().GetI32(kSecondSpecial, 0);
    return kind != 0 && pointType == kind;
}

bool ClanFightBattleView::OwnSide() const {
    const auto& r = QXThriftData();
    if (!r) return false;
    const int32_t clan = PlayerMgr::Instance().GetAttributeI32(ClanFightCtrl::PlayerClan);
    // An ordinary point counts as own when the player's clan holds it and it is not a dungeon; the
    // second special kind counts as own whichever clan holds it.
    return (r->get_Clan_id() == clan && r->get_InstanceId() == 0) ||
           IsSecondSpecialPoint(r->get_PointType());
}

void ClanFightBattleView::ShowSpecialPoint() {
    // Has to run after _OnInit and ShowLeaders have made their usual choices, since it overrides
    // some of them: it empties the description and hides the attack leader and the dungeon parts.
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto& consts = ConstDict::Instance();
    const bool barbarian = IsBarbarianPoint(r->get_PointType());
    const bool second = IsSecondSpecialPoint(r->get_PointType());
    // Set in both directions, so the caption also disappears if a later record is of an ordinary
    // type.
    SetShown(*table, kSpecialCaption, barbarian || second);
    if (barbarian) {
        Ext::SetText(*table, kSpecialCaption, consts.Get(kBarbarianSpecial));
        SetShown(*table, kAttackLeader, false);
        Ext::SetText(*table, kDescription, "");
        SetShown(*table, kSpecialHidden70, false);
        SetShown(*table, kSpecialHidden71, false);
        // The defend leader's card takes no taps there.
        if (auto card = table->GetEngineElementSceneObject(kDefendLeader))
            for (auto& collider : card->GetComponentsInChildren<widgets::BoxCollider>(true))
                collider->set_enabled(false);
        SetShown(*table, kDungeonParts, false);
    }
    Ext::SetText(*table, kCaption, consts.Get(barbarian ? kBarbarianCaption : kCaptionText));
    if (second) {
        Ext::SetText(*table, kSpecialCaption, consts.Get(kSecondSpecialText));
        SetShown(*table, kDungeonParts, false);
        SetShown(*table, kSpecialHidden61, false);
        SetShown(*table, kSpecialHidden71, false);
    }
}

void ClanFightBattleView::OnHelp() {
    const auto& r = QXThriftData();
    if (r && (IsBarbarianPoint(r->get_PointType()) || IsSecondSpecialPoint(r->get_PointType()))) {
        HelpViewer::OpenView(ConstDict::Instance().Get(kSpecialHelp), false, kHelpTitle);
        return;
    }
    QXSceneViewer<Record>::OnHelp();
}

void ClanFightBattleView::_OnInit() {
    QXSceneViewer<Record>::_OnInit();
    auto table = RefData();
    const auto& r = QXThriftData();
    // From here on the method may be repeating itself for a newer record, so each part is set to
    // shown or hidden explicitly, and npcNum still holds the count from before.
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
    // A held count of 0 takes the record's number without marks. A fall from 12 to 9 marks 3 lost
    // troops and keeps 9. A rise above a non-zero count leaves npcNum alone, so marks stand for
    // drops below the lowest count held.
    if (npcNum == 0) {
        npcNum = r->get_Npc_num();
    } else if (r->get_Npc_num() < npcNum) {
        markLostNpcs(npcNum - r->get_Npc_num());
        npcNum = r->get_Npc_num();
    }
    const std::string name = r->get_PointName().value_or("");
    if (npcNum < 1) {
        // In the guided war both panels are left as they stand once the neutral troops are gone.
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
        // A dungeon's name is shown bare; a point's name goes through the title format, which
        // falls back to the name alone.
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
    // A record without the time field leaves the local countdown running from where it is.
    if (r->__isset.time) cdTime = r->get_Time();
    if (OwnSide()) {
        SetShown(*table, kOwnDefend, true);
        SetShown(*table, kOwnAttack, false);
        SetShown(*table, kHelp, true);
        SetShown(*table, kHelpTime, true);
        // Both values are starting points; OnUpdate counts them down between records.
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
    // Kept outside the record because events are matched against it and the buttons choose between
    // the dungeon and the point request by it.
    instanceId = dungeon ? r->get_InstanceId() : 0;
    SetShown(*table, kPointParts, !dungeon);
    SetShown(*table, kDungeonParts, dungeon);
    SetShown(*table, kPointParts2, !dungeon);
    // The leader is shown only for a point outside a dungeon whose clan type is not 1 and whose
    // record really carries one. The name is escaped so that a player cannot format the label with
    // markup in it.
    const auto& attackLeader = r->get_AttackLeader();
    const bool showAttack = !dungeon && ClanFightCtrl::GetClanType(r->get_Clan_id()) != 1 &&
                            r->__isset.attackLeader && attackLeader;
    SetShown(*table, kAttackLeader, showAttack);
    if (showAttack)
        Ext::SetText(*table, kAttackLeader,
                     widgets::EscapeMarkup(attackLeader->get_PlayerName().value_or("")));
    UpdateAwards();
    // Below state 2 there is no countdown and the point's event may show; state 2 opens the result
    // at once. State 3 does nothing here, as OnUpdate opens the result when its countdown gets to
    // 1.
    if (r->get_State() < 2) {
        SetShown(*table, kCoolDown, false);
        UpdatePointEvent();
    } else if (r->get_State() == 2) {
        OpenResult();
    }
    ShowLeaders();
    ShowSpecialPoint();
    // Needed before LoadMap, because InitMap looks the ground image up by this value. It is
    // narrowed to 16 bits, so the keys from GroundKey have to fit.
    backgroundTextureId = static_cast<int16_t>(GroundKey(*r));
    ShowUIQueue();
    UpdateTotalNum(r->get_AttackNumber(), r->get_DefendNumber());
    // Read before LoadMap sets the flag. If this call is the one that loads the display, LoadMap
    // has run InitMap already and the reset branch below must not repeat it.
    const bool mapFresh = !_loadMapFinish;
    LoadMap();
    if (isReseting) {
        // The point's record after a reset: the display and the lines start again from it.
        isReseting = false;
        if (!mapFresh) InitMap();
        // Before the lines stand there is nothing to refill; partLoaded will call InitBattle when
        // they do.
        if (mInited) InitBattle();
    }
    // Catches the two cases OnPreload could not serve: it was asked before a record came, or the
    // record then named no fight lines.
    if (preloadAsked_ && !linesBuilt_) buildLines();
}

void ClanFightBattleView::UpdateAwards() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const auto& awards = r->get_ListAward();
    // Without awards the box is hidden but a loaded grid is kept, ready to be built again by a
    // later record.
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
    // While a load is under way nothing more is started; the callback builds from the record that
    // is current when the grid arrives.
    if (!mount || _loadingRpcing) return;
    Ref<ClanFightBattleView> self(this);
    // Loaded once; records that come meanwhile are built from when it arrives.
    Utils::LoadAwards(mount, _loadingRpcing, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self) return;
        // Cleared before the grid is checked, so that after a failed load the next record can try
        // again.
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
    // With no event the node is left as it is; it is OnUpdate that hides it, once a countdown
    // runs.
    if (!event || !node) return;
    node->SetActive(true);
    if (auto view = node->GetComponent<ClanFightEventSimpleView>()) view->SetQXThriftData(event);
}

int32_t ClanFightBattleView::GroundKey(const Record& r) {
    const bool special =
        IsBarbarianPoint(r.get_PointType()) || IsSecondSpecialPoint(r.get_PointType());
    // In a dungeon the key is 5, or the point type for the two special kinds. Elsewhere a point
    // with neutral troops left, or in a state above 1, uses its line count: 3 lines and 10 troops
    // give 3. With no troops and state 1 it is 200.
    if (r.get_InstanceId() != 0) return special ? r.get_PointType() : 5;
    return r.get_Npc_num() > 0 || r.get_State() > 1 ? r.get_FightLineNum() : 200;
}

void ClanFightBattleView::LoadMap() {
    // Once per screen: later records reach the display through its own event.
    if (_loadMapFinish) return;
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // Set before the display is looked for, so a template without one is not searched again with
    // every record.
    _loadMapFinish = true;
    auto maps = table->GetEngineElementSceneObject(kMaps);
    auto mapsTable = maps ? maps->GetComponent<QXRefData>() : Ref<QXRefData>();
    auto display = mapsTable ? mapsTable->GetEngineElementSceneObject(r->get_TemplateID())
                             : Ref<engine::GameObject>();
    // Returning here leaves map_ empty, which is the condition under which buildLines lays out the
    // flat lines instead.
    if (!display) return;
    display->SetActive(true);
    map_ = display->GetComponent<ClanFightMap>();
    if (!map_) return;
    map_->ParentView = this;
    InitMap();
}

void ClanFightBattleView::InitMap() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!map_ || !table || !r) return;
    auto plate = table->GetEngineElementSceneObject(kPlate);
    // The display receives the addresses of the two queues, not copies. They must therefore stay
    // members of this screen and be changed in place, as the sort in UpdateUIQueue and the
    // assignments in InitBattle do.
    map_->Init(
        r, &r_attackers, &r_defenders,
        ConstDict::Instance().GetI32DictValue(kGroundImages, backgroundTextureId, 0),
        plate ? plate->GetComponent<ClanFightBattleTroopItem>() : Ref<ClanFightBattleTroopItem>());
}

void ClanFightBattleView::OpenResult() {
    // Once per battle: later records of the fallen point change nothing.
    if (resultOpened_) return;
    resultOpened_ = true;
    // A shared copy of the pointer goes into the callback, so the result shows the record that
    // ended the battle even if a newer one arrives or this screen closes while it loads.
    auto record = QXThriftData();
    SceneMgr::Instance().LoadAsync<ClanFightBattleResultView>(
        ResultSceneId, [record](const engine::Ref<ClanFightBattleResultView>& view) {
            if (view && record) view->SetQXThriftData(record);
        });
}

// ---- leaders

void ClanFightBattlePlayerCard::Set(const std::shared_ptr<msg::ClanFightPointLeader>& leader) {
    if (!leader) {
        Clear();
        return;
    }
    // The values are stored before the template is asked for, so the card knows its player even
    // when there is nothing to draw on.
    UserId = leader->get_UserId();
    HeadIcon = leader->get_HeadIcon();
    Name = leader->get_PlayerName().value_or("");
    auto table = RefData();
    if (!table) return;
    SetShown(*table, kPart, true);
    Ext::SetText(*table, kName, widgets::EscapeMarkup(Name));
    // The colour follows the type of the leader's clan, not the clan itself.
    Ext::SetColor(
        *table, kName,
        ColorDict::GetColor(kClanColours, ClanFightCtrl::GetClanType(leader->get_ClanId())));
    // Not every card has an icon, so this element is checked for first.
    if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, HeadIcon);
}

void ClanFightBattlePlayerCard::Clear() {
    UserId = 0;
    HeadIcon = 0;
    Name.clear();
    auto table = RefData();
    if (!table) return;
    SetShown(*table, kPart, false);
    Ext::SetText(*table, kName, "");
}

Ref<ClanFightBattlePlayerCard> ClanFightBattleView::PlayerCard(int32_t id) {
    auto table = RefData();
    return table ? table->ProbeEngineElement<ClanFightBattlePlayerCard>(id)
                 : Ref<ClanFightBattlePlayerCard>();
}

void ClanFightBattleView::ShowLeaders() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    const auto& defendLeader = r->get_DefendLeader();
    const bool defended = r->__isset.defendLeader && defendLeader;
    SetShown(*table, kNoDefendLeader, !defended);
    // The card is cleared when there is no defend leader, or the previous holder's name would stay
    // on it.
    if (auto card = PlayerCard(kDefendLeader)) defended ? card->Set(defendLeader) : card->Clear();
    // A dungeon record that does not carry the list leaves the cards untouched; one that carries
    // an empty list clears them.
    if (r->get_InstanceId() == 0 || !r->__isset.attackLeaderList) return;
    const auto& leaders = r->get_AttackLeaderList();
    for (int32_t k = 0; k < kDungeonLeaderCount; ++k) {
        auto card = PlayerCard(kDungeonLeaders + k);
        if (!card) continue;
        // Cards beyond the list are emptied: with two leaders, k = 0 and k = 1 are filled and the
        // later ones cleared.
        if (leaders && static_cast<size_t>(k) < leaders->size())
            card->Set((*leaders)[static_cast<size_t>(k)]);
        else
            card->Clear();
    }
}

// ---- queues

void ClanFightBattleView::ShowUIQueue() {
    const auto& r = QXThriftData();
    if (!r) return;
    // Key 0 of a troop map is the waiting queue, while keys from 1 up are fight lines and are left
    // to InitBattle. The queue is merged, not replaced: a troop whose id is already there keeps
    // its old entry, and none is removed. True means the record had a queue, even if it brought
    // nobody new.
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

// The one place that pairs each side's list with its cards, nodes and panel, so a change to a
// queue needs only this call afterwards.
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
    // Sorts the queue itself, so the 3D display sees the new order as well. The stable sort keeps
    // troops that compare equal in their present order, which stops cards from swapping places on
    // every refresh.
    std::stable_sort(list.begin(), list.end(), [](const TroopPtr& a, const TroopPtr& b) {
        return ClanFightCtrl::CompareTroopList(a, b) < 0;
    });
    if (table->Exist(listNodeId) && table->Exist(kItemTemplate)) {
        // The card callbacks can run later, while scrolling, so they hold a reference to the
        // screen rather than a bare this.
        Ref<ClanFightBattleView> self(this);
        // A long queue scrolls through the same few cards, rebound as they come into view.
        QXRefList::UpdateWrapListRef<ClanFightBattleTroopItem, TroopPtr>(
            *this, listNodeId, kItemTemplate, kQueueViews, items, list,
            [self](Ref<ClanFightBattleTroopItem> item, const TroopPtr& troop) {
                if (!item) return;
                item->Parent = self.Get();
                item->SetQXThriftData(troop);
            },
            nullptr,
            [self](Ref<ClanFightBattleTroopItem> item) {
                if (!item) return;
                item->Parent = self.Get();
                item->Unbind();
            });
    }
    // Every refresh takes the panel back to its start, so a player who has scrolled down the queue
    // returns to the top.
    RewindPanel(isDefenders);
    // The defenders are counted by GetTroopListNotNpcSize, so their empty notice can show although
    // the list still has entries; the attackers' notice goes by the plain size.
    const int32_t count = isDefenders ? ClanFightCtrl::GetTroopListNotNpcSize(list)
                                      : static_cast<int32_t>(list.size());
    SetShown(*table, tipsNodeId, count == 0);
}

void ClanFightBattleView::RewindPanel(bool defenders) {
    auto table = RefData();
    auto panel =
        table ? table->ProbeEngineElement<widgets::Panel>(defenders ? kDefendPanel : kAttackPanel)
              : Ref<widgets::Panel>();
    if (!panel) return;
    // Position and clip offset go back together. They move as a pair when a panel scrolls, and
    // restoring just one would shift the visible window against the cards.
    panel->transform().set_localPosition(defenders ? _leftGridInitPos : _rightGridInitPos);
    panel->clipOffset = defenders ? _leftGridOffset : _rightGridOffset;
}

void ClanFightBattleView::UpdateTotalNum(int32_t attackN, int32_t defendN) {
    UpdateTotalAttackNum(attackN);
    UpdateTotalDefendNum(defendN);
}

// Each side's total names its side: a bare number on a button says nothing.
void ClanFightBattleView::UpdateTotalAttackNum(int32_t attackN) {
    auto table = RefData();
    if (table && table->Exist(kAttackTotal))
        Ext::SetButtonText(*table, kAttackTotal,
                           Format(ConstDict::Instance().Get(kAttackTotalFormat), attackN));
}

void ClanFightBattleView::UpdateTotalDefendNum(int32_t defendN) {
    auto table = RefData();
    if (table && table->Exist(kDefendTotal))
        Ext::SetButtonText(*table, kDefendTotal,
                           Format(ConstDict::Instance().Get(kDefendTotalFormat), defendN));
}

void ClanFightBattleView::TroopAdd(const TroopPtr& troop) {
    // The check comes before the braces so that a null troop does not cost a pass through the list
    // overload.
    if (!troop) return;
    TroopAdd(std::vector<TroopPtr>{troop});
}

void ClanFightBattleView::TroopAdd(const std::vector<TroopPtr>& troops) {
    // The flags gather what changed, so a side is sorted and laid out once however many troops the
    // call brings.
    bool attack = false, defend = false;
    for (const auto& t : troops) {
        if (!t) continue;
        auto& side = t->get_Attank() ? r_attackers : r_defenders;
        // A troop whose id is already waiting is skipped, which makes it harmless to be told of
        // the same troop by both a record and the feed.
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
    // Code 2 removes the troop; other codes only lay the queue out again. std::erase compares the
    // shared pointers, so the caller must pass the very object that stands in the queue.
    if (code == 2) std::erase(side, troop);
    Ref<ClanFightBattleView> self(this);
    // Only the layout is delayed; the list has changed already. The reference is checked because
    // the screen may be gone when the wait ends.
    QXTickHelper::Waitfor(QXTickHelper::Action([self, isAttack] {
                              if (self) self->RefreshSide(isAttack);
                          }),
                          kRefreshDelay, this);
}

// ---- the feed, played headless

TroopPtr ClanFightBattleView::GetRoleInFightLine(bool isAttacker, uint8_t lineId, int32_t index) {
    if (!mInited) {
        // Without cards on lines, the roles' own places tell who stands where.
        return ClanFightCtrl::Instance().RoleAt(isAttacker, lineId, index);
    }
    // Once InitBattle has run, the cards are the authority on who stands where. A missing line or
    // an empty place gives null.
    auto line = GetBattleLine(lineId);
    auto card = line ? line->GetRole(isAttacker, index) : Ref<ClanFightBattleTroopItem>();
    return card ? card->QXThriftData() : nullptr;
}

void ClanFightBattleView::ResetBattle() {
    // Raised first, since it holds back OnCallUpdate while everything is emptied. The next record
    // clears it in _OnInit, which then starts the display and the lines again.
    isReseting = true;
    r_attackers.clear();
    r_defenders.clear();
    RefreshSide(true);
    RefreshSide(false);
    // The line views stay and only lose their troops, so InitBattle can fill them again without
    // another preload.
    for (auto& line : lines)
        if (line) line->Remove();
    // The display's tanks and plates go too, or the replay brings in a second set over them.
    if (map_) map_->Clear();
    ClanFightCtrl::Instance().ResetPointBattle(pointId, instanceId);
}

void ClanFightBattleView::PlayFeed() {
    if (linesBuilt_) {
        // The lines play the feed; a fight event starts the pump once they stand.
        if (mInited && mCallUpdate && !isReseting) {
            mCallUpdate = false;
            OnCallUpdate();
        }
        return;
    }
    auto& ctrl = ClanFightCtrl::Instance();
    bool changed = false;
    // Added troops are taken before the actions, so that an action about a newcomer finds it in
    // its queue. A role already on a line does not join the queue.
    for (const auto& role : ctrl.TryGetAddRoles()) {
        changed = true;
        if (role && role->lineId == 0 && role->data) TroopAdd(role->data);
    }
    // All waiting actions are applied in one tick, with no animation to wait for.
    while (auto action = ctrl.TryGetAction()) {
        ++played_;
        changed = true;
        auto role = action->role;
        if (!role) continue;
        // Applied ahead of the switch so that every action type updates the strength, including
        // those that do nothing else here.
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
                // A troop that goes straight from the queue is taken out of the list first; then
                // the controller forgets the role, which is what lowers the totals below.
                ctrl.RemoveBattleRole(role);
                break;
            default:
                break;
        }
    }
    // The totals are the troops still in the battle on each side.
    if (changed) UpdateTotalNum(ctrl.SideCount(true), ctrl.SideCount(false));
}

// ---- the line presentation

Ref<ClanFightBattleLineView> ClanFightBattleView::GetBattleLine(int32_t index) const {
    // Lines are found by their Index, which starts at 1, and not by their place in the list.
    // Searching from the back means the later one wins if two share an Index.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (*it && (*it)->Index == index) return *it;
    return {};
}

void ClanFightBattleView::OnPreload() {
    if (preloadAsked_) return;
    preloadAsked_ = true;
    // The headless player must not have taken what the lines will show.
    if (QXThriftData()) buildLines();
}

void ClanFightBattleView::buildLines() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r || linesBuilt_) return;
    // A point without fight lines has nothing to lay out: its feed stays headless until a
    // record names its lines. A count beyond the authored row scales reuses the last scale.
    const int32_t n = r->get_FightLineNum();
    if (n < 1) return;
    // A point shown on a 3D display fights there; the lines are for a point without one, or
    // every troop would show twice.
    if (map_) return;
    // From here PlayFeed stops taking actions itself. It is set before any loading, because an
    // action taken without cards in the meantime would be missing from the lines.
    linesBuilt_ = true;
    // One part for each line plus one for each of the two queues: 3 lines make 5. It must be set
    // before the lines are created, since a line may report itself loaded straight away.
    preloadSize = n + 2;
    if (auto grid = table->ProbeEngineElement<widgets::Grid>(kLines)) {
        const int32_t height = ConstDict::Instance().GetI32DictValue(kLineHeights, n, 0);
        // With no height listed for this many lines, the grid keeps the one it was authored with.
        if (height > 0) grid->cellHeight = static_cast<float>(height);
    }
    std::vector<int32_t> indexes;
    for (int32_t i = 1; i <= n; ++i) indexes.push_back(i);
    Ref<ClanFightBattleView> self(this);
    if (table->Exist(kLines) && table->Exist(kLineTemplate)) {
        QXRefList::UpdateListRef<ClanFightBattleLineView, int32_t>(
            *table, kLines, kLineTemplate, lines, indexes,
            [self, n](Ref<ClanFightBattleLineView> line, const int32_t& i) {
                if (!self || !line) return;
                line->Index = i;
                line->Parent = self.Get();
                const int32_t scaleId = std::min(kRowScales + kMaxLines - 1,
                                                 kRowScales + std::max(0, kMaxLines - n) + i - 1);
                auto t = self->RefData();
                if (t && t->IsThat<engine::Vector3>(scaleId))
                    line->InitScale = t->GetElement<engine::Vector3>(scaleId);
                line->Preload([self] {
                    if (self) self->partLoaded();
                });
            });
        QXRefLayout::Reposition(*table, kLines, false, true);
    } else {
        // With nowhere to put lines, the two queues are the only parts left to wait for.
        preloadSize = 2;
    }
    // Each queue is refreshed before it is reported as loaded, because the last report starts
    // InitBattle.
    RefreshSide(true);
    partLoaded();
    RefreshSide(false);
    partLoaded();
}

void ClanFightBattleView::partLoaded() {
    // The first test stops a late report from taking the counter below zero or starting the battle
    // a second time.
    if (preloadSize > 0 && --preloadSize == 0) InitBattle();
}

void ClanFightBattleView::InitBattle() {
    const auto& r = QXThriftData();
    if (!r) return;
    const auto take = [this](const auto& map, bool attacker) {
        if (!map) return;
        // Keys from 1 up go to the line with that Index, and a key with no such line is dropped.
        // Key 0 replaces the whole queue here, unlike the merge in ShowUIQueue. An empty list is
        // skipped, so it does not clear what is shown.
        for (const auto& [key, list] : *map) {
            if (!list || list->empty()) continue;
            if (key >= 1) {
                if (auto line = GetBattleLine(key))
                    attacker ? line->UpdateAttackers(*list) : line->UpdateDefenders(*list);
                continue;
            }
            (attacker ? r_attackers : r_defenders) = *list;
            RefreshSide(attacker);
        }
    };
    if (r->__isset.attackTroopsMap) take(r->get_AttackTroopsMap(), true);
    if (r->__isset.defendTroopsMap) take(r->get_DefendTroopsMap(), false);
    // Must be set before the calls below, as OnCallUpdate returns at once without it.
    mInited = true;
    // Newcomers that arrived during loading are added before the actions, which may already
    // concern them.
    if (mCallAddRole) OnAddRole();
    if (mCallUpdate) {
        mCallUpdate = false;
        OnCallUpdate();
    }
}

void ClanFightBattleView::OnAddRole() {
    // Lowered before the roles are taken, so an event that comes later raises it afresh.
    mCallAddRole = false;
    auto roles = ClanFightCtrl::Instance().TryGetAddRoles();
    if (roles.empty()) return;
    bool attack = false, defend = false;
    for (const auto& role : roles) {
        if (!role || !role->data) continue;
        (role->isAttacker ? r_attackers : r_defenders).push_back(role->data);
        (role->isAttacker ? attack : defend) = true;
    }
    if (attack) RefreshSide(true);
    if (defend) RefreshSide(false);
}

Ref<ClanFightBattleTroopItem> ClanFightBattleView::GetRole(const RolePtr& role) {
    if (!role) return {};
    const auto& queue = role->isAttacker ? wrapAttackers : wrapDefenders;
    Ref<ClanFightBattleTroopItem> card;
    if (role->lineId >= 1) {
        if (auto line = GetBattleLine(role->lineId)) card = line->FindRole(role);
    } else {
        card = ClanFightCtrl::FindRole(queue, role);
    }
    if (card) return card;
    if ((card = ClanFightCtrl::FindRole(queue, role))) {
        role->lineId = 0;
        return card;
    }
    for (const auto& line : lines)
        if (line && (card = line->FindRole(role))) {
            // The role keeps its line in 8 bits, so a line's Index has to stay below 256.
            role->lineId = static_cast<uint8_t>(line->Index);
            return card;
        }
    return {};
}

void ClanFightBattleView::MoveRoleToFightList(const Ref<ClanFightBattleTroopItem>&,
                                              const ActionPtr& action,
                                              std::function<void()> callback) {
    // The troop leaves the queue before its card is made on the line, so it is not shown in both
    // places.
    if (action && action->role && action->role->data) {
        ClanFightCtrl::Remove(action->role->isAttacker ? r_attackers : r_defenders,
                              action->role->data);
        RefreshSide(action->role->isAttacker);
    }
    CreateRoleInFightList(action, std::move(callback));
}

void ClanFightBattleView::RemoveRoleInReadyList(const Ref<ClanFightBattleTroopItem>&,
                                                const ActionPtr& action,
                                                std::function<void()> callback) {
    if (action && action->role && action->role->data) {
        ClanFightCtrl::Remove(action->role->isAttacker ? r_attackers : r_defenders,
                              action->role->data);
        RefreshSide(action->role->isAttacker);
    }
    // Called even when there was nothing to remove, because the caller's callback frees the role
    // and carries the feed on.
    if (callback) callback();
}

void ClanFightBattleView::CreateRoleInFightList(const ActionPtr& action,
                                                std::function<void()> callback) {
    auto line = action ? GetBattleLine(action->updateLineId) : Ref<ClanFightBattleLineView>();
    auto card = line ? line->AddRole(action) : Ref<ClanFightBattleTroopItem>();
    // The callback is either handed to the entering card or called at once. Dropping it when the
    // line or card is missing would leave the role marked busy.
    if (card)
        card->OnEnter(action, std::move(callback));
    else if (callback)
        callback();
}

void ClanFightBattleView::pollLater() {
    // One poll at a time is enough. With no actions waiting none is scheduled, and the next fight
    // event starts the pump again through PlayFeed.
    if (polling_ || ClanFightCtrl::Instance().GetActionSize() == 0) return;
    polling_ = true;
    Ref<ClanFightBattleView> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                              if (!self) return;
                              // Lowered before the call, or OnCallUpdate could not schedule the
                              // next poll.
                              self->polling_ = false;
                              self->OnCallUpdate();
                          }),
                          3, FramePoint::EndOfFrame, this);
}

void ClanFightBattleView::OnCallUpdate() {
    if (isReseting || !mInited) return;
    auto& ctrl = ClanFightCtrl::Instance();
    ActionPtr action;
    Ref<ClanFightBattleTroopItem> card;
    // Takes actions until one has a card to play on. It goes round again only for troops that have
    // already left; every other action without a card is dealt with in the body and returns.
    while (!card) {
        action = ctrl.TryGetAction();
        // Having nothing to hand out now does not mean the feed is empty, so pollLater looks at
        // its size and comes back if actions remain.
        if (!action || !action->role) {
            pollLater();
            return;
        }
        card = GetRole(action->role);
        if (card) break;
        const auto role = action->role;
        // Compared by identity: a different role under the same instance id, or none, means this
        // one is no longer in the battle.
        if (ctrl.GetBattleRole(role->instanceId) != role) {
            // The troop has already left the battle (a death told after its last blow).
            ++played_;
            continue;
        }
        // A troop still waiting whose place in the queue no card shows (the list is scrolled
        // past it) leaves the queue all the same.
        const auto& side = role->isAttacker ? r_attackers : r_defenders;
        const bool queued = role->lineId == 0 && role->data &&
                            std::any_of(side.begin(), side.end(), [&role](const TroopPtr& t) {
                                // Matched by user and troop id instead of by pointer, so another
                                // record object for the same troop still counts.
                                return t && t->get_User_id() == role->data->get_User_id() &&
                                       t->get_TroopsId() == role->data->get_TroopsId();
                            });
        if (action->type == Type::Move && role->lineId == 0 && action->updateLineId != 0) {
            // Its queue card is gone (the 3D display took it, or no card shows its place): it
            // enters the line.
            role->set_isBusy(true);
            ++played_;
            Ref<ClanFightBattleView> self(this);
            auto entered = [self, role] {
                // The role is freed before the screen is checked. It belongs to the battle and not
                // to the view, so it must not stay busy because the screen closed.
                role->set_isBusy(false);
                if (self) self->OnCallUpdate();
            };
            if (queued)
                MoveRoleToFightList({}, action, entered);
            else
                CreateRoleInFightList(action, entered);
            // Entering takes time, so the pump looks in again meanwhile for actions that can
            // already be played.
            pollLater();
            return;
        }
        if ((action->type == Type::Dispear || action->type == Type::Callback) && queued) {
            role->set_isBusy(true);
            ++played_;
            Ref<ClanFightBattleView> self(this);
            RemoveRoleInReadyList({}, action, [self, action, role] {
                auto& c = ClanFightCtrl::Instance();
                // The role is removed before the totals are read, otherwise SideCount would still
                // include it.
                c.RemoveBattleRole(action->role);
                role->set_isBusy(false);
                if (!self) return;
                self->UpdateTotalNum(c.SideCount(true), c.SideCount(false));
                self->OnCallUpdate();
            });
            pollLater();
            return;
        }
        XLogger::LogWarning("A clan-war troop without a card on the battle screen: it starts over");
        ResetBattle();
        return;
    }
    const auto role = action->role;
    // Busy from here until the card reports the end of the animation, when the callback clears it
    // before pumping the next action.
    role->set_isBusy(true);
    ++played_;
    Ref<ClanFightBattleView> self(this);
    card->Play(action, [self, role, card] {
        role->set_isBusy(false);
        // The line is asked about its looping fight before the next action is taken, and only for
        // a card that is still shown and in its fighting position.
        if (card && card->Line && card->IsFightPosition && card->Shown())
            card->Line->CheckLoopFight();
        if (!self) return;
        // The totals follow the troops still in the battle, as the headless play keeps them.
        auto& c = ClanFightCtrl::Instance();
        self->UpdateTotalNum(c.SideCount(true), c.SideCount(false));
        self->OnCallUpdate();
    });
    // Does not wait for the animation just started, so several troops can act at the same time.
    pollLater();
}

// ---- folding and the marks of lost neutral troops

void ClanFightBattleView::ButtonAnim(int32_t btnId) {
    if (btnId != kFoldAttackers && btnId != kFoldDefenders) return;
    auto table = RefData();
    if (!table) return;
    const bool left = btnId == kFoldAttackers;
    bool& running = left ? _lButtonAning : _rButtonAning;
    bool& hidden = left ? _lButtonHide : _rButtonHide;
    // Taps during the animation are ignored, since a second one would flip hidden while the first
    // movement is still running.
    if (running) return;
    running = true;
    hidden = !hidden;
    if (auto icon = table->GetEngineElementSceneObject(left ? kAttackTotal : kDefendTotal))
        if (auto trigger = icon->GetComponent<QXUIEventTrigger>())
            trigger->SpriteReverseByY(hidden ? 180.f : -180.f);
    // The folding animation has the button's own id and the unfolding one the next id, so both ids
    // must stay reserved for this pair.
    const int32_t anim = hidden ? btnId : btnId + 1;
    Ref<ClanFightBattleView> self(this);
    const auto done = [self, left] {
        if (self) (left ? self->_lButtonAning : self->_rButtonAning) = false;
    };
    // Without an animation the end is reported directly; otherwise the running flag would stay set
    // and the button would take no more taps.
    if (table->ProbeEngineElement<nTweenGroup>(anim))
        Ext::StartAnimation(*table, anim, false, true, Ext::OnFinish(Token(), done));
    else
        done();
}

void ClanFightBattleView::markLostNpcs(int32_t lost) {
    auto table = RefData();
    if (!table || !table->GetEngineElementTransform(kNpcMarks)) return;
    using battle::presentation::hud::QXFBloodUI;
    for (int32_t k = 0; k < lost; ++k) {
        ++npcMarks_;
        // The marks follow one another instead of lying on top of each other: 3 lost troops wait
        // 0, 1 and 2 times kNpcMarkStep.
        const float delay = kNpcMarkStep * static_cast<float>(k);
        QXRefDataBaseExtension::InstantiatePoolUnitArgs<QXFBloodUI, float>(
            *table, kNpcMarks, kNpcMarkUnit, QXLResType::TemplateUIComponent, delay,
            Callback<void(Ref<QXFBloodUI>, float)>([](Ref<QXFBloodUI> w, float wait) {
                if (w) w->SetData(-1, "", nullptr, wait);
            }));
    }
}

// ---- events and ticks

OutPtr ClanFightBattleView::OnUpdatePoint(const InputPtr& input) {
    auto record = input ? input->GetParam<PointPtr>(0) : nullptr;
    if (!record) return nullptr;
    // A record with an instance id is matched by that alone, even if its point is the same;
    // without one the point id decides. With pointId 7, a record for point 7 in instance 12 is
    // accepted only if this screen shows instance 12.
    const bool mine = record->get_InstanceId() == 0
                          ? record->get_Point_id() != 0 && record->get_Point_id() == pointId
                          : record->get_InstanceId() == instanceId;
    if (mine) SetQXThriftData(record);
    return nullptr;
}

OutPtr ClanFightBattleView::OnUpdateBattleRole(const InputPtr& input) {
    const auto point = input ? input->IntegerAt(0) : std::nullopt;
    const auto instance = input ? input->IntegerAt(1) : std::nullopt;
    // Zero is no id at all, so two zeros must not count as a match; a missing parameter does not
    // match either.
    if ((point && *point != 0 && *point == pointId) ||
        (instance && *instance != 0 && *instance == instanceId)) {
        // Before the lines are ready the flag only waits for InitBattle. The headless player needs
        // no flag, because it asks for new roles on each tick.
        mCallAddRole = true;
        if (mInited) OnAddRole();
    }
    return nullptr;
}

OutPtr ClanFightBattleView::OnUpdateFight(const InputPtr&) {
    // Nothing is played inside the event. PlayFeed picks the flag up on its next tick, or
    // InitBattle does once the lines are loaded.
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
        // The button stays visible but disabled while its time runs, and key 204 checks the same
        // counter again.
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
        // In state 2 the countdown shows only for its last 30 steps: 31 is still hidden, 30
        // appears. At 0 it is hidden, and the outer test then stops touching it.
        if (cdTime == 0 || (cdTime > 30 && r->get_State() == 2)) {
            SetShown(*table, kCoolDown, false);
        } else {
            const auto* format = DictText(kPhaseFormats, r->get_State());
            SetShown(*table, kCoolDown, true);
            Ext::SetText(*table, kCoolDown,
                         Format(format ? *format : "{0}", Utils::GetTimeHHMMSS(cdTime)));
            // Tested after the decrement, so the result opens on the step from 2 to 1.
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
    // The button is redrawn only when a counter moved, including the step to 0 that enables it
    // again.
    if (changed) UpdateHelpButton();
}

void ClanFightBattleView::OpenOwnTroops() {
    auto& ctrl = ClanFightCtrl::Instance();
    // In a dungeon the team list belongs to the instance, elsewhere to the point.
    if (instanceId != 0)
        ctrl.OnOpenDungeonSelfTeamList(instanceId);
    else
        ctrl.OnOpenSelfTeamList(pointId, nullptr);
}

void ClanFightBattleView::OpenInvadeStory() {
    // The story is told once: the server's flag says the player has not fought them yet.
    GameCache::IsNotAttackBarbarian = false;
    Ref<ClanFightBattleView> self(this);
    SceneMgr::Instance().LoadAsync(
        IBarbarianInvadeStory::ScreenId,
        [self](Ref<IQXSceneViewer> view) {
            auto* story = dynamic_cast<IBarbarianInvadeStory*>(view.Get());
            // The screen is loaded by id as a general viewer, so it is used only if it really
            // offers the story interface.
            if (!story) return;
            // Bound to the battle: a story closed after the battle opens nothing.
            story->SetOnCallback([self] {
                if (self) self->OpenOwnTroops();
            });
            auto& consts = ConstDict::Instance();
            story->ShowStoryDialog(consts.Get(kInvadeStory), consts.Get(kInvadeTips));
        },
        false, false);
}

void ClanFightBattleView::_OnFunction(int keyCode) {
    QXSceneViewer<Record>::_OnFunction(keyCode);
    auto& ctrl = ClanFightCtrl::Instance();
    const auto& r = QXThriftData();
    switch (keyCode) {
        case 101:
            // Only key 101 can lead to the story first; key 201 opens the troops directly even on
            // a barbarian point.
            if (GameCache::IsNotAttackBarbarian && r && IsBarbarianPoint(r->get_PointType())) {
                OpenInvadeStory();
                break;
            }
            OpenOwnTroops();
            break;
        case 201:
            OpenOwnTroops();
            break;
        case 102:
        case 202:
            ctrl.OnOpenClanOutTeamList(pointId);
            break;
        case 103:
        case 203:
            if (instanceId != 0)
                ctrl.OnDungeonRecall(instanceId);
            else
                Send(kRecall, pointId);
            break;
        case 204: {
            if (helpButtonCDTime >= 1) break;
            // The two special kinds ask through their own request, addressed by instance id; every
            // other point is addressed by pointId.
            if (r &&
                (IsBarbarianPoint(r->get_PointType()) || IsSecondSpecialPoint(r->get_PointType())))
                RequestFactory::SendQX8_ClanFightBarbariansRequest(
                    kBarbarianHelp, 0, r->get_InstanceId(), nullptr, 0, 0);
            else
                Send(kAskHelp, pointId);
            break;
        }
        default:
            break;
    }
}

void RegisterBattleView() {
    // Components and handlers are found by these strings, so renaming one here without the
    // templates that use it breaks the link without a compile error.
    engine::ComponentTypes::RegisterOnce<ClanFightBattleView>("ClanFightBattleView");
    engine::ComponentTypes::RegisterOnce<ClanFightBattleTroopItem>("ClanFightBattleTroopItem");
    QXTriggerDelegate::Register<ClanFightBattleTroopItem>("OnFunction",
                                                          &ClanFightBattleTroopItem::OnFunction);
    engine::ComponentTypes::RegisterOnce<ClanFightBattleLineView>("ClanFightBattleLineView");
    engine::ComponentTypes::RegisterOnce<ClanFightBattlePlayerCard>("ClanFightBattlePlayerCard");
    // The template starts the line presentation by name.
    widgets::EventDelegate::Register<ClanFightBattleView>("OnPreload",
                                                          &ClanFightBattleView::OnPreload);
    QXTriggerDelegate::Register<ClanFightBattleView>("ButtonAnim",
                                                     &ClanFightBattleView::ButtonAnim);
    RegisterBattleMap();
    RegisterEventSimpleView();
    // The cards' and the header's floating numbers.
    battle::presentation::hud::Register();
    QXTriggerDelegate::Register<ClanFightBattleView>("OnFunction",
                                                     &ClanFightBattleView::OnFunction);
}

}  // namespace qx::features::clanwar
