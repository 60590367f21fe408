// The battle feed of the controller: the roles and the queue of troop actions of the one battle
// the battle screen shows (a point of the map or a dungeon instance), taken out of response 353.
#include <algorithm>

#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/ResponseParseHelper.h"
#include "protocol/TroopsAction.h"
#include "requests/CityRequests.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
using E = GameEventConst;

void Send(int8_t kind, int32_t pointId) {
    RequestFactory::SendQX8_ClanFightRequest(kind, pointId, 0, nullptr, nullptr, 0, 0, 0, 0);
}

void Raise(int32_t event, std::vector<std::any> params) {
    GameEventManager::Instance().Dispatch(event,
                                          std::make_shared<InputEventParam>(std::move(params)));
}
}  // namespace

// Zero stands for "no battle of this kind", so a caller's 0 never matches an unset id. In dungeon
// 7, where battlePointId is 0, (0, 7) is true and (0, 0) is false.
bool ClanFightCtrl::IsBattleOpen(int32_t pointId, int32_t instanceId) const {
    return (battlePointId != 0 && battlePointId == pointId) ||
           (battleInstanceId != 0 && battleInstanceId == instanceId);
}

// Roles and actions are emptied together: an action left behind with no role bound would find none
// in the emptied map, and TryGetAction would start the battle over.
void ClanFightCtrl::clearBattle() {
    battleRoles.clear();
    actions.clear();
    addRoles.clear();
}

void ClanFightCtrl::OnEnterBattle(int32_t pointId, int32_t pointClanId) {
    battlePointId = pointId;
    battlePointClanId = pointClanId;
    clearBattle();
    Send(EnterBattle, pointId);
}

void ClanFightCtrl::cancelDungeonRegister() {
    if (dungeonRegister_) dungeonRegister_->Dispose();
    dungeonRegister_ = nullptr;
}

void ClanFightCtrl::OnExitPoint(int32_t pointId, int32_t dungeonInstanceId) {
    // Both ids are zeroed first, so IsBattleOpen already answers false while the exit callback
    // runs.
    battlePointId = 0;
    battleInstanceId = 0;
    clearBattle();
    // A dungeon left within its first second must not take 353 afterwards.
    cancelDungeonRegister();
    if (pointId != 0) Send(ExitBattle, pointId);
    if (onExitDungeon) {
        // Called from a local, so the callable stays alive while it runs even if the callback
        // assigns the member again.
        auto exit = std::move(onExitDungeon);
        exit(dungeonInstanceId);
    }
    onJoinDungeon = nullptr;
    onRecallDungeon = nullptr;
    onExitDungeon = nullptr;
}

// Unlike OnExitPoint, this keeps both battle ids and the dungeon callbacks: the same battle stays
// open and only its roles and actions are emptied.
void ClanFightCtrl::ResetPointBattle(int32_t pointId, int32_t) {
    clearBattle();
    if (pointId != 0) Send(ExitBattle, pointId);
    Send(EnterBattle, pointId);
}

void ClanFightCtrl::OnEnterDungeon(const PointPtr& point, JoinAction onJoin,
                                   InstanceAction onRecall, InstanceAction onExit) {
    if (!point) return;
    _response1 = point;
    battlePointId = 0;
    battleInstanceId = point->get_InstanceId();
    onJoinDungeon = std::move(onJoin);
    onRecallDungeon = std::move(onRecall);
    onExitDungeon = std::move(onExit);
    cancelDungeonRegister();
    // The delayed call holds a bare this, so the weak token tells it whether the controller still
    // exists. The expired() test must stay first in the condition, because entered_ is already a
    // read through this.
    std::weak_ptr<int> alive = token_;
    dungeonRegister_ =
        QXTickHelper::Waitfor(QXTickHelper::Action([this, alive] {
                                  if (alive.expired() || entered_) return;
                                  ResponseParseHelper::Instance().Regist(kMapResponse, this);
                                  entered_ = true;
                              }),
                              kDungeonRegisterDelay);
    UpdatePointResponse(point);
    SceneMgr::Instance().LoadAsync<ClanFightBattleView>(
        BattleScene, [point](engine::Ref<ClanFightBattleView> view) {
            if (view) view->SetDungeonData(point);
        });
}

