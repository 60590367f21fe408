/*
 * Copies a role's current battle data into the actions of a state machine's state. BindState looks
 * up each action's class in ActionDict and calls the binder found there, which casts the action
 * and sets its inputs. Binding has to be repeated before a state runs again if the data has
 * changed, since most inputs are plain copies.
 */
#include "battle/presentation/fsm/FsmActionHelper.h"

#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/fsm/QXMoveTowardsAction.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "fsm/StockActions.h"

namespace qx::battle {

namespace {
::fsm::SceneRef TargetObject(const QXFAIData& data) {
    // No target gives an empty reference, which the look-at binders still set, so a target from an
    // earlier binding does not linger.
    engine::Ref<QXFAIRole> target = data.ShotTarget();
    return target ? ::fsm::SceneRef(&target->gameObject()) : ::fsm::SceneRef();
}
}  // namespace

// The binders cast without a check, so a key must be the class its binder casts to or one derived
// from it. QXMoveTowardsAction shares a binder with its stock counterpart on that condition.
const std::unordered_map<std::type_index, FsmActionHelper::Binder>& FsmActionHelper::ActionDict() {
    // Only acting entries are listed: an entry that binds nothing behaves as a missing one.
    static const std::unordered_map<std::type_index, Binder> dict{
        {typeid(::fsm::IntSwitchAction), &BindProcessIntSwitch},
        {typeid(::fsm::RotationLerpAction), &BindProcessRotationLerp},
        {typeid(::fsm::LookAtAction), &BindProcessLookAt},
        {typeid(::fsm::MoveTowardsAction), &BindProcessMoveTowards},
        {typeid(QXMoveTowardsAction), &BindProcessMoveTowards},
        {typeid(::fsm::SmoothLookAtAction), &BindProcessSmoothLookAt},
        {typeid(::fsm::SmoothLookAtDirectionAction), &BindProcessSmoothLookAtDirection},
    };
    return dict;
}

void FsmActionHelper::BindProcessIntSwitch(::fsm::Action& fsa, QXFAIData& data) {
    static_cast<::fsm::IntSwitchAction&>(fsa).value.SetConstant(data.UseSkillId);
}

// Turns the role to the same rotation as its target, not to face it. Without a target both ends
// are equal and the lerp stands still.
void FsmActionHelper::BindProcessRotationLerp(::fsm::Action& fsa, QXFAIData& data) {
    auto& a = static_cast<::fsm::RotationLerpAction&>(fsa);
    engine::Quaternion own = data.transform().rotation();
    engine::Ref<QXFAIRole> target = data.ShotTarget();
    a.from.SetConstant(own);
    // Without a target (a reviving general looking round) the role keeps its facing.
    a.to.SetConstant(target ? target->transform().rotation() : own);
}

void FsmActionHelper::BindProcessLookAt(::fsm::Action& fsa, QXFAIData& data) {
    static_cast<::fsm::LookAtAction&>(fsa).aim.target.SetConstant(TargetObject(data));
}

void FsmActionHelper::BindProcessMoveTowards(::fsm::Action& fsa, QXFAIData& data) {
    auto& a = static_cast<::fsm::MoveTowardsAction&>(fsa);
    // Without a destination cell the role stays where it is rather than walking to an old cell.
    a.targetPosition.SetConstant(data.moveToPosition ? data.moveToPosition->position()
                                                     : data.transform().position());
}

void FsmActionHelper::BindProcessSmoothLookAt(::fsm::Action& fsa, QXFAIData& data) {
    static_cast<::fsm::SmoothLookAtAction&>(fsa).aim.target.SetConstant(TargetObject(data));
}

void FsmActionHelper::BindProcessSmoothLookAtDirection(::fsm::Action& fsa, QXFAIData& data) {
    static_cast<::fsm::SmoothLookAtDirectionAction&>(fsa).direction.SetConstant(data.MoveDir);
}

// The state is const, yet the actions it points to are changed: the bound values stay in the
// machine until the next binding.
int FsmActionHelper::BindState(const ::fsm::State& state, QXFAIData& data) {
    int bound = 0;
    const auto& dict = ActionDict();
    for (const auto& action : state.actions()) {
        ::fsm::Action& a = *action;
        // typeid on the dereferenced action yields its runtime class, which is what the table is
        // keyed by.
        auto it = dict.find(typeid(a));
        if (it == dict.end()) continue;
        it->second(a, data);
        ++bound;
    }
    return bound;
}

bool FsmActionHelper::BindState(const ::fsm::Machine& machine, std::string_view stateName,
                                QXFAIData& data) {
    const ::fsm::State* state = machine.FindState(stateName);
    if (!state || state->actionCount() == 0) return false;
    // The count is dropped, so true means the state has actions, not that one was bound: a state
    // with three actions and no table entry still gives true.
    BindState(*state, data);
    return true;
}

}  // namespace qx::battle
