// The dev server's heirs world: what each children and family request answers, what it
// refuses, and the roster of children that comes with the first family answer.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "features/heirs/tests/HeirsFixture.h"
#include "framework/QXLoader.h"
#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/ActivityQuestRequest.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"
#include "protocol/ChildrenCultureInfo.h"
#include "protocol/ChildrenData.h"
#include "protocol/ChildrenInfo.h"
#include "protocol/ChildrenKillBandit.h"
#include "protocol/ChildrenSuitBattle.h"
#include "protocol/ChildrenSuitInfo.h"
#include "protocol/ChildrenSuitMap.h"
#include "protocol/ChildrenTask.h"
#include "protocol/FamilyChallengeResponse.h"
#include "protocol/MilitaryFlagBufferInfo.h"
#include "protocol/MilitaryFlagDrawInfo.h"
#include "protocol/MilitaryFlagEventInfo.h"
#include "protocol/MilitaryFlagIntegralInfo.h"
#include "protocol/QX8_ChildrenBanditRequest.h"
#include "protocol/QX8_ChildrenBanditResponse.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_ChildrenSuitBattleRequest.h"
#include "protocol/QX8_ChildrenSuitBattleResponse.h"
#include "protocol/QX8_ChildrenSuitRequest.h"
#include "protocol/QX8_ChildrenSuitResponse.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_MilitaryFlagRequest.h"
#include "protocol/QX8_MilitaryFlagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/devserver/HeirsWorld.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"
#include "ui/framework/GotoCommands.h"

namespace qx::features::heirs::test {
namespace {

using devserver::FindRecord;
using devserver::HeirsWorld;
using Records = devserver::WorldRecords;
// Requests and direct reads such as world.Child use the same role, so a check after a request
// looks at the state that request acted on.
constexpr const char* kRole = "Captain";

// The check is an EXPECT because gtest's fatal ASSERT cannot stand in a function that returns a
// value. It asks only that the world took the request: the answer may still be empty, as for
// kEntry, or a refusal, so callers check the record types themselves.
Records Send(HeirsWorld& world, int16_t type, const thrift::Record& r) {
    Records got;
    EXPECT_TRUE(devserver::AskWorld(world, kRole, type, r, got));
    return got;
}
// Sets the kind and the child only. A request that needs more, such as a rename with its name, is
// built in its own test.
Records Children(HeirsWorld& world, int8_t kind, int32_t child) {
    msg::QX8_ChildrenRequest r(kind);
    r.set_Children_id(child);
    return Send(world, HeirsWorld::kChildrenRequest, r);
}
// Leaves the id and index unset; the overload further down sets both for kinds that concern one
// consort.
Records Family(HeirsWorld& world, int8_t kind) {
    return Send(world, HeirsWorld::kFamilyRequest, msg::QX8_FamilyRequest(kind));
}

// Type 397 is the children's answer and 27 the refusal. The last two cases each break one thing:
// 4242 is an unknown child with a served kind, and kind 9 is an unserved kind with a known child.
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
        // Refusals and the empty answer to kEntry have nothing more to check.
        if (c.types != std::vector<int16_t>{397}) continue;
        auto a = FindRecord<msg::QX8_ChildrenResponse>(got, 397);
        ASSERT_TRUE(a);
        // The answer repeats the kind and the child asked for, which tells a reader which question
        // it belongs to.
        EXPECT_EQ(a->get_RespType(), c.kind);
        EXPECT_EQ(a->get_Children_id(), c.child);
        // The two kinds fill different parts of the same record: kBasic the cultivation info,
        // kTotal the attribute list.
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
        // Pairs of a master and the abilities learnt from them. An entry packs slot and skill as
        // slot * 1000000 + skill, so Iron Will 10011 in slot 1 is 1010011.
        std::vector<std::pair<int32_t, std::vector<int32_t>>> studied;
    };
    // 8101 knows Iron Will (10011) from Vanguard 1001 in slot 1; 8102 has studied nothing.
    for (const Case& c : {Case{8101, {{1001, {1010011}}}}, Case{8102, {}}}) {
        auto a = FindRecord<msg::QX8_ChildrenResponse>(Children(world, HeirsWorld::kBasic, c.child),
                                                       HeirsWorld::kChildrenResponse);
        // The list has to be present even for 8102, where it is empty. A missing list fails here
        // instead of passing for "studied nothing".
        ASSERT_TRUE(a && a->get_GeneralSkillList()) << c.child;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> got;
        for (const auto& [master, list] : *a->get_GeneralSkillList())
            got.emplace_back(master, list ? *list : std::vector<int32_t>{});
        EXPECT_EQ(got, c.studied) << c.child;
    }
}

