/*
 * Tracks whether a general is in the middle of a skill or a move. Starting one raises a flag, the
 * matching finish hook reports to the battle and lowers it, and Death uses the flags to close what
 * is still open.
 */
#include "battle/presentation/field/QXFAIGeneral.h"

#include "engine/GameObject.h"
#include "network/GameEventConst.h"

namespace qx::battle::presentation::field {

void QXFAIGeneral::Hurt() { QXFAIRole::Hurt(); }

void QXFAIGeneral::Death() {
    QXFAIRole::Death();
    // The controller must not wait for a dead role: what it was doing ends now.
    if (UseSkilling) OnSkillFinish();
    if (Moveing) OnMoveFinish();
}

void QXFAIGeneral::LookTarget() {
    if (Data()->IsDead()) return;
    QXFAIRole::LookTarget();
}

void QXFAIGeneral::UseSkill(int32_t skillID) {
    // Raised before the base call: if the skill ended inside that call, a flag set afterwards
    // would stay up and Death would report a second finish.
    UseSkilling = true;
    QXFAIRole::UseSkill(skillID);
}

void QXFAIGeneral::EnterReady() { QXFAIRole::EnterReady(); }

void QXFAIGeneral::Move() {
    Moveing = true;
    QXFAIRole::Move();
}

void QXFAIGeneral::Revive() {
    auto data = Data();
    // Has to come before LookTarget below, which returns at once for a dead role.
    data->SetIsDead(false);
    QXFAIRole::Revive();
    // A fallen role took "Untagged"; living again, it is found by its side's searches.
    RestoreTeamTag();
    OnUI(false, false);
    data->SetShotTarget(nullptr);
    LookTarget();
}

void QXFAIGeneral::OnReadyFinish() { Raise(GameEventConst::FINGHT_READY_FINISH, false); }

void QXFAIGeneral::OnSkillFinish() {
    Raise(GameEventConst::FINGHT_SKILL_FINISH, true);
    UseSkilling = false;
}

void QXFAIGeneral::OnBlessingSkillFinish() {
    Raise(GameEventConst::FINGHT_BLESSING_SKILL_FINISH, true);
    // Both skill hooks lower the same flag, since UseSkill raises it for either kind.
    UseSkilling = false;
}

void QXFAIGeneral::OnMoveFinish() {
    Raise(GameEventConst::FINGHT_MOVE_FINISH, true);
    Moveing = false;
}

void QXFAIGeneral::OnUI(bool b, bool useAni) { Data()->UpdateDeadState(b, useAni); }

void QXFAIGeneral::OnUpdateDander() {
    auto data = Data();
    // Without a current action the dander keeps its value.
    if (const auto& action = data->CurrentSkillRunTimeData)
        data->SetDander(action->get_AttackerDander());
}

}  // namespace qx::battle::presentation::field