void ClanFightCtrl::OnOpenDungeonSelfTeamList(int32_t instanceId) {
    // The picked troops join the instance through the dungeon's own join, while it is stored.
    OnOpenSelfTeamList(0, [instanceId](std::shared_ptr<std::vector<int32_t>> ids) {
        ClanFightCtrl::Instance().OnDungeonJoin(instanceId, std::move(ids));
    });
}

void ClanFightCtrl::OnDungeonJoin(int32_t instanceId, std::shared_ptr<std::vector<int32_t>> ids) {
    // OnExitPoint empties the callback, so troops picked after the dungeon was left are dropped
    // here.
    if (onJoinDungeon) onJoinDungeon(instanceId, std::move(ids));
}

void ClanFightCtrl::OnDungeonRecall(int32_t instanceId) {
    if (onRecallDungeon) onRecallDungeon(instanceId);
}

// ---- roles

void ClanFightCtrl::AddBattleRole(const RolePtr& role) {
    // A second role with the same instance id replaces the first. An action already bound to the
    // earlier object keeps it, since TryGetAction looks a role up only when none is set.
    if (role) battleRoles.insert_or_assign(role->instanceId, role);
}

RolePtr ClanFightCtrl::GetBattleRole(int32_t instanceId) const {
    auto it = battleRoles.find(instanceId);
    return it == battleRoles.end() ? nullptr : it->second;
}

// Scans the roles because line and index live in the role itself, so there is no second table to
// keep in step when a troop moves. Gives the troop's data, or null for a free site.
TroopPtr ClanFightCtrl::RoleAt(bool isAttacker, uint8_t lineId, int32_t index) const {
    for (const auto& [id, role] : battleRoles)
        if (role && role->isAttacker == isAttacker && role->lineId == lineId &&
            role->index == index)
            return role->data;
    return nullptr;
}

int32_t ClanFightCtrl::SideCount(bool attackers) const {
    return static_cast<int32_t>(std::count_if(
        battleRoles.begin(), battleRoles.end(),
        [&](const auto& e) { return e.second && e.second->isAttacker == attackers; }));
}

void ClanFightCtrl::RemoveBattleRole(const RolePtr& role) {
    if (role) battleRoles.erase(role->instanceId);
}

// Hands the newcomers over and empties the list in one step, so each is collected once. They stay
// in battleRoles.
std::vector<RolePtr> ClanFightCtrl::TryGetAddRoles() { return std::exchange(addRoles, {}); }

void ClanFightCtrl::rolesOfPoint(const PointPtr& point) {
    if (!point) return;
    // The side comes from which of the two maps holds the troop. Missing maps, missing lists and
    // troops that yield no role are skipped.
    const auto take = [this](const auto& map, bool attacker) {
        if (!map) return;
        for (const auto& [line, list] : *map) {
            if (!list) continue;
            for (const auto& troop : *list) {
                auto role = battle::ClanFightBattleRole::FromTroops(troop);
                if (!role) continue;
                role->isAttacker = attacker;
                AddBattleRole(role);
            }
        }
    };
    if (point->__isset.attackTroopsMap) take(point->get_AttackTroopsMap(), true);
    if (point->__isset.defendTroopsMap) take(point->get_DefendTroopsMap(), false);
}

// Needs a record that carries a troop list, as it is dereferenced directly. One usable role is
// enough for the fight event, whose listeners can fetch the newcomers with TryGetAddRoles; the
// plain list event is raised only when no troop yields a role. The side is not set here, unlike in
// rolesOfPoint.
void ClanFightCtrl::joinRoles(const MapRecord& r) {
    bool made = false;
    for (const auto& troop : *r.get_UpdateTroopsList()) {
        auto role = battle::ClanFightBattleRole::FromTroops(troop);
        if (!role) continue;
        AddBattleRole(role);
        addRoles.push_back(role);
        made = true;
    }
    if (made)
        Raise(E::ClanFight_Update_FightTroop, {battlePointId, battleInstanceId});
    else
        Raise(E::ClanFight_Update_TroopList, {r.get_UpdateTroopsList()});
}