TEST(HeirsWorldTest, CultivationRaisesTheLevelAndThePowerUntilTheLast) {
    HeirsWorld world;
    // Taken as a plain number before the request, so the comparison below cannot follow a record
    // that changes underneath it.
    const int64_t before = world.Child(kRole, 8102)->get_General_fighting_capacity_long();
    auto got = Children(world, HeirsWorld::kCultivate, 8102);
    // The comparison of types is ordered: the child's updated record, 309, has to come before the
    // children's answer, 397.
    EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{309, 397}));
    auto child = FindRecord<msg::QX8_GeneralResponse>(got, 309);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->get_General_fighting_capacity_long(), before + HeirsWorld::kPowerPerLevel);
    // One step up from 3, the level at which this child starts.
    EXPECT_EQ(
        FindRecord<msg::QX8_ChildrenResponse>(got, 397)->get_ChildrenCultureInfo()->get_Level(), 4);
    // The loop ends only because each kCultivate raises the level. If a change makes the world
    // refuse a step below the maximum, this spins instead of failing.
    while (world.CultivationLevel(kRole, 8102) < HeirsWorld::kMaxCultivation)
        (void)Children(world, HeirsWorld::kCultivate, 8102);
    auto last =
        FindRecord<msg::QX8_ChildrenResponse>(Children(world, HeirsWorld::kBasic, 8102), 397);
    // Looks at the thrift presence flag and not at the value, since a state left out would read as
    // its default.
    EXPECT_TRUE(last->get_ChildrenCultureInfo()->__isset.state) << "fully taught has a state";
    // At the last level a breakthrough is refused too, and the level read afterwards must not have
    // moved past the maximum.
    EXPECT_EQ(devserver::RecordTypes(Children(world, HeirsWorld::kBreak, 8102)),
              (std::vector<int16_t>{27}));
    EXPECT_EQ(world.CultivationLevel(kRole, 8102), HeirsWorld::kMaxCultivation);
}

TEST(HeirsWorldTest, ARenamePushesTheNewNameAndRefusesAnEmptyOrUnreadableOne) {
    HeirsWorld world;
    struct Case {
        std::string name;
        bool taken;
    };
    // The accepted name comes first, so the three refusals are tried against a child already
    // called "Little Wei". The long name is one byte over the limit; each 'a' is one byte, so its
    // length in characters and in bytes is the same.
    for (const Case& c : {Case{"Little Wei", true}, Case{"", false},
                          Case{std::string(HeirsWorld::kMaxNameBytes + 1, 'a'), false},
                          Case{"Two\nlines", false}}) {
        // Read anew for each case, because the world keeps the name from the case before.
        const std::string before = world.Child(kRole, 8101)->get_Name().value_or("");
        msg::QX8_ChildrenRequest r(HeirsWorld::kRename);
        r.set_Children_id(8101);
        r.set_ChildrenName(c.name);
        const auto got = Send(world, HeirsWorld::kChildrenRequest, r);
        const std::string now = world.Child(kRole, 8101)->get_Name().value_or("");
        if (!c.taken) {
            EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{27})) << c.name;
            // A refusal must also leave the stored name alone, which the answer's type alone would
            // not show.
            EXPECT_EQ(now, before) << c.name;
            continue;
        }
        // The accepted rename is looked up by type without checking the whole list, so further
        // records beside the push would pass.
        auto push =
            FindRecord<msg::UpdateGeneralAttributeResponse>(got, HeirsWorld::kAttributePush);
        ASSERT_TRUE(push) << c.name;
        EXPECT_EQ(push->get_General_id(), 8101);
        EXPECT_EQ(push->get_Attribute_id(), HeirsWorld::kNameAttribute);
        EXPECT_EQ(push->get_Attribute_str().value_or(""), c.name);
        // The push and the world's own record must agree; otherwise the next full answer would
        // undo the name the client has just shown.
        EXPECT_EQ(now, c.name);
    }
}

TEST(HeirsWorldTest, TheFirstFamilyAnswerBringsTheChildrenOnce) {
    HeirsWorld world;
    auto first = Family(world, HeirsWorld::kHarem);
    // The roster, 305, has to come ahead of the family answer, 396, so that the client holds the
    // children before it reads anything that refers to them.
    EXPECT_EQ(devserver::RecordTypes(first), (std::vector<int16_t>{305, 396}));
    auto roster = FindRecord<msg::QX8_GeneralListResponse>(first, 305);
    ASSERT_TRUE(roster && roster->get_GeneralList());
    // The size is checked before the loop, which would pass without a single comparison on an
    // empty roster.
    ASSERT_EQ(roster->get_GeneralList()->size(), 2u);
    for (const auto& c : *roster->get_GeneralList()) EXPECT_EQ(c->get_GeneralType(), kChildType);
    auto harem = FindRecord<msg::QX8_FamilyResponse>(first, 396);
    ASSERT_TRUE(harem->get_ChallengeList());
    ASSERT_EQ(harem->get_ChallengeList()->size(), 3u);
    // The board's and the suit battles' gotos read and ask for their whole answers.
    for (size_t i = 1; i < 3; ++i) {
        // A missing command becomes an empty string and is left to the parser; the assertion on
        // the parsed list then reports the entry's index.
        const auto parsed =
            GotoCodec::Parse(harem->get_ChallengeList()->at(i)->get_GotoCmd().value_or(""));
        ASSERT_TRUE(parsed.list) << i;
        ASSERT_TRUE(parsed.list->get_Items());
        EXPECT_EQ(parsed.list->get_Items()->size(), 2u) << i;
    }
    auto summary = Family(world, HeirsWorld::kChildrenSummary);
    // The second family request on the same world brings 396 alone, which is the "once" of the
    // test's name. Other tests that compare whole type lists have to use up the roster first.
    EXPECT_EQ(devserver::RecordTypes(summary), (std::vector<int16_t>{396}));
    EXPECT_EQ(FindRecord<msg::QX8_FamilyResponse>(summary, 396)->get_AttrUpdateList()->size(), 3u);
    EXPECT_EQ(devserver::RecordTypes(Family(world, 99)), (std::vector<int16_t>{27}));
}

