#pragma once
// What the battle configuration records mean where a number or a flag needs reading: the rules
// the roles, skills and buffers apply to the table rows, kept beside the records.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/engine/tables/BattleKinds.h"
#include "battlerecords/QXFActionData.h"
#include "battlerecords/QXFActionPiece.h"
#include "battlerecords/QXFBufferTrigger.h"
#include "battlerecords/QXFMotion.h"
#include "battlerecords/QXFRTSkill.h"
#include "battlerecords/QXFRole.h"
#include "battlerecords/QXFRoleMotion.h"
#include "battlerecords/QXFSkill.h"
#include "battlerecords/QXFSkillData.h"

namespace qx::battle {

// Motion id that is no animation: the acting role fires its shot instead.
inline constexpr int32_t kShotMotionId = 2001;

// The motion state a role motion serves; unset reads as None.
QXFMotionState StateOf(const com::tolvo::messages::QXFRoleMotion& motion);

// The speed of a move given no positive speed, in scene units per second: runSpeed for Run,
// walkSpeed for every other state; an unset speed is 0, and so is a role without attributes.
float DefaultMoveSpeed(const com::tolvo::messages::QXFRole& role, QXFMotionState state);

// The model that runs across the field when the role casts a player skill: skillModelId when set
// (0 included), else the role's own id.
int32_t SkillModelIdOf(const com::tolvo::messages::QXFRole& role);

// The stage a skill in flight plays: the second once it has moved on, else the first.
std::shared_ptr<com::tolvo::messages::QXFSkillData> CurrentStage(
    const com::tolvo::messages::QXFRTSkill& skill);

// Whether an ending stage hands over to the second one: the stage applies no harm, the skill has
// not moved on yet and has a second stage.
bool MovesToNextStage(const com::tolvo::messages::QXFRTSkill& skill);

// Into how many hits a piece splits the harm of its target: 0, 1 and unset give one.
int32_t HitCountOf(const com::tolvo::messages::QXFActionPiece& piece);

// The game speed an action datum sets, when it sets one: thousandths, and below 1 the lowest.
std::optional<float> TimeScaleOf(const com::tolvo::messages::QXFActionData& data);

// The animation speed a motion command leaves: speed / 1000 when set, then freeze overrides it
// (0 when true, 1 when false); none when the command sets neither.
std::optional<float> AnimationSpeedOf(const com::tolvo::messages::QXFMotion& motion);

// The roles an action datum's motion command plays on: unset reads as the acting role.
QXFTargetType MotionTargetOf(const com::tolvo::messages::QXFMotion& motion);

// One step of a buffer trigger, in the order the acting role applies them.
struct BufferTriggerStep {
    enum class Op { Activate, Cancel };
    enum class On { Attacker, Target };
    Op op;
    On on;
    int32_t bufferId;
    bool operator==(const BufferTriggerStep&) const = default;
};

// The set fields of a trigger as steps: activate on the acting role, cancel on it, activate on
// its target, cancel on it.
std::vector<BufferTriggerStep> TriggerSteps(const com::tolvo::messages::QXFBufferTrigger& trigger);

}  // namespace qx::battle