// ---- actions

void ClanFightCtrl::queueActions(const MapRecord& r) {
    for (const auto& source : *r.get_TroopsActionList()) {
        if (!source) continue;
        // The role may still be unknown at this point; the action is queued all the same and
        // TryGetAction looks again once it reaches the head.
        auto action =
            battle::ClanFightAction::FromAction(source, GetBattleRole(source->get_InstanceId()));
        // upper_bound places an action behind those of equal rank, so ties play in order of
        // arrival. The search relies on the queue being sorted already, which taking from the
        // front preserves.
        if (!action) continue;
        // Sorted insert: the queue stays in playing order without a sort per batch.
        auto at = std::upper_bound(actions.begin(), actions.end(), action,
                                   [](const ActionPtr& a, const ActionPtr& b) {
                                       return battle::ClanFightAction::PlaysBefore(*a, *b);
                                   });
        actions.insert(at, action);
    }
    Raise(E::ClanFight_Update_Fight, {battlePointId, battleInstanceId});
}

// Looks at the head only, so a head that has to wait holds back everything behind it and the
// playing order is kept. Null means either an empty queue or "not yet"; the caller asks again
// later.
ActionPtr ClanFightCtrl::TryGetAction() {
    if (actions.empty()) return nullptr;
    const auto& head = actions.front();
    if (!head->role) head->role = GetBattleRole(head->instanceId);
    if (!head->role) {
        XLogger::LogWarning("A clan-war action of a troop without a role: the battle starts over");
        // Without a screen the action is dropped, so the next call goes on with the one behind it.
        // head refers into the queue, so it must not be used after either branch.
        if (BattleView)
            BattleView->ResetBattle();
        else
            actions.pop_front();
        return nullptr;
    }
    if (head->role->isBusy()) return nullptr;
    if (head->type == battle::ClanFightActionType::Move && head->updateLineId != 0 && BattleView) {
        auto occupant = BattleView->GetRoleInFightLine(head->role->isAttacker, head->updateLineId,
                                                       head->updateIndex);
        if (occupant) {
            auto role = GetBattleRole(occupant->get_InstanceId());
            if (role && role->isBusy()) return nullptr;
        }
    }
    // Copied before the pop, which destroys the element head refers to.
    auto out = head;
    actions.pop_front();
    return out;
}

// ---- troop lists of the battle screen

bool ClanFightCtrl::IsEqual(const TroopPtr& a, const TroopPtr& b) {
    // User id and troops id together identify a troop, so separate objects for the same troop
    // match. Two nulls do not count as equal.
    return a && b && a->get_User_id() == b->get_User_id() && a->get_TroopsId() == b->get_TroopsId();
}

bool ClanFightCtrl::Remove(std::vector<TroopPtr>& list, const TroopPtr& troop) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (IsEqual(*it, troop)) {
            // A reverse iterator's base() lies one past its element, hence the extra step. In A,
            // B, A, removing A erases index 2 and leaves the first A.
            list.erase(std::next(it).base());
            return true;
        }
    return false;
}

int32_t ClanFightCtrl::GetTroopListNotNpcSize(const std::vector<TroopPtr>& list) {
    return static_cast<int32_t>(std::count_if(
        list.begin(), list.end(), [](const auto& t) { return t && t->get_ObjectType() != 2; }));
}

// Object types 0 and 3 come first, then the earlier AddTime: type 3 at time 90 precedes type 1 at
// time 10. A null ranks in the second group with time 0. The result is -1, 0 or 1, so a sort
// predicate has to test it for below 0.
int32_t ClanFightCtrl::CompareTroopList(const TroopPtr& a, const TroopPtr& b) {
    const auto first = [](const TroopPtr& t) {
        return t && (t->get_ObjectType() == 0 || t->get_ObjectType() == 3);
    };
    if (first(a) != first(b)) return first(a) ? -1 : 1;
    const int32_t x = a ? a->get_AddTime() : 0, y = b ? b->get_AddTime() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace qx::features::clanwar