TEST(HeirsWorldTest, AConsortsChildrenCarryTheirOwnGeneralIcon) {
    HeirsWorld world;
    // This is the world's first family request, so the roster comes along; FindRecord picks the
    // family answer out of the two.
    auto list = FindRecord<msg::QX8_FamilyResponse>(Family(world, HeirsWorld::kConcubines), 396);
    ASSERT_TRUE(list && list->get_BelleDataList());
    size_t children = 0;
    for (const auto& belle : *list->get_BelleDataList()) {
        // A consort without children is no failure, so she is skipped; the count after the loop
        // makes sure that somebody was compared.
        if (!belle || !belle->get_ChildrenDataList()) continue;
        for (const auto& c : *belle->get_ChildrenDataList()) {
            ++children;
            auto general = world.Child(kRole, c->get_Id());
            // A child in a consort's list must also exist as a general, since the icon is compared
            // with that record.
            ASSERT_TRUE(general) << c->get_Id();
            EXPECT_EQ(c->get_Icon(), general->get_Icon()) << c->get_Id();
        }
    }
    // Without this the test would pass if no consort had children.
    EXPECT_GT(children, 0u);
}

Records Bandit(HeirsWorld& world, int8_t kind, int32_t id,
               const std::vector<int32_t>& children = {}) {
    msg::QX8_ChildrenBanditRequest r(kind);
    // The id is a task for kinds 5, 7, 8 and 9 and a bandit leader for kinds 1 and 3; kinds 0 and
    // 6 are sent with 0.
    r.set_Id(id);
    // An empty list leaves the field unset, so a request that names no heirs does not carry an
    // empty list.
    if (!children.empty()) r.set_Children_ids(std::make_shared<std::vector<int32_t>>(children));
    return Send(world, HeirsWorld::kBanditRequest, r);
}

TEST(HeirsWorldTest, TheHuntAnswersEachKindAndRefusesWhatDoesNotFit) {
    HeirsWorld world;
    auto open = FindRecord<msg::QX8_ChildrenBanditResponse>(Bandit(world, 0, 0), 580);
    ASSERT_TRUE(open && open->get_ChildrenKillBandit() && open->get_ChildrenTask());
    // Taken from the answer and not written as a number, so the leader cases below keep working if
    // the world's first leader changes.
    const int32_t leader = open->get_ChildrenKillBandit()->get_Dungeon_general_id();
    EXPECT_EQ(open->get_ChildrenTask()->size(), 3u);
    struct Case {
        const char* what;
        int8_t kind;
        int32_t id;
        std::vector<int32_t> children;
        int16_t type;
        // Over the cases task 1 goes from 1, offered, to 2 when sent, 3 when hurried and 4 when
        // claimed. 0 means the state is not checked.
        int8_t taskState = 0;             // of the task `id` afterwards, when one
        std::vector<int32_t> heirs = {};  // a detail's heirs, when one
    };
    // The cases share one world and depend on their order: the hurry needs the task sent, and the
    // claim needs it hurried. A new case has to go where the state it expects holds.
    const Case cases[] = {
        {"a detail of a running task: no heir on it in this world", 7, 2, {}, 580, 2, {}},
        {"a detail of the offered one", 7, 1, {}, 580, 1, {8101, 8102}},
        {"a child not held", 8, 1, {4242}, 27, 1},
        {"the same child twice", 8, 1, {8101, 8101}, 27, 1},
        {"more than the slots", 8, 1, {8101, 8102, 8101}, 27, 1},
        {"sent", 8, 1, {8101}, 580, 2},
        {"sent again", 8, 1, {8102}, 27, 2},
        {"a detail of the task under way: its heir", 7, 1, {}, 580, 2, {8101}},
        {"hurried", 5, 1, {}, 580, 3},
        {"claiming a running task", 9, 2, {}, 27, 2},
        {"claimed", 9, 1, {}, 580, 4},
        {"no such task", 9, 77, {}, 27},
        {"a quick kill on another leader", 3, leader + 1, {}, 27},
        {"an unserved kind", 4, 0, {}, 27},
    };
    for (const Case& c : cases) {
        const auto got = Bandit(world, c.kind, c.id, c.children);
        EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{c.type})) << c.what;
        // Skipped where the id is not a task of this world, as with 77, a leader's id or 0,
        // because the result of Task is dereferenced at once.
        if (c.taskState) {
            // Checked for refusals too: after "sent again" the task is still at 2, and the detail
            // that follows still names 8101 and not 8102.
            EXPECT_EQ(world.Task(kRole, c.id)->get_State(), c.taskState) << c.what;
        }
        if (c.kind == 7 && c.type == 580) {
            auto detail = FindRecord<msg::QX8_ChildrenBanditResponse>(got, 580);
            // The list must be there even when no heir is on the task, so a running task without
            // heirs comes as an empty list.
            ASSERT_TRUE(detail && detail->get_ChildrenIdList()) << c.what;
            EXPECT_EQ(*detail->get_ChildrenIdList(), c.heirs) << c.what;
        }
    }
    // Quick kills run out; the partial answer carries the count only.
    for (int left = 2; left >= 0; --left) {
        auto a = FindRecord<msg::QX8_ChildrenBanditResponse>(Bandit(world, 3, leader), 580);
        ASSERT_TRUE(a && a->get_ChildrenKillBandit());
        EXPECT_EQ(a->get_ChildrenKillBandit()->get_FastKillNum(), left);
        // The leader's name is left out of the partial answer, so a client has to keep the one it
        // got from the opening answer.
        EXPECT_FALSE(a->get_ChildrenKillBandit()->__isset.dungeon_general_name);
    }
    EXPECT_EQ(devserver::RecordTypes(Bandit(world, 3, leader)), (std::vector<int16_t>{27}));
    auto refreshed = FindRecord<msg::QX8_ChildrenBanditResponse>(Bandit(world, 6, 0), 580);
    ASSERT_TRUE(refreshed && refreshed->get_ChildrenTask());
    // The refresh also resets task 1, claimed above, and task 2, which was running: the tasks in
    // the answer are back at 1.
    for (const auto& t : *refreshed->get_ChildrenTask()) EXPECT_EQ(t->get_State(), 1);
    auto fight = FindRecord<msg::QX8_ChildrenBanditResponse>(Bandit(world, 1, leader), 580);
    ASSERT_TRUE(fight && fight->get_ChildrenKillBandit());
    // The fight's answer already names the next leader, whose id is one higher.
    EXPECT_EQ(fight->get_ChildrenKillBandit()->get_Dungeon_general_id(), leader + 1);
}

