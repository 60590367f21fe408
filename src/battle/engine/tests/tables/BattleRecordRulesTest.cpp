// The readings of the battle records' numbers and flags, case by case.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "battle/engine/tables/BattleRecordRules.h"
#include "battlerecords/QXFRoleAttribute.h"

namespace qx::battle {
namespace {

namespace msg = com::tolvo::messages;

// An empty valid leaves IsValid unset instead of storing false, so a test can tell a missing flag
// from a false one.
std::shared_ptr<msg::QXFSkillData> Stage(int32_t templateId, std::optional<bool> valid) {
    auto stage = std::make_shared<msg::QXFSkillData>(templateId, 1, 30001, 2, 30001);
    if (valid) stage->set_IsValid(*valid);
    return stage;
}

// An unset state reads as None. The record keeps the state in a signed byte, where 200 is held as
// -56; reading it unsigned gives 256 - 56 = 200 again, while plain sign extension would give a
// negative state.
TEST(BattleRecordRulesTest, MotionStatesReadTheStoredByteUnsigned) {
    msg::QXFRoleMotion motion(110);
    EXPECT_EQ(StateOf(motion), QXFMotionState::None);
    motion.set_State(StoredMotionState(QXFMotionState::Other));
    EXPECT_EQ(StateOf(motion), QXFMotionState::Other);
    motion.set_State(StoredMotionState(QXFMotionState::RunFaster));
    EXPECT_EQ(StateOf(motion), QXFMotionState::RunFaster);
    // A byte above 127 is not a negative state.
    EXPECT_EQ(static_cast<int32_t>(MotionStateOf(static_cast<int8_t>(200))), 200);
}

TEST(BattleRecordRulesTest, MovesWithoutASpeedTakeTheRoleAttributeForTheirState) {
    auto runOnly = std::make_shared<msg::QXFRoleAttribute>();
    runOnly->set_RunSpeed(6000);
    auto both = std::make_shared<msg::QXFRoleAttribute>();
    both->set_RunSpeed(9000);
    both->set_WalkSpeed(2500);
    struct Case {
        std::shared_ptr<msg::QXFRoleAttribute> attribute;
        QXFMotionState state;
        float speed;
    };
    // Stored speeds are thousandths: 6000 becomes 6.0 and 2500 becomes 2.5. Run takes RunSpeed,
    // while Walk and RunFaster both take WalkSpeed. A role that lacks the speed asked for, or has
    // no attributes, moves at 0 and does not borrow the other speed.
    const std::vector<Case> cases = {
        {runOnly, QXFMotionState::Run, 6.0f}, {runOnly, QXFMotionState::Walk, 0.0f},
        {both, QXFMotionState::Walk, 2.5f},   {both, QXFMotionState::RunFaster, 2.5f},
        {both, QXFMotionState::Run, 9.0f},    {nullptr, QXFMotionState::Run, 0.0f},
    };
    for (const auto& c : cases) {
        msg::QXFRole role(1);
        if (c.attribute) role.set_Attribute(c.attribute);
        EXPECT_FLOAT_EQ(DefaultMoveSpeed(role, c.state), c.speed)
            << static_cast<int>(c.state) << (c.attribute ? "" : " without attributes");
    }
}

// Whether the field is set decides, not its value: unset falls back to the role's own id 310001,
// but a stored 0 is returned as 0. A test for zero in place of the set flag would break the second
// case.
TEST(BattleRecordRulesTest, ThePlayerSkillModelIsTheSetOneEvenWhenZero) {
    msg::QXFRole role(310001);
    EXPECT_EQ(SkillModelIdOf(role), 310001);
    role.set_SkillModelId(0);
    EXPECT_EQ(SkillModelIdOf(role), 0);
    role.set_SkillModelId(320003);
    EXPECT_EQ(SkillModelIdOf(role), 320003);
}

TEST(BattleRecordRulesTest, ASkillMovesToItsSecondStageOnlyFromAStageWithoutHarm) {
    struct Case {
        std::optional<bool> firstValid;
        bool hasSecond;
        bool nextTag;
        bool moves;
        int32_t stageTemplate;  // the stage played now; 0 for none
    };
    // A move needs three things together: a first stage whose IsValid is false or unset, a second
    // stage to go to, and a NextTag that is still false. Rows three to five each take away one of
    // them.
    const std::vector<Case> cases = {
        {false, true, false, true, 1}, {std::nullopt, true, false, true, 1},
        {true, true, false, false, 1}, {false, false, false, false, 1},
        {false, true, true, false, 2},
    };
    for (const auto& c : cases) {
        auto skill = std::make_shared<msg::QXFSkill>(Stage(1, c.firstValid));
        if (c.hasSecond) skill->set_NextSkill(Stage(2, true));
        msg::QXFRTSkill runtime(skill);
        // NextTag also selects the current stage. With the tag true the second stage, template 2,
        // is the one playing, and there is nothing further to move to.
        runtime.set_NextTag(c.nextTag);
        EXPECT_EQ(MovesToNextStage(runtime), c.moves);
        ASSERT_TRUE(CurrentStage(runtime));
        EXPECT_EQ(CurrentStage(runtime)->get_ParticleTemplateId(), c.stageTemplate);
    }
    // A runtime skill without data has no stage, so callers get null and must check for it.
    EXPECT_EQ(CurrentStage(msg::QXFRTSkill()), nullptr);
}

TEST(BattleRecordRulesTest, PiecesSplitIntoAtLeastOneHitAndSpeedsHaveAFloor) {
    // An unset, zero or negative HarmSum counts as one hit, so a caller can divide harm by the
    // result; 3 gives three hits.
    for (auto [harmSum, set, hits] : std::vector<std::tuple<int32_t, bool, int32_t>>{
             {0, false, 1}, {0, true, 1}, {1, true, 1}, {3, true, 3}, {-2, true, 1}}) {
        msg::QXFActionPiece piece;
        if (set) piece.set_HarmSum(harmSum);
        EXPECT_EQ(HitCountOf(piece), hits) << harmSum;
    }
    msg::QXFActionData data(0);
    EXPECT_EQ(TimeScaleOf(data), std::nullopt);
    // The stored value is divided by 1000, so 500 gives 0.5. The floor of 0.01 replaces only
    // values of zero or less: a stored 1 stays 0.001, which is smaller than the floor, so a plain
    // maximum of the two would fail here.
    for (auto [stored, scale] : std::vector<std::pair<int32_t, float>>{
             {500, 0.5f}, {1000, 1.0f}, {0, 0.01f}, {-40, 0.01f}, {1, 0.001f}}) {
        data.set_TimeScale(stored);
        ASSERT_TRUE(TimeScaleOf(data)) << stored;
        EXPECT_FLOAT_EQ(*TimeScaleOf(data), scale) << stored;
    }
}

TEST(BattleRecordRulesTest, FreezeOverridesTheSpeedOfAMotionCommand) {
    struct Case {
        std::optional<int32_t> speed;
        std::optional<bool> freeze;
        std::optional<float> animation;
    };
    // Freeze wins whenever it is set: true gives 0.0, and false gives 1.0 even beside a speed of
    // 500. Only with Freeze unset does the speed count, as 500 / 1000 = 0.5. With neither set
    // there is no value, which is different from a speed of 1.0.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt},
        {500, std::nullopt, 0.5f},
        {500, false, 1.0f},
        {500, true, 0.0f},
        {std::nullopt, true, 0.0f},
    };
    for (const auto& c : cases) {
        msg::QXFMotion motion;
        if (c.speed) motion.set_Speed(*c.speed);
        if (c.freeze) motion.set_Freeze(*c.freeze);
        EXPECT_EQ(AnimationSpeedOf(motion), c.animation);
    }
    msg::QXFMotion motion;
    // An unset target type means the attacker. A stored number outside the known types is passed
    // on as it is and not replaced by that default, so callers have to ask IsKnownTargetType.
    EXPECT_EQ(MotionTargetOf(motion), QXFTargetType::Attacker);
    motion.set_TargetType(12);
    EXPECT_EQ(MotionTargetOf(motion), QXFTargetType::TeamTarget);
    motion.set_TargetType(7);
    EXPECT_FALSE(IsKnownTargetType(MotionTargetOf(motion)));
}

TEST(BattleRecordRulesTest, ATriggerStartsAndCancelsOnTheAttackerBeforeTheTarget) {
    using Op = BufferTriggerStep::Op;
    using On = BufferTriggerStep::On;
    msg::QXFBufferTrigger all;
    // The fields are set from last to first, so the expected order can come only from TriggerSteps
    // itself and not from the order of the setters.
    all.set_CancelTargetBID(4);
    all.set_ActiveTargetBID(3);
    all.set_CancelAttackerBID(2);
    all.set_ActiveAttackerBID(1);
    EXPECT_EQ(TriggerSteps(all), (std::vector<BufferTriggerStep>{{Op::Activate, On::Attacker, 1},
                                                                 {Op::Cancel, On::Attacker, 2},
                                                                 {Op::Activate, On::Target, 3},
                                                                 {Op::Cancel, On::Target, 4}}));
    msg::QXFBufferTrigger one;
    one.set_CancelTargetBID(0);  // set, so buffer 0 is cancelled
    EXPECT_EQ(TriggerSteps(one), (std::vector<BufferTriggerStep>{{Op::Cancel, On::Target, 0}}));
    EXPECT_TRUE(TriggerSteps(msg::QXFBufferTrigger()).empty());
}

}  // namespace
}  // namespace qx::battle
