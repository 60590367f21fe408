/*
 * Turns raw fields of the battle records into values a fight can use: thousandths into floats,
 * unset fields into defaults, and the skill's tags into the stage to play. The functions keep no
 * state and read only the record they are given. Where zero is a meaningful value, the isset flag
 * decides rather than the value.
 */
#include "battle/engine/tables/BattleRecordRules.h"

#include "battlerecords/QXFRoleAttribute.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"

namespace qx::battle {

namespace msg = com::tolvo::messages;

QXFMotionState StateOf(const msg::QXFRoleMotion& motion) {
    // An unset byte is 0, which is None.
    return MotionStateOf(motion.get_State());
}

float DefaultMoveSpeed(const msg::QXFRole& role, QXFMotionState state) {
    const auto& attribute = role.get_Attribute();
    if (!attribute) return 0.0f;
    const int32_t speed =
        state == QXFMotionState::Run ? attribute->get_RunSpeed() : attribute->get_WalkSpeed();
    // The record stores thousandths, so 1500 becomes 1.5.
    return static_cast<float>(speed) / 1000.0f;
}

int32_t SkillModelIdOf(const msg::QXFRole& role) {
    return role.__isset.skillModelId ? role.get_SkillModelId() : role.get_Id();
}

std::shared_ptr<msg::QXFSkillData> CurrentStage(const msg::QXFRTSkill& skill) {
    const auto& data = skill.get_Data();
    if (!data) return nullptr;
    return skill.get_NextTag() ? data->get_NextSkill() : data->get_Current();
}

// A missing first stage counts as not valid, so a skill that has only a second stage moves on too.
// Once NextTag is set the answer is false, which keeps the hand-over from happening twice.
bool MovesToNextStage(const msg::QXFRTSkill& skill) {
    const auto stage = CurrentStage(skill);
    const bool valid = stage && stage->get_IsValid();
    const auto& data = skill.get_Data();
    return !valid && !skill.get_NextTag() && data && data->get_NextSkill() != nullptr;
}

int32_t HitCountOf(const msg::QXFActionPiece& piece) {
    // Negative sums give one as well, so the result can serve as a divisor.
    return piece.get_HarmSum() > 1 ? piece.get_HarmSum() : 1;
}

std::optional<float> TimeScaleOf(const msg::QXFActionData& data) {
    if (!data.__isset.timeScale) return std::nullopt;
    return OrvStudioTimeScale::ScaleOfThousandths(data.get_TimeScale());
}

std::optional<float> AnimationSpeedOf(const msg::QXFMotion& motion) {
    std::optional<float> speed;
    if (motion.__isset.speed) speed = static_cast<float>(motion.get_Speed()) / 1000.0f;
    // Freeze is read last on purpose: speed 1500 alone gives 1.5, with freeze true 0, and with
    // freeze false 1 rather than 1.5.
    if (motion.__isset.freeze) speed = motion.get_Freeze() ? 0.0f : 1.0f;
    return speed;
}

QXFTargetType MotionTargetOf(const msg::QXFMotion& motion) {
    return motion.__isset.targetType ? TargetTypeOf(motion.get_TargetType())
                                     : QXFTargetType::Attacker;
}

std::vector<BufferTriggerStep> TriggerSteps(const msg::QXFBufferTrigger& trigger) {
    using Op = BufferTriggerStep::Op;
    using On = BufferTriggerStep::On;
    // The order is fixed here, not by the record: cancelAttackerBID 7 with activeTargetBID 9 gives
    // cancel 7 on the attacker, then activate 9 on the target. A field set to 0 still makes a
    // step.
    std::vector<BufferTriggerStep> steps;
    if (trigger.__isset.activeAttackerBID)
        steps.push_back({Op::Activate, On::Attacker, trigger.get_ActiveAttackerBID()});
    if (trigger.__isset.cancelAttackerBID)
        steps.push_back({Op::Cancel, On::Attacker, trigger.get_CancelAttackerBID()});
    if (trigger.__isset.activeTargetBID)
        steps.push_back({Op::Activate, On::Target, trigger.get_ActiveTargetBID()});
    if (trigger.__isset.cancelTargetBID)
        steps.push_back({Op::Cancel, On::Target, trigger.get_CancelTargetBID()});
    return steps;
}

}  // namespace qx::battle