// Sets the id and the index even when they are 0, unlike the shorter overload. For kind 9 the
// index is the event's id.
Records Family(HeirsWorld& world, int8_t kind, int32_t id, int32_t index) {
    msg::QX8_FamilyRequest r(kind);
    r.set_Id(id);
    r.set_Index(index);
    return Send(world, HeirsWorld::kFamilyRequest, r);
}

TEST(HeirsWorldTest, AConsortsEventFinishesOnceItsFavourIsReached) {
    HeirsWorld world;
    // Uses up the roster that comes with the first family answer. Without it the first accepted
    // case would answer {305, 396} and fail against {396}.
    Family(world, HeirsWorld::kHarem);
    struct Case {
        const char* what;
        int8_t kind;
        int32_t consort, index;
        std::vector<int16_t> types;
    };
    // Event 1 is tried three times on the same world: refused while the favour is short, accepted
    // once it is filled, and refused again after it is finished. Consort 399 and event 3 fail for
    // reasons that have nothing to do with the favour.
    const Case cases[] = {
        {"the favour is short", 9, 301, 1, {27}},
        {"no such consort", 9, 399, 1, {27}},
        {"an event already finished", 9, 301, 3, {27}},
        {"the favour filled", HeirsWorld::kFavourMost, 301, 0, {396}},
        {"finished", 9, 301, 1, {396}},
        {"not twice", 9, 301, 1, {27}},
    };
    for (const auto& c : cases) {
        const auto got = Family(world, c.kind, c.consort, c.index);
        ASSERT_EQ(devserver::RecordTypes(got), c.types) << c.what;
        // Only the accepted finish of an event goes on to the checks below; the case that fills
        // the favour also answers 396 but stops here.
        if (c.kind != 9 || c.types != std::vector<int16_t>{396}) continue;
        auto a = FindRecord<msg::QX8_FamilyResponse>(got, 396);
        ASSERT_TRUE(a && a->get_BelleData() && a->get_BelleData()->get_BelleEventList());
        // The answer carries the consort's whole event list, and event 1, just finished, is its
        // first entry.
        const auto& event = a->get_BelleData()->get_BelleEventList()->front();
        EXPECT_EQ(event->get_Id(), 1);
        EXPECT_EQ(event->get_State(), 1);
        EXPECT_TRUE(event->get_BreachState());
        // Event 1 is finished now and event 3 was from the start, which leaves 2 as the next one
        // open.
        EXPECT_EQ(a->get_BelleData()->get_Event_id(), 2) << "the next open event is current";
    }
    // The consort starts at 250: filling adds 50 to reach 300, and finishing the event adds 100 to
    // reach 400. The refused tries add nothing.
    EXPECT_EQ(world.Favour(kRole, 301).second, 400) << "filled (+50) and finished (+100)";
}

TEST(HeirsWorldTest, AConsortsChildrenComeWithTheirRecordsAndAGoto) {
    HeirsWorld world;
    // Kind 5 asks for one consort's children. The roster comes with this first request as well, so
    // the family answer is looked up by type.
    auto got = FindRecord<msg::QX8_FamilyResponse>(Family(world, 5, 301, 0), 396);
    ASSERT_TRUE(got && got->get_ChildrenDataList());
    ASSERT_EQ(got->get_ChildrenDataList()->size(), 1u);
    // The entry must carry the child's own record too, because the name and the portrait are read
    // from there.
    const auto& kid = got->get_ChildrenDataList()->front();
    ASSERT_TRUE(kid->get_ChildrenData());
    EXPECT_EQ(kid->get_ChildrenData()->get_Name(), "Little Hu");
    // The consort's child card shows the child's portrait by this id; 0 would ask for nothing.
    EXPECT_GT(kid->get_ChildrenData()->get_Icon(), 0);
    EXPECT_TRUE(kid->get_SkipStr());
    EXPECT_EQ(devserver::RecordTypes(Family(world, 5, 399, 0)), (std::vector<int16_t>{27}));
}

