#include "battle/engine/skill/QXFSkillObject.h"

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/role/QXFAIRole.h"
#include "framework/XLogger.h"

namespace qx::battle {

void QXFSkillObject::Lanuch(engine::Ref<QXFAIRole> lanucher, RTSkill skill) {
    (void)lanucher;
    (void)skill;
    XLogger::Log("QXFSkillObject::Lanuch");
}

void QXFSkillObject::ClearByTime(float seconds) { (void)seconds; }

size_t QXFSkillObject::LiveCount() { return 0; }

void QXFSkillObject::GetTargetList(const engine::Ref<QXFAIRole>&, int8_t, int32_t,
                                   std::vector<engine::Ref<engine::Transform>>&,
                                   const HarmEntries*) {}

void QXFSkillObject::OnUpdate(float) {}
void QXFSkillObject::_OnEable() {}
void QXFSkillObject::_OnDisable() {}
void QXFSkillObject::_OnDestroy() {}

}  // namespace qx::battle
