#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "../effect/EffectTestSupport.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/skill/QXFSkillObject.h"
#include "battle/engine/tables/BattleKinds.h"
#include "battle/engine/tables/QXFActionMgr.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::effecttest {
namespace {

using engine::Vector3;

constexpr int8_t kAttacker = static_cast<int8_t>(QXFTargetType::Attacker);
constexpr int8_t kTarget = static_cast<int8_t>(QXFTargetType::Target);
constexpr int8_t kFixed = static_cast<int8_t>(QXFTargetType::FixedPosition);
constexpr int8_t kTeamTarget = static_cast<int8_t>(QXFTargetType::TeamTarget);

// A caster at the origin with its target 10 units ahead, fight cells 0..4 at (0, 0, 2g + 2) and
// cell 9 at (0, 0, 10), and a count of the harm landings the caster hands out.
class SkillObjectTest : public EffectTest {
  protected:
    Ref<GameObject> scene;
    Ref<QXFAIRole> caster, target;
    int landings = 0;

    void SetUp() override {
        EffectTest::SetUp();
        scene = GameObject::Create("FightScene");
        auto table = scene->AddComponent<QXRefData>();
        auto cell = [&](int grid, Vector3 at) {
            auto m = GameObject::Create("cell" + std::to_string(grid));
            m->transform().set_position(at);
            table->AddItem<engine::Transform>(QXFBattlePosition::FightCellId(grid),
                                              Ref<engine::Transform>(&m->transform()));
        };
        for (int g = 0; g < 5; ++g) cell(g, {0, 0, 2.0f * g + 2});
        cell(9, {0, 0, 10});
        scene->AddComponent<QXFBattlePosition>();
        caster = Role("caster", 1, {0, 0, 0});
        target = Role("target", 2, {0, 0, 10});
        caster->Target = target;
        caster->onHarmExtend = [this] { ++landings; };
    }
    Ref<QXFAIRole> Role(const std::string& name, int32_t team, Vector3 at) {
        auto go = GameObject::Create(name);
        go->AddComponent<QXRefData>();
        go->transform().set_position(at);
        auto role = go->AddComponent<QXFAIRole>();
        role->SetTeamId(team);
        return role;
    }
    static std::shared_ptr<msg::QXFSkillData> Stage(int32_t templateId, int8_t from,
                                                    int32_t fromIndex, int8_t to, int32_t toIndex) {
        return std::make_shared<msg::QXFSkillData>(templateId, from, fromIndex, to, toIndex);
    }
    static QXFSkillObject::RTSkill Skill(std::shared_ptr<msg::QXFSkillData> first,
                                         std::shared_ptr<msg::QXFSkillData> second = nullptr) {
        auto skill = std::make_shared<msg::QXFSkill>(first);
        if (second) skill->set_NextSkill(second);
        return QXFActionMgr::GetRuntimeData(skill, 0);
    }
    // The live skill object on the first live effect of that template.
    static std::vector<Ref<QXFSkillObject>> Objects() {
        std::vector<Ref<QXFSkillObject>> out;
        for (const auto& e : *QXFParticle::GetQXFParticlesByTag("fx"))
            if (auto o = e->gameObject().GetComponent<QXFSkillObject>()) out.push_back(o);
        return out;
    }
};

// Flights: a straight one at 5 units a second over 10 units has 2 s and ends when it comes within
// 1 unit, after 1.8 s; a homing one has a budget of 3 s. Each applies its harm once, at its end.
TEST_F(SkillObjectTest, FlightsEndWithinOneUnitOfTheirEndPointAndApplyTheirHarmOnce) {
    struct Case {
        int8_t moveType;
        float budget;
        int openAfter, endedBy;  // frames of 0.1 s
    };
    // The homing flight climbs as it turns, so it gains less ground per frame.
    for (const Case c : {Case{1, 2.0f, 17, 19}, Case{2, 3.0f, 17, 31}}) {
        SCOPED_TRACE(static_cast<int>(c.moveType));
        landings = 0;
        auto stage = Stage(10, kAttacker, 0, kFixed, 9);
        stage->set_FlySpeed(5000);
        stage->set_MoveType(c.moveType);
        stage->set_IsValid(true);
        stage->set_ValidDelay(5000);
        auto skill = Skill(stage);
        QXFSkillObject::Lanuch(caster, skill);
        auto objects = Objects();
        ASSERT_EQ(objects.size(), 1u);
        auto object = objects[0];
        EXPECT_FLOAT_EQ(object->flyDuration(), c.budget);
        EXPECT_EQ(QXFSkillObject::LiveCount(), 1u);
        Frames(c.openAfter);
        EXPECT_FALSE(object->ended()) << object->lifeTime();
        EXPECT_EQ(landings, 0);
        Frames(c.endedBy - c.openAfter);
        EXPECT_TRUE(object->ended());
        EXPECT_TRUE(object->flightEnded());
        EXPECT_EQ(landings, 1);
        EXPECT_EQ(QXFSkillObject::LiveCount(), 0u);
        EXPECT_TRUE(skill->get_ReleaseTag());
        EXPECT_EQ(PoolMgr::GetPool(10, QXLResType::TemplateParticle)->Cached(), 1);
        Frames(5);
        EXPECT_EQ(landings, 1);
    }
}

// The harm moment: at validDelay, or on the first frame without one, or at the end when the
// object ends first; duration 0 ends the object on its first frame.
TEST_F(SkillObjectTest, HarmAppliesAtItsDelayOrAtTheEndWhicheverComesFirst) {
    struct Case {
        const char* name;
        int32_t validDelay, duration;  // -1: not set
        int landingAfterFrame, endAfterFrame;
    };
    const Case cases[] = {
        {"delay 300, ends at 500", 300, 500, 3, 5},
        {"no delay", -1, 500, 1, 5},
        {"delay 300, ends at 200", 300, 200, 2, 2},
        {"duration 0", 300, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        landings = 0;
        auto stage = Stage(11, kAttacker, 0, kTarget, 0);
        stage->set_IsValid(true);
        if (c.validDelay >= 0) stage->set_ValidDelay(c.validDelay);
        stage->set_Duration(c.duration);
        QXFSkillObject::Lanuch(caster, Skill(stage));
        auto object = Objects().at(0);
        int landedAt = 0, endedAt = 0;
        for (int frame = 1; frame <= 8; ++frame) {
            Frames(1);
            if (!landedAt && landings) landedAt = frame;
            if (!endedAt && object->ended()) endedAt = frame;
        }
        EXPECT_EQ(landedAt, c.landingAfterFrame);
        EXPECT_EQ(endedAt, c.endAfterFrame);
        EXPECT_EQ(landings, 1);
    }
}

// Objects that share one run-time skill: the first to end launches the second stage once, and
// the skill goes back to its pool only when the last of them has ended.
TEST_F(SkillObjectTest, ASharedRunTimeSkillStaysOutOfItsPoolUntilItsLastObjectEnds) {
    auto first = Stage(12, kAttacker, 0, kFixed, 0);
    first->set_Duration(300);
    auto second = Stage(13, kAttacker, 0, kTarget, 0);
    second->set_Duration(1000);
    second->set_IsValid(true);
    auto skill = Skill(first, second);
    QXFSkillObject::Lanuch(caster, skill);
    Frames(1);
    QXFSkillObject::Lanuch(caster, skill);
    QXFSkillObject::Lanuch(caster, skill);
    ASSERT_EQ(Objects().size(), 3u);
    Frames(2);
    EXPECT_EQ(templates->loads[13], 1) << "the first to end launches the second stage";
    EXPECT_TRUE(skill->get_NextTag());
    EXPECT_FALSE(skill->get_ReleaseTag()) << "given back while two objects still read it";
    Frames(1);
    EXPECT_EQ(templates->loads[13], 1) << "the others end without launching it again";
    EXPECT_EQ(QXFSkillObject::LiveCount(), 1u);
    EXPECT_FALSE(skill->get_ReleaseTag());
    Frames(10);
    EXPECT_EQ(landings, 1);
    EXPECT_TRUE(skill->get_ReleaseTag());
    EXPECT_EQ(QXFSkillObject::LiveCount(), 0u);
}

// Launch times are the device's time: the fight's own clock (here 10 s of frames with the device's
// clock standing) ages nothing.
TEST_F(SkillObjectTest, ClearByTimeEndsOnlyObjectsLaunchedLongerAgoOnTheDevicesClock) {
    auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
    QXFSkillObject::LaunchClock() = [&now] { return now; };
    struct Restore {
        ~Restore() { QXFSkillObject::LaunchClock() = nullptr; }
    } restore;
    templates->deathtimers[14] = 0;
    auto stage = Stage(14, kAttacker, 0, kTarget, 0);
    stage->set_IsValid(true);
    stage->set_ValidDelay(60000);
    QXFSkillObject::Lanuch(caster, Skill(stage));
    auto old = Objects().at(0);
    Frames(100);  // 10 s of the fight
    QXFSkillObject::ClearByTime(8);
    EXPECT_FALSE(old->ended()) << "no time passed on the device";
    now += std::chrono::seconds(7);
    QXFSkillObject::Lanuch(caster, Skill(stage));
    now += std::chrono::seconds(3);  // 10 s and 3 s
    ASSERT_EQ(QXFSkillObject::LiveCount(), 2u);
    QXFSkillObject::ClearByTime(8);
    EXPECT_TRUE(old->ended());
    EXPECT_EQ(QXFSkillObject::LiveCount(), 1u);
    EXPECT_EQ(landings, 1) << "an ended object applies its pending harm";
    QXFSkillObject::ClearByTime(8);
    EXPECT_EQ(QXFSkillObject::LiveCount(), 1u);
}

// Point selection: the team selections keep entries on the asked side whose harm does not turn
// targeting off; a stage with several hosts and several targets starts nothing.
TEST_F(SkillObjectTest, TeamSelectionsAndPairRulesPickTheirPoints) {
    auto ally = Role("ally", 1, {3, 0, 0});
    auto foe2 = Role("foe2", 2, {4, 0, 0});
    auto foe3 = Role("foe3", 2, {5, 0, 0});
    auto untargeted = std::make_shared<msg::HarmTargetResponse>(4);
    untargeted->set_Target(false);
    QXFSkillObject::HarmEntries harm = {
        {target, std::make_shared<msg::HarmTargetResponse>(2)},
        {ally, std::make_shared<msg::HarmTargetResponse>(3)},
        {foe2, std::make_shared<msg::HarmTargetResponse>(5)},
        {foe3, untargeted},
    };
    std::vector<Ref<engine::Transform>> points;
    QXFSkillObject::GetTargetList(caster, kTeamTarget, 0, points, &harm);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], Ref<engine::Transform>(&target->transform()));
    EXPECT_EQ(points[1], Ref<engine::Transform>(&foe2->transform()));
    points.clear();
    QXFSkillObject::GetTargetList(caster, static_cast<int8_t>(QXFTargetType::TeamAttacker), 0,
                                  points, &harm);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], Ref<engine::Transform>(&ally->transform()));
    points.clear();
    // Without a list of its own the selection reads the caster's current hit.
    for (const auto& [role, entry] : harm) caster->HarmList[role] = entry;
    QXFSkillObject::GetTargetList(caster, kTeamTarget, 0, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], Ref<engine::Transform>(&foe2->transform()));
    caster->HarmList.clear();
    points.clear();
    QXFSkillObject::GetTargetList(caster, 99, 0, points, &harm);
    QXFSkillObject::GetTargetList(caster, kFixed, 7, points, &harm);
    EXPECT_TRUE(points.empty());

    caster->Target = {};
    QXFSkillObject::Lanuch(caster, Skill(Stage(15, kAttacker, 0, kFixed, 0)));
    EXPECT_EQ(templates->loads[15], 0) << "no target, no launch";
    caster->Target = target;
    templates->fail = true;
    auto failed = Skill(Stage(15, kAttacker, 0, kFixed, 0));
    QXFSkillObject::Lanuch(caster, failed);
    EXPECT_EQ(QXFSkillObject::LiveCount(), 0u);
    EXPECT_TRUE(failed->get_ReleaseTag()) << "a skill whose loads all failed is given back";
    templates->fail = false;
}

TEST_F(SkillObjectTest, NoFrameTimeOrDistanceThatIsNotANumberBreaksAFlight) {
    auto stage = Stage(16, kAttacker, 0, kTarget, 0);
    stage->set_FlySpeed(5000);
    stage->set_MoveType(2);
    stage->set_IsValid(true);
    QXFSkillObject::Lanuch(caster, Skill(stage));
    auto object = Objects().at(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    object->OnUpdate(nan);
    object->OnUpdate(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(object->ended());
    EXPECT_TRUE(std::isfinite(object->lifeTime()));
    target->transform().set_position({nan, 0, 0});
    object->OnUpdate(0.1f);
    EXPECT_TRUE(object->ended()) << "a distance that is not a number ends the flight";
    const Vector3 at = object->transform().position();
    EXPECT_TRUE(Vector3::IsFinite(at));
}

}  // namespace
}  // namespace qx::battle::effecttest