// The instance is the piece of gear concerned; it stays 0 for kinds that act on the whole suit.
Records Suit(HeirsWorld& world, int8_t kind, int32_t child, int32_t instance = 0) {
    msg::QX8_ChildrenSuitRequest r(kind);
    r.set_GeneralId(child);
    r.set_Instance_id(instance);
    return Send(world, HeirsWorld::kSuitRequest, r);
}

TEST(HeirsWorldTest, SuitRequestsChangeOnlyWhatFits) {
    HeirsWorld world;
    struct Case {
        const char* what;
        int8_t kind;
        int32_t child, instance;
        // An empty list marks a refusal, so a request that finds nothing to change, such as "put
        // all on" with no piece spare, is expected to answer 27 and not an empty success.
        std::vector<std::pair<int8_t, int32_t>> slots;  // changed: body part, instance
        // Compared only when given; a slot without a piece has level 0.
        std::vector<int32_t> levels = {};
    };
    // One world runs through the table. Slot 1 starts with cap 9601, boots 9602 go on, the cap
    // rises to level 2 and comes off, and then "put all on" fills slots 3 and 1 while leaving out
    // slot 2, whose boots are still worn. Moving a case changes what the later ones may expect.
    const Case cases[] = {
        {"the suit", 0, 8101, 0, {{1, 9601}, {2, 0}, {3, 0}}, {1, 0, 0}},
        {"put on the boots", 1, 8101, 9602, {{2, 9602}}},
        {"boots worn already", 1, 8101, 9602, {}},
        {"upgrade the cap", 6, 8101, 9601, {{1, 9601}}, {2}},
        {"take off the cap", 2, 8101, 9601, {{1, 0}}},
        {"put all on", 5, 8101, 0, {{3, 9603}, {1, 9601}}},
        {"put all on, nothing spare", 5, 8101, 0, {}},
        {"take all off", 4, 8101, 0, {{1, 0}, {2, 0}, {3, 0}}},
        {"upgrade all, nothing worn", 3, 8101, 0, {}},
        {"take all off, nothing worn", 4, 8101, 0, {}},
        {"no such heir", 0, 4242, 0, {}},
        {"not served", 8, 8101, 0, {}},
    };
    for (const auto& c : cases) {
        const auto got = Suit(world, c.kind, c.child, c.instance);
        // Null for a refusal, which is why it is asserted only after the refused cases have left
        // the loop.
        auto a = FindRecord<msg::QX8_ChildrenSuitResponse>(got, 405);
        if (c.slots.empty()) {
            EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{27})) << c.what;
            continue;
        }
        ASSERT_TRUE(a && a->get_ChildrenSuitInfoList()) << c.what;
        std::vector<std::pair<int8_t, int32_t>> slots;
        std::vector<int32_t> levels;
        for (const auto& s : *a->get_ChildrenSuitInfoList()) {
            slots.emplace_back(s->get_Index(), s->get_Instance_id());
            levels.push_back(s->get_Level());
        }
        // The order counts as well: "put all on" has to answer slot 3 before slot 1.
        EXPECT_EQ(slots, c.slots) << c.what;
        if (!c.levels.empty()) {
            EXPECT_EQ(levels, c.levels) << c.what;
        }
        // Each accepted request brings the attributes along, including the plain look at the suit.
        EXPECT_TRUE(a->get_AttrList()) << c.what;
    }
}

// What a suit slot shows, its worn piece, its upgrade cost and where to find one, names an item
// icon of the art's item list (not a quality frame, not none).
TEST(HeirsWorldTest, SuitSlotsNameItemIconsTheArtDraws) {
    // Gathers the icons from two suit answers first and then looks each one up in the art's list.
    HeirsWorld world;
    // The item icons the art draws: the rows of its item list.
    std::ifstream art(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "lists" /
                      "items.json");
    // A file that could not be opened reads as an empty string, which the next assertion turns
    // into a clear failure instead of a list of icons reported as not drawn.
    const std::string icons((std::istreambuf_iterator<char>(art)), {});
    ASSERT_FALSE(icons.empty());
    const auto drawn = [&icons](int32_t id) {
        // A plain text search that relies on the file's spacing and on another field after the
        // icon. The comma ends the number: looking for 100 does not hit "icon": 1003. Ids of 0 and
        // below never count as drawn.
        return id > 0 && icons.find("\"icon\": " + std::to_string(id) + ",") != std::string::npos;
    };
    std::vector<int32_t> named;
    // Kind 0 shows the suit with its cap and empty slots; kind 5 then puts the spare pieces on, so
    // slots that were empty answer with a worn piece.
    for (int8_t kind : {0, 5}) {
        auto a = FindRecord<msg::QX8_ChildrenSuitResponse>(Suit(world, kind, 8101, 0), 405);
        ASSERT_TRUE(a && a->get_ChildrenSuitInfoList());
        for (const auto& slot : *a->get_ChildrenSuitInfoList()) {
            // Cost, place to find and worn piece are each optional, so what is present is
            // collected and the assertion after the loop makes sure there was something.
            if (const auto& cost = slot->get_ConsumeResource())
                for (const auto& r : *cost) named.push_back(r->get_Icon());
            if (const auto& find = slot->get_SuitFind()) named.push_back(find->get_Icon());
            if (const auto& worn = slot->get_ChildrenSuitResource()) {
                named.push_back(worn->get_Icon());
                if (const auto& d = worn->get_WuqiDetail()) named.push_back(d->get_IconID());
            }
        }
    }
    ASSERT_FALSE(named.empty());
    for (int32_t id : named) EXPECT_TRUE(drawn(id)) << "icon " << id;
    // Shows that the search can say no; a lookup that accepted any id would let the loop above
    // pass for nothing.
    EXPECT_FALSE(drawn(1003)) << "a quality frame is no item icon";
}

