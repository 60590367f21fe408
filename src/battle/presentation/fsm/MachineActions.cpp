#include "battle/presentation/fsm/MachineActions.h"

#include "battle/engine/role/QXFAIRole.h"
#include "battle/presentation/fsm/QXCallMethodAction.h"
#include "battle/presentation/fsm/QXCameraActions.h"
#include "battle/presentation/fsm/QXMoveTowardsAction.h"
#include "fsm/ActionTypes.h"
#include "fsm/Operations.h"

namespace qx::battle {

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
}

}  // namespace qx::battle
