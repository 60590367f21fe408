/*
 * Builds the records for replaying a clan fight and puts the waiting actions into playing order.
 * FromTroops and FromAction copy the fields of protocol records and keep a pointer to their
 * source, and SortPending orders the actions through PlaysBefore. A role's busy state is a flag
 * with a time stamp; the limit takes effect only when CheckTime is called, as isBusy just reads
 * the flag.
 */
#include "battle/engine/tables/ClanFightRecords.h"

#include <algorithm>

#include "engine/Time.h"
#include "framework/CollectionPools.h"

namespace qx::battle {

namespace msg = com::tolvo::messages;

std::string ClanFightActionTypeName(ClanFightActionType type) {
    switch (type) {
        case ClanFightActionType::None:
            return "None";
        case ClanFightActionType::Add:
            return "Add";
        case ClanFightActionType::Move:
            return "Move";
        case ClanFightActionType::Fight:
            return "Fight";
        case ClanFightActionType::Dispear:
            return "Dispear";
        case ClanFightActionType::Callback:
            return "Callback";
        case ClanFightActionType::Dead:
            return "Dead";
    }
    // Reached by numbers that match no enumerator, which FromAction lets through because it casts
    // without checking: 5 gives "5".
    return std::to_string(static_cast<int32_t>(type));
}

std::shared_ptr<ClanFightBattleRole> ClanFightBattleRole::FromTroops(
    const std::shared_ptr<msg::ClanFightTroopsResponse>& troops) {
    if (!troops) return nullptr;
    auto role = std::make_shared<ClanFightBattleRole>();
    role->instanceId = troops->get_InstanceId();
    role->data = troops;
    role->isAttacker = troops->get_Attank();
    // Kept as an unsigned byte, so a stored -1 reads as 255.
    role->lineId = static_cast<uint8_t>(troops->get_Fight_list());
    role->index = troops->get_Fight_index();
    // The strengths are copies, so changing hp during the replay leaves the troop record in data
    // as it was.
    role->hp = troops->get_Forces();
    role->maxHp = troops->get_Max_forces();
    return role;
}

void ClanFightBattleRole::set_isBusy(bool busy) {
    mBusy = busy;
    // Setting a role busy while it is busy already stamps it anew and so restarts the limit.
    if (busy) busyTime = ::engine::Time::realtimeSinceStartupAsDouble();
}

void ClanFightBattleRole::CheckTime() {
    if (!mBusy) return;
    // A role stamped at 100.0 is still busy at 109.9 and is freed at 110.0.
    if (::engine::Time::realtimeSinceStartupAsDouble() - busyTime >= kBusyLimitSeconds)
        mBusy = false;
}

std::shared_ptr<ClanFightAction> ClanFightAction::FromAction(
    const std::shared_ptr<msg::TroopsAction>& source, std::shared_ptr<ClanFightBattleRole> role) {
    if (!source) return nullptr;
    auto action = std::make_shared<ClanFightAction>();
    action->actionId = source->get_Action_id();
    action->instanceId = source->get_InstanceId();
    action->type = static_cast<ClanFightActionType>(static_cast<int32_t>(source->get_ActionType()));
    // A null role does not stop the action from being built; code that reads role has to check it,
    // as ToString does.
    action->role = std::move(role);
    action->source = source;
    action->updateLineId = static_cast<uint8_t>(source->get_Fight_list());
    action->updateIndex = source->get_Fight_index();
    action->updateHp = source->get_Forces();
    action->updateContribute = source->get_Contribute();
    action->updateKillNum = source->get_KillNum();
    return action;
}

bool ClanFightAction::PlaysBefore(const ClanFightAction& a, const ClanFightAction& b) {
    const bool aFirst = a.type == ClanFightActionType::Callback;
    const bool bFirst = b.type == ClanFightActionType::Callback;
    // With Move 3, Fight 5 and Callback 9 the order is 9, 3, 5. Two Callback actions fall through
    // to the comparison by id.
    if (aFirst != bFirst) return aFirst;
    return a.actionId < b.actionId;
}

void ClanFightAction::SortPending(std::vector<std::shared_ptr<ClanFightAction>>& pending) {
    // Null entries go last; they play nothing.
    std::stable_sort(
        pending.begin(), pending.end(),
        [](const std::shared_ptr<ClanFightAction>& a, const std::shared_ptr<ClanFightAction>& b) {
            // Two null entries must compare as equal, with neither before the other, because
            // std::stable_sort needs a strict weak ordering.
            if (!a || !b) return a != nullptr && b == nullptr;
            return PlaysBefore(*a, *b);
        });
}

std::string ClanFightAction::ToString() const {
    std::string text;
    QXPoolAnything::DoStringBuilder([&](std::string& builder) {
        auto part = [&builder](const char* label, const std::string& value) {
            builder += label;
            builder += value;
            builder += "]";
        };
        const std::string noRole;
        part("Type=[", ClanFightActionTypeName(type));
        part("\nID=[", std::to_string(actionId));
        part("\nAction=[", source ? source->ToString() : std::string());
        part("\nData=[", role && role->data ? role->data->ToString() : noRole);
        part("\nHp=[", std::to_string(updateHp) + "/" + (role ? std::to_string(role->maxHp) : ""));
        part("\nPosition[",
             role ? std::to_string(role->lineId) + "/" + std::to_string(role->index) : "/");
        part("\nUpdateTo[", std::to_string(updateLineId) + "/" + std::to_string(updateIndex));
        text = builder;
    });
    return text;
}

}  // namespace qx::battle