// The defaults send 0 for what a kind does not use. The site goes with kind 1, the goods with kind
// 2 and the score of a box with kind 4.
Records Board(HeirsWorld& world, int8_t kind, int32_t site = 0, int32_t goods = 0,
              int32_t integral = 0) {
    msg::QX8_MilitaryFlagRequest r(kind);
    r.set_Military_id(site);
    r.set_Goods_id(goods);
    r.set_Integral(integral);
    return Send(world, HeirsWorld::kBoardRequest, r);
}

// The score boxes and the squares' chests show a chest of the item art, not the picture of a
// function's button (the quests' and the bag's).
TEST(HeirsWorldTest, TheBoardsBoxesAndChestsShowAChest) {
    // Looks up each icon in the item list and asks whether its row speaks of a chest.
    HeirsWorld world;
    std::ifstream art(std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art" / "lists" /
                      "items.json");
    // If the file is missing the text is empty, no icon is found and the checks below fail for
    // each box.
    const std::string items((std::istreambuf_iterator<char>(art)), {});
    const auto chest = [&items](int32_t icon) {
        const auto at = items.find("\"icon\": " + std::to_string(icon) + ",");
        // The test for a missing icon has to come first, since substr throws when it is given npos
        // as its start. The row is read from its icon to the closing brace, so "chest" counts only
        // in a field written after the icon.
        return at != std::string::npos &&
               items.substr(at, items.find('}', at) - at).find("chest") != std::string::npos;
    };
    auto a = FindRecord<msg::QX8_MilitaryFlagResponse>(Board(world, 0), 585);
    ASSERT_TRUE(a && a->get_MilitaryIntegralList() && a->get_ChestMap());
    // Together with the same check on the squares' chests, keeps the loops from passing on empty
    // lists.
    ASSERT_FALSE(a->get_MilitaryIntegralList()->empty());
    for (const auto& box : *a->get_MilitaryIntegralList())
        EXPECT_TRUE(chest(box->get_Icon()))
            << "box " << box->get_Integral() << " shows " << box->get_Icon();
    ASSERT_FALSE(a->get_ChestMap()->empty());
    for (const auto& [site, icon] : *a->get_ChestMap())
        EXPECT_TRUE(chest(icon)) << "the chest of square " << site << " shows " << icon;
}

TEST(HeirsWorldTest, TheBoardAnswersEachKindAndRefusesWhatDoesNotFit) {
    HeirsWorld world;
    auto whole = FindRecord<msg::QX8_MilitaryFlagResponse>(Board(world, 0), 585);
    ASSERT_TRUE(whole && whole->get_MilitaryFlagLines());
    EXPECT_EQ(whole->get_MilitaryFlagLines()->size(), 4u);
    // The board starts on site 1, from where the cases below move to 2, 3 and 4.
    EXPECT_EQ(whole->get_Military_id(), 1);
    struct Case {
        const char* what;
        int8_t kind;
        int32_t site, goods, integral;
        int16_t type;
        // Compared for each accepted case, so the default -1 also demands that the answer carries
        // no event, as after one is resolved.
        int32_t eventType = -1;  // of the answer's event, -1 for none
    };
    // The order matters: kind 3 is refused until a move has brought an event, each event is
    // resolved before the next move, and the box of 60 is claimed after two resolved events, when
    // the box of 120 is still out of reach.
    const Case cases[] = {
        {"a site not on the board", 1, 9, 0, 0, 27},
        {"nothing to resolve yet", 3, 0, 0, 0, 27},
        {"to the fight", 1, 2, 0, 0, 585, 1},
        {"the fight resolved", 3, 0, 0, 0, 585},
        {"to the temple", 1, 3, 0, 0, 585, 2},
        {"the event resolved", 3, 0, 0, 0, 585},
        {"the box of 60", 4, 0, 0, 60, 585},
        {"claimed twice", 4, 0, 0, 60, 27},
        {"a box not reached", 4, 0, 0, 120, 27},
        {"to the spring: buffs", 1, 4, 0, 0, 585, 4},
        {"a medicament not held", 2, 0, 777, 0, 27},
        {"a medicament", 2, 0, 30101, 0, 585},
        {"the heirs", 5, 0, 0, 0, 585},
        {"the bosses", 6, 0, 0, 0, 585},
        {"an unserved kind", 11, 0, 0, 0, 27},
    };
    for (const Case& c : cases) {
        const auto got = Board(world, c.kind, c.site, c.goods, c.integral);
        EXPECT_EQ(devserver::RecordTypes(got), (std::vector<int16_t>{c.type})) << c.what;
        // A refusal carries no board, so there is no event to compare.
        if (c.type != 585) continue;
        auto a = FindRecord<msg::QX8_MilitaryFlagResponse>(got, 585);
        ASSERT_TRUE(a) << c.what;
        // The event is optional; its absence is turned into -1 to match the table's default.
        const auto& e = a->get_MilitaryFlagEventInfo();
        EXPECT_EQ(e ? e->get_Military_type() : -1, c.eventType) << c.what;
    }
    // The draw: refused until opened, then open, card drawn, number drawn, closed.
    EXPECT_EQ(devserver::RecordTypes(Board(world, 8)), (std::vector<int16_t>{27}));
    auto open = FindRecord<msg::QX8_MilitaryFlagResponse>(Board(world, 7), 585);
    ASSERT_TRUE(open && open->get_DrawInfo());
    EXPECT_EQ(open->get_DrawInfo()->get_Draw_type(), 0);
    // Collects the draw's stage after each step. From 0 at the opening, three draws give 1, 2 and
    // 3; a refused one adds nothing, so the vector comes out short and the comparison fails.
    std::vector<int32_t> types;
    for (int i = 0; i < 3; ++i)
        if (auto a = FindRecord<msg::QX8_MilitaryFlagResponse>(Board(world, 8), 585))
            types.push_back(a->get_DrawInfo()->get_Draw_type());
    EXPECT_EQ(types, (std::vector<int32_t>{1, 2, 3}));
    // The draw is closed after its third step, so a fourth is refused just as one before the
    // opening was.
    EXPECT_EQ(devserver::RecordTypes(Board(world, 8)), (std::vector<int16_t>{27}));
}

