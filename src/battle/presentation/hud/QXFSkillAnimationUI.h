#pragma once
// The skill banner the fight HUD plays when a general or unit uses a skill of type 1 or 2: the
// user's portrait and the skill's name, then the banner's sequence, then the caller's callback.
#include <memory>
#include <string>

#include "base/Callback.h"
#include "battle/engine/role/QXFAIRole.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/FightActionResponse.h"
#include "protocol/SkillData.h"

namespace qx::battle::presentation::hud {

namespace msg = ::com::tolvo::messages;

class QXFSkillAnimationUI : public QXRefBehaviour {
  public:
    static constexpr int kPortrait = 1, kName = 2, kSequence = 3, kUnitImage = 5,
                         kFirstCharacter = 10;
    static constexpr int32_t TANK_INDEX = 100000;

    void PlayAnim(engine::Ref<QXFAIRole> role, const msg::FightActionResponse& action,
                  Callback<void()> onFinish);
    void PlayAnim(engine::Ref<QXFAIRole> role, const msg::SkillData& skill,
                  Callback<void()> onFinish);

  private:
    void Play(const engine::Ref<QXFAIRole>& role, const std::string& skillName,
              Callback<void()> onFinish);
};

}  // namespace qx::battle::presentation::hud
