#pragma once
// Fights built in code for the replay's tests, benchmark and fuzz target, from the units of the
// tutorial's first fight (so every role, skill and buffer id is one the built tables know), and
// the harm the record itself says each played action does.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/AttackTarget.h"
#include "protocol/FightActionResponse.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/HarmTargetResponse.h"
#include "protocol/RpgFightResponse.h"

namespace qx::battle::presentation::replaytest {

namespace msg = ::com::tolvo::messages;
using Fight = std::shared_ptr<msg::RpgFightResponse>;
using ActionPtr = std::shared_ptr<msg::FightActionResponse>;
using UnitMap = ::qx::OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>;

// What a harm entry of the record says of its target: HP from the 64-bit field when present,
// else the 32-bit one.
struct RecordHarm {
    int32_t actionId = 0;
    int32_t target = 0;
    int64_t hp = 0;
    bool dead = false;
};

inline int64_t RecordHp(const msg::HarmTargetResponse& harm) {
    return harm.__isset.object_hp_long ? harm.get_Object_hp_long() : harm.get_Object_hp();
}

// Every harm entry of the actions, in the record's order.
inline std::vector<RecordHarm> HarmsOf(const msg::RpgFightResponse& fight,
                                       const std::vector<int32_t>& playedIds) {
    std::vector<RecordHarm> out;
    const auto& list = fight.get_FightActionList();
    if (!list) return out;
    for (int32_t id : playedIds)
        for (const auto& action : *list) {
            if (!action || action->get_Action_id() != id) continue;
            if (const auto& targets = action->get_AttackTargetList())
                for (const auto& target : *targets) {
                    if (!target || !target->get_HarmTargetList()) continue;
                    for (const auto& harm : *target->get_HarmTargetList())
                        if (harm)
                            out.push_back({id, harm->get_TargetObjectID(), RecordHp(*harm),
                                           harm->get_Dead()});
                }
            break;
        }
    return out;
}

inline std::shared_ptr<msg::HarmTargetResponse> HarmTo(int32_t target, int64_t damage, int64_t hp,
                                                       int64_t maxHp) {
    auto harm = std::make_shared<msg::HarmTargetResponse>(target);
    harm->set_DamageType(1);
    harm->set_DamageHp(static_cast<int32_t>(damage));
    harm->set_DamageHp_long(damage);
    harm->set_Object_hp(static_cast<int32_t>(hp));
    harm->set_Object_hp_long(hp);
    harm->set_MaxHp(static_cast<int32_t>(maxHp));
    harm->set_MaxHp_long(maxHp);
    harm->set_Dead(hp <= 0);
    return harm;
}

// A normal action (opType 1) of attacker on targets with their harm.
inline ActionPtr Strike(int32_t id, int32_t attacker, int32_t skill,
                        const std::vector<std::shared_ptr<msg::HarmTargetResponse>>& harms) {
    auto action = std::make_shared<msg::FightActionResponse>(1);
    action->set_Action_id(id);
    action->set_AttackerObjectID(attacker);
    action->set_SkillID(skill);
    action->set_Round(1);
    auto targets = std::make_shared<std::vector<std::shared_ptr<msg::AttackTarget>>>();
    for (const auto& harm : harms) {
        auto target = std::make_shared<msg::AttackTarget>(harm->get_TargetObjectID());
        target->set_HarmTargetList(
            std::make_shared<std::vector<std::shared_ptr<msg::HarmTargetResponse>>>(
                std::vector<std::shared_ptr<msg::HarmTargetResponse>>{harm}));
        targets->push_back(target);
    }
    action->set_AttackTargetList(targets);
    return action;
}

// A fight of `actions` normal actions between two sides of `perSide` units each (copies of the
// first fight's generals, instance ids 1100+ and 2100+), the sides taking turns; every unit holds
// out until the last action, which fells every defender left. Null without the first fight.
inline Fight LongFight(const Fight& first, int actions, int perSide) {
    if (!first || !first->get_AttackerFriend() || !first->get_TargetFriend()) return nullptr;
    auto fight = std::make_shared<msg::RpgFightResponse>(*first);
    std::vector<std::shared_ptr<msg::FightFriendDataResponse>> models[2];
    for (const auto& [key, unit] : *first->get_AttackerFriend())
        if (unit && unit->get_Soldier_image() != 0) models[0].push_back(unit);
    for (const auto& [key, unit] : *first->get_TargetFriend())
        if (unit && unit->get_Soldier_image() != 0) models[1].push_back(unit);
    if (models[0].empty() || models[1].empty()) return nullptr;
    const int64_t hp = 1'000'000;
    std::vector<int64_t> left[2];
    for (int side = 0; side < 2; ++side) {
        auto units = std::make_shared<UnitMap>();
        for (int i = 0; i < perSide; ++i) {
            auto unit = std::make_shared<msg::FightFriendDataResponse>(
                *models[side][i % models[side].size()]);
            unit->set_Role_instance_id((side == 0 ? 1100 : 2100) + i);
            unit->set_Hp(static_cast<int32_t>(hp));
            unit->set_Hp_long(hp);
            unit->set_MaxHp(static_cast<int32_t>(hp));
            unit->set_MaxHp_long(hp);
            (*units)[i] = unit;
            left[side].push_back(hp);
        }
        if (side == 0)
            fight->set_AttackerFriend(units);
        else
            fight->set_TargetFriend(units);
    }
    auto list = std::make_shared<std::vector<ActionPtr>>();
    for (int n = 0; n < actions; ++n) {
        const int side = n % 2;
        const int attacker = (n / 2) % perSide;
        const int32_t id = n + 1;
        const int32_t attackerId = (side == 0 ? 1100 : 2100) + attacker;
        const int foe = 1 - side;
        std::vector<std::shared_ptr<msg::HarmTargetResponse>> harms;
        if (n + 1 == actions) {
            for (int i = 0; i < perSide; ++i)
                if (left[1][i] > 0) harms.push_back(HarmTo(2100 + i, left[1][i], 0, hp));
            list->push_back(Strike(id, 1100, 1, harms));
            break;
        }
        const int target = (n / 2 + 1) % perSide;
        const int64_t damage = 1000 + 7 * n;
        left[foe][target] -= damage;
        harms.push_back(HarmTo((foe == 0 ? 1100 : 2100) + target, damage, left[foe][target], hp));
        list->push_back(Strike(id, attackerId, 1, harms));
    }
    fight->set_FightActionList(list);
    fight->set_RespType(5);
    return fight;
}

}  // namespace qx::battle::presentation::replaytest