// The buffs the board grants: keyed by their icon (the client takes a buff off its bar by the
// key), each icon and its source's picture a bundle of the built content, and those gained
// stay in force on the next whole board.
TEST(HeirsWorldTest, TheBoardsBuffsAreKeyedByIconsTheClientCanShow) {
    // Collects the buffs from three answers, checks their pictures on disk and then asks for the
    // board again.
    HeirsWorld world;
    // A bundle's file name is its resource type times 10^17 plus the id, so a type numbered 2 and
    // id 7217 would give 200000000000007217.bytes. The type is widened to 64 bits before the
    // multiplication, which would not fit in 32. This looks in the built content, not in the
    // source lists.
    auto picture = [](int32_t id) {
        constexpr int64_t kResourceBase = 100000000000000000LL;
        return std::filesystem::exists(
            std::filesystem::path(QX_CONTENT_DIR) / "StreamingAssets" / "abs" /
            (std::to_string(static_cast<int64_t>(QXLResType::TextureUIImage) * kResourceBase + id) +
             ".bytes"));
    };
    std::vector<int32_t> gained;
    // A braced list is evaluated from left to right, so the board is read first, then the move to
    // the spring and then the medicament are made, each on the state left by the one before.
    for (const auto& got : {Board(world, 0), Board(world, 1, 4), Board(world, 2, 0, 30101)}) {
        auto a = FindRecord<msg::QX8_MilitaryFlagResponse>(got, 585);
        ASSERT_TRUE(a && a->get_BufferList());
        for (const auto& [key, buff] : *a->get_BufferList()) {
            ASSERT_TRUE(buff);
            EXPECT_EQ(buff->get_Buffer_icon(), key);
            EXPECT_TRUE(picture(buff->get_Buffer_icon())) << "buff icon " << key;
            EXPECT_TRUE(picture(buff->get_Icon())) << "the picture of buff " << key;
            // Each answer is expected to bring only what it adds: a buff repeated in a later
            // answer would be counted twice and push the total past 4.
            gained.push_back(key);
        }
    }
    EXPECT_EQ(gained.size(), 4u);
    auto again = FindRecord<msg::QX8_MilitaryFlagResponse>(Board(world, 0), 585);
    ASSERT_TRUE(again && again->get_BufferList());
    std::vector<int32_t> held;
    for (const auto& entry : *again->get_BufferList()) held.push_back(entry.first);
    // Compares the order too, so the board has to list the buffs in the order in which they were
    // collected.
    EXPECT_EQ(held, gained) << "the gained buffs are in force on the board";
}

TEST(HeirsWorldTest, SuitBattlesStarAndUnlockInOrder) {
    HeirsWorld world;
    // Kind 0 lists the maps, 1 fights a battle and 2 sweeps one; the list ignores the map and
    // battle, which are sent as 0.
    auto ask = [&world](int8_t kind, int32_t map, int32_t battle) {
        msg::QX8_ChildrenSuitBattleRequest r(kind);
        r.set_Map_id(map);
        r.set_Battle_id(battle);
        return Send(world, HeirsWorld::kSuitBattleRequest, r);
    };
    auto list = FindRecord<msg::QX8_ChildrenSuitBattleResponse>(ask(0, 0, 0), 586);
    ASSERT_TRUE(list && list->get_ChildrenSuitMapList());
    // Three tries at the start. The locked battle and the sweep below are refused and must not use
    // one up, so the single win leaves 2.
    EXPECT_EQ(list->get_Times(), 3);
    EXPECT_EQ(devserver::RecordTypes(ask(1, 21, 202)), (std::vector<int16_t>{27})) << "locked";
    EXPECT_EQ(devserver::RecordTypes(ask(2, 21, 201)), (std::vector<int16_t>{27}))
        << "no sweep below full stars";
    auto won = FindRecord<msg::QX8_ChildrenSuitBattleResponse>(ask(1, 21, 201), 586);
    ASSERT_TRUE(won);
    // The reference points into the answer, so won has to stay alive while battles is used. Map 21
    // is the first of the list, with 201 and 202 as its first two battles.
    const auto& battles = *won->get_ChildrenSuitMapList()->front()->get_ChildrenSuitBattle();
    // A first win gives one star, and it is enough to open battle 202, refused as locked before.
    EXPECT_EQ(battles[0]->get_Star_nun(), 1);
    EXPECT_EQ(battles[1]->get_State(), 1) << "the next one opens";
    EXPECT_EQ(won->get_Times(), 2);
    // Battle 201 exists, but not on map 99, so the battle's id alone must not be enough.
    EXPECT_EQ(devserver::RecordTypes(ask(1, 99, 201)), (std::vector<int16_t>{27})) << "another map";
}

