#pragma once

#include <cstdint>

#include "battle/presentation/field/QXFAIFsmRole.h"

namespace qx::battle::presentation::field {

// A general: reports ready, skill, opening-skill and move finishes, and does not look round
// while dead.
class QXFAIGeneral : public QXFAIFsmRole {
  public:
    using QXFAIRole::Hurt;
    using QXFAIRole::Move;
    void Hurt() override;
    void Death() override;
    void LookTarget() override;
    void UseSkill(int32_t skillID) override;
    void EnterReady() override;
    void Move() override;
    void Revive() override;
    void OnReadyFinish() override;

    void OnSkillFinish();
    void OnBlessingSkillFinish();
    void OnMoveFinish();
    void OnUI(bool b, bool useAni);
    void OnUpdateDander();
};

}  // namespace qx::battle::presentation::field
