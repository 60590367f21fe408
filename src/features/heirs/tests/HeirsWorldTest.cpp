// The dev server's heirs world: what each children and family request answers, what it
// refuses, and the roster of children that comes with the first family answer.
#include <string>
#include <utility>
#include <vector>

#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/ChildrenCultureInfo.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "testing/devserver/HeirsWorld.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"

namespace qx::features::heirs::test {
namespace {

using devserver::FindRecord;
using devserver::HeirsWorld;
using Records = devserver::WorldRecords;
constexpr const char* kRole = "Captain";

Records Send(HeirsWorld& world, int16_t type, const thrift::Record& r) {
    Records got;
    EXPECT_TRUE(devserver::AskWorld(world, kRole, type, r, got));
    return got;
}
Records Children(HeirsWorld& world, int8_t kind, int32_t child) {
    msg::QX8_ChildrenRequest r(kind);
    r.set_Children_id(child);
    return Send(world, HeirsWorld::kChildrenRequest, r);
}
Records Family(HeirsWorld& world, int8_t kind) {
    return Send(world, HeirsWorld::kFamilyRequest, msg::QX8_FamilyRequest(kind));
}

TEST(HeirsWorldTest, ChildrenRequestsAnswerByKindAndRefuseTheRest) {
    HeirsWorld world;
    struct Case {
        int8_t kind;
        int32_t child;
        std::vector<int16_t> types;
    };
    for (const Case& c : {Case{HeirsWorld::kEntry, 0, {}}, Case{HeirsWorld::kBasic, 8101, {397}},
                          Case{HeirsWorld::kTotal, 8102, {397}},
                          Case{HeirsWorld::kBasic, 4242, {27}}, Case{9, 8101, {27}}}) {
        const auto got = Children(world, c.kind, c.child);
        EXPECT_EQ(devserver::RecordTypes(got), c.types) << int(c.kind) << "/" << c.child;
        if (c.types != std::vector<int16_t>{397}) continue;
        auto a = FindRecord<msg::QX8_ChildrenResponse>(got, 397);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->get_RespType(), c.kind);
        EXPECT_EQ(a->get_Children_id(), c.child);
        if (c.kind == HeirsWorld::kBasic) {
            ASSERT_TRUE(a->get_ChildrenCultureInfo());
            EXPECT_EQ(a->get_ChildrenCultureInfo()->get_Level(), 3);
        } else {
            ASSERT_TRUE(a->get_AttrList());
            EXPECT_FALSE(a->get_AttrList()->empty());
        }
    }
}

TEST(HeirsWorldTest, TheDevelopmentDataCarriesTheStudiedAbilities) {
    HeirsWorld world;
    struct Case {
        int32_t child;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> studied;
    };
    // 8101 knows Iron Will (10011) from Vanguard 1001 in slot 1; 8102 has studied nothing.
    for (const Case& c : {Case{8101, {{1001, {1010011}}}}, Case{8102, {}}}) {
        auto a = FindRecord<msg::QX8_ChildrenResponse>(Children(world, HeirsWorld::kBasic, c.child),
                                                       HeirsWorld::kChildrenResponse);
        ASSERT_TRUE(a && a->get_GeneralSkillList()) << c.child;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> got;
        for (const auto& [master, list] : *a->get_GeneralSkillList())
            got.emplace_back(master, list ? *list : std::vector<int32_t>{});
        EXPECT_EQ(got, c.studied) << c.child;
    }
}

TEST(HeirsWorldTest, CultivationRaisesTheLevelAndThePowerUntilTheLast) {
    HeirsWorld world;
    const int64_t before = world.Child(kRole, 8102)->get_General_fighting_capacity_long();
    auto got = Children(world, HeirsWorld::kCultivate, 8102);
    EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{309, 397}));
    auto child = FindRecord<msg::QX8_GeneralResponse>(got, 309);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->get_General_fighting_capacity_long(), before + HeirsWorld::kPowerPerLevel);
    EXPECT_EQ(
        FindRecord<msg::QX8_ChildrenResponse>(got, 397)->get_ChildrenCultureInfo()->get_Level(), 4);
    while (world.CultivationLevel(kRole, 8102) < HeirsWorld::kMaxCultivation)
        (void)Children(world, HeirsWorld::kCultivate, 8102);
    auto last =
        FindRecord<msg::QX8_ChildrenResponse>(Children(world, HeirsWorld::kBasic, 8102), 397);
    EXPECT_TRUE(last->get_ChildrenCultureInfo()->__isset.state) << "fully taught has a state";
    EXPECT_EQ(devserver::RecordTypes(Children(world, HeirsWorld::kBreak, 8102)),
              (std::vector<int16_t>{27}));
    EXPECT_EQ(world.CultivationLevel(kRole, 8102), HeirsWorld::kMaxCultivation);
}

TEST(HeirsWorldTest, TheFirstFamilyAnswerBringsTheChildrenOnce) {
    HeirsWorld world;
    auto first = Family(world, HeirsWorld::kHarem);
    EXPECT_EQ(devserver::RecordTypes(first), (std::vector<int16_t>{305, 396}));
    auto roster = FindRecord<msg::QX8_GeneralListResponse>(first, 305);
    ASSERT_TRUE(roster && roster->get_GeneralList());
    ASSERT_EQ(roster->get_GeneralList()->size(), 2u);
    for (const auto& c : *roster->get_GeneralList()) EXPECT_EQ(c->get_GeneralType(), kChildType);
    auto harem = FindRecord<msg::QX8_FamilyResponse>(first, 396);
    ASSERT_TRUE(harem->get_ChallengeList());
    EXPECT_EQ(harem->get_ChallengeList()->size(), 1u);
    auto summary = Family(world, HeirsWorld::kChildrenSummary);
    EXPECT_EQ(devserver::RecordTypes(summary), (std::vector<int16_t>{396}));
    EXPECT_EQ(FindRecord<msg::QX8_FamilyResponse>(summary, 396)->get_AttrUpdateList()->size(), 3u);
    EXPECT_EQ(devserver::RecordTypes(Family(world, 99)), (std::vector<int16_t>{27}));
}

}  // namespace
}  // namespace qx::features::heirs::test