// Stands for the activity world behind the board's tasks: records what reached it.
class RestWorld final : public devserver::FeatureWorld {
  public:
    std::vector<std::pair<int8_t, int32_t>> got;  // kind, quest id
    std::string Name() const override { return "rest"; }
    std::vector<int16_t> RequestTypes() const override { return {124}; }
    bool OnRequest(const std::string&, const ParsedRequest& request,
                   const devserver::Reply& reply) override {
        auto r = devserver::ReadRequest<msg::ActivityQuestRequest>(request);
        // Returns without a reply for a request it cannot decode, so the world reports it as not
        // handled.
        if (!r) return false;
        got.emplace_back(r->get_ReqType(), r->get_QuestID());
        // Replies with no records, which lets the test tell a request passed on, {}, from one the
        // board's tasks refused, {27}, or answered, {440}.
        reply({});
        return true;
    }
};

TEST(HeirsWorldTest, TheBoardsTasksAnswerTheirTypeAndClaimsAndLeaveTheRestToTheHub) {
    using devserver::HeirsBoardTasks;
    // Declared before the tasks, which keep working through its address, so it is destroyed after
    // them.
    RestWorld hub;
    HeirsBoardTasks tasks(&hub);
    // The lambda checks that the request was taken; for the hub's requests that covers the whole
    // way through the tasks to the hub and back.
    const auto ask = [&tasks](int8_t kind, int32_t quest, int32_t type) {
        msg::ActivityQuestRequest r(kind);
        r.set_QuestID(quest);
        r.set_QuestType(type);
        Records got;
        EXPECT_TRUE(devserver::AskWorld(tasks, kRole, HeirsBoardTasks::kQuestRequest, r, got));
        return got;
    };
    // The type 31 in the request marks the list as the board's; the same kind with type 0 belongs
    // to the hub, as a case below shows.
    auto list = FindRecord<msg::ActivityQuestResponse>(ask(0, 0, 31), 440);
    ASSERT_TRUE(list && list->get_ActivityQuestMsgList());
    EXPECT_EQ(list->get_QuestType(), 31);
    std::vector<std::pair<int32_t, int8_t>> states;
    for (const auto& q : *list->get_ActivityQuestMsgList()) {
        states.emplace_back(q->get_QuestID(), q->get_QuestState());
        // Each award names the silver's picture, which its cell shows.
        ASSERT_TRUE(q->get_ResourceList() && q->get_ResourceList()->size() == 1u);
        EXPECT_EQ(q->get_ResourceList()->front()->get_Icon(), 7217) << q->get_QuestID();
    }
    // 3101 is at 2 and can be claimed, and 3102 at 1 is refused as not done. The claims below rely
    // on these starting states.
    EXPECT_EQ(states, (std::vector<std::pair<int32_t, int8_t>>{{3101, 2}, {3102, 1}, {3103, 4}}));
    struct Case {
        const char* what;
        int8_t kind;
        int32_t quest, type;
        std::vector<int16_t> types;
    };
    // Claims are sent with type 0, so it is the quest's id that decides: 3101 and 3102 are handled
    // by the board's tasks and 5001 goes on. The first claim changes the state that makes the
    // second one fail.
    for (const Case& c :
         {Case{"claims its task", 1, 3101, 0, {440}}, Case{"claimed already", 1, 3101, 0, {27}},
          Case{"not done yet", 1, 3102, 0, {27}}, Case{"the hub's list", 0, 0, 0, {}},
          Case{"the hub's claim", 1, 5001, 0, {}}})
        EXPECT_EQ(devserver::RecordTypes(ask(c.kind, c.quest, c.type)), c.types) << c.what;
    EXPECT_EQ(tasks.TaskState(kRole, 3101), HeirsBoardTasks::kClaimed);
    // A quest that is not the board's reads as 0, even after its claim has passed through.
    EXPECT_EQ(tasks.TaskState(kRole, 5001), 0);
    // The exact list, in order, also shows that the refused claims on 3101 and 3102 stayed with
    // the board's tasks and were not handed to the hub.
    EXPECT_EQ(hub.got, (std::vector<std::pair<int8_t, int32_t>>{{0, 0}, {1, 5001}}))
        << "only the hub's requests reach it";
}

}  // namespace
}  // namespace qx::features::heirs::test
