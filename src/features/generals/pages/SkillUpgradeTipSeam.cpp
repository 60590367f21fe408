/*
 * Passes a skill and its upgrade action to the tip on the same game object, doing nothing when no
 * tip is there.
 */
#include "features/generals/pages/SkillUpgradeTipSeam.h"

#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralAbilityPage.h"

namespace qx::features::generals {

void SkillUpgradeTipSeam::SetUpgradeSkill(const std::shared_ptr<SkillRecord>& skill,
                                          std::function<void()> upgrade) {
    auto tip = gameObject().GetComponent<QX8GeneralUpgradeSkillTip>();
    if (!tip) return;
    // Stored ahead of the skill, so the action is in place when the tip takes it.
    tip->mUpgradeAction = std::move(upgrade);
    tip->SetGeneralSkillResponse(skill);
}

void RegisterSkillUpgradeTipSeam() {
    engine::ComponentTypes::RegisterOnce<SkillUpgradeTipSeam>("SkillUpgradeTipSeam");
}

}  // namespace qx::features::generals
