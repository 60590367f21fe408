/*
 * Fills the two name tables a battle state machine is resolved against: action types, and
 * operations that bind a class name plus an operation name to a member function. A CallMethod1
 * action carries only a method name and arguments, and QXCallMethodAction turns them into a call
 * by asking Operations::Find for a registered entry. Registration therefore has to run before such
 * an action resolves its method, because a name that is not found is logged and finishes the
 * action.
 */
#include "battle/presentation/fsm/MachineActions.h"

#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/field/QXFAIGeneral.h"
#include "battle/presentation/field/QXFAIPlayer.h"
#include "battle/presentation/fsm/QXCallMethodAction.h"
#include "battle/presentation/fsm/QXCameraActions.h"
#include "battle/presentation/fsm/QXMoveTowardsAction.h"
#include "fsm/ActionTypes.h"
#include "fsm/Operations.h"

namespace qx::battle {

// QXCallMethodAction goes under the name CallMethod1, while the other four actions use their class
// names. The effect actions are added separately by RegisterEffectActions.
void RegisterMachineActions() {
    ::fsm::ActionTypes::Register<QXCallMethodAction>("CallMethod1");
    ::fsm::ActionTypes::Register<QXMoveTowardsAction>("QXMoveTowards");
    ::fsm::ActionTypes::Register<presentation::machines::QXCameraShake>("QXCameraShake");
    ::fsm::ActionTypes::Register<presentation::machines::QXCameraSize>("QXCameraSize");
    ::fsm::ActionTypes::Register<presentation::machines::QXTimeScale>("QXTimeScale");

    // What a role's machine calls by name: its per-frame update and its state hooks.
    using Ops = ::fsm::Operations;
    const std::string role = "QXFAIRole";
    Ops::Register(role, "OnUpdate", &QXFAIRole::OnUpdate);
    Ops::Register(role, "UseSkill", &QXFAIRole::UseSkill);
    Ops::Register(role, "EnterReady", &QXFAIRole::EnterReady);
    Ops::Register(role, "LookTarget", &QXFAIRole::LookTarget);
    Ops::Register(role, "Death", &QXFAIRole::Death);
    Ops::Register(role, "Revive", &QXFAIRole::Revive);
    // The casts on Move and Hurt pick the overload that takes no arguments and returns nothing, so
    // a machine calls them with an empty parameter list.
    Ops::Register(role, "Move", static_cast<void (QXFAIRole::*)()>(&QXFAIRole::Move));
    Ops::Register(role, "Hurt", static_cast<void (QXFAIRole::*)()>(&QXFAIRole::Hurt));
    Ops::Register(role, "Win", &QXFAIRole::Win);
    Ops::Register(role, "Reborn", &QXFAIRole::Reborn);
    Ops::Register(role, "StopMove", &QXFAIRole::StopMove);
    Ops::Register(role, "PreSkillHarmData", &QXFAIRole::PreSkillHarmData);
    Ops::Register(role, "ProcessHarm", &QXFAIRole::ProcessHarm);
    Ops::Register(role, "ClearLinkRoles", &QXFAIRole::ClearLinkRoles);
    Ops::Register(role, "EnableAnimator", &QXFAIRole::EnableAnimator);
    Ops::Register(role, "EnableSmokeing", &QXFAIRole::EnableSmokeing);
    Ops::Register(role, "PlayAudio", &QXFAIRole::PlayAudio);
    // The role classes' finish hooks and what their machines ask of them.
    using presentation::field::QXFAIFsmRole;
    using presentation::field::QXFAIGeneral;
    using presentation::field::QXFAIPlayer;
    const std::string fsmRole = "QXFAIFsmRole";
    // Machines see the registered string, not the C++ name: OnUpdate runs TickFrame here, and Dead
    // below runs PlayDead. Changing a string breaks the machines that use it.
    Ops::Register(fsmRole, "OnUpdate", &QXFAIFsmRole::TickFrame);
    Ops::Register(fsmRole, "OnReadyFinish", &QXFAIFsmRole::OnReadyFinish);
    Ops::Register(fsmRole, "StopAndResetFsm", &QXFAIFsmRole::StopAndResetFsm);
    Ops::Register(fsmRole, "Dead", &QXFAIFsmRole::PlayDead);
    Ops::Register(fsmRole, "CurrentOpType", &QXFAIFsmRole::CurrentOpType);
    const std::string general = "QXFAIGeneral";
    Ops::Register(general, "OnSkillFinish", &QXFAIGeneral::OnSkillFinish);
    Ops::Register(general, "OnBlessingSkillFinish", &QXFAIGeneral::OnBlessingSkillFinish);
    Ops::Register(general, "OnMoveFinish", &QXFAIGeneral::OnMoveFinish);
    Ops::Register(general, "OnUpdateDander", &QXFAIGeneral::OnUpdateDander);
    Ops::Register(general, "OnUI", &QXFAIGeneral::OnUI);
    const std::string player = "QXFAIPlayer";
    Ops::Register(player, "FollowTeam", &QXFAIPlayer::FollowTeam);
    // OnSkillFinish and OnBlessingSkillFinish are registered for QXFAIGeneral too; the class
    // string keeps the entries apart.
    Ops::Register(player, "OnSkillFinish", &QXFAIPlayer::OnSkillFinish);
    Ops::Register(player, "OnBlessingSkillFinish", &QXFAIPlayer::OnBlessingSkillFinish);
    Ops::Register(player, "UpdateVisiable", &QXFAIPlayer::UpdateVisiable);
}

}  // namespace qx::battle
