// The dev server's army world: the formations it lists, the save it keeps and answers back, and
// the warning for what it does not model.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
using Page = OrderedMap<int32_t, int32_t>;

Records Ask(ArmyWorld& world, const std::string& role, const msg::NewPlayerEmbattleRequest& r) {
    ParsedRequest parsed;
    parsed.type = ArmyWorld::kEmbattleRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest(role, parsed, [&](const Records& records) { got = records; }));
    return got;
}

msg::NewPlayerEmbattleResponse Answer(const Records& records) {
    EXPECT_EQ(records.size(), 1u);
    msg::NewPlayerEmbattleResponse answer;
    if (records.empty()) return answer;
    EXPECT_EQ(records[0].first, ArmyWorld::kEmbattleResponse);
    thrift::Deserialize(answer, records[0].second.data(), records[0].second.size());
    return answer;
}

msg::NewPlayerEmbattleRequest Save(int32_t type, Page sites) {
    msg::NewPlayerEmbattleRequest save(ArmyWorld::kSave);
    save.set_Embattle_type(type);
    save.set_General_site(std::make_shared<Page>(std::move(sites)));
    return save;
}

TEST(ArmyWorldTest, ListsTheEntrysFormationsThenKeepsEachRolesSaves) {
    ArmyWorld world;
    auto listed = Answer(Ask(world, "Captain", msg::NewPlayerEmbattleRequest(ArmyWorld::kList)));
    ASSERT_TRUE(listed.get_Sequence());
    ASSERT_EQ(listed.get_Sequence()->size(), 1u);
    EXPECT_EQ(listed.get_Sequence()->front()->get_Embattle_type(), 1);

    Page sites;
    sites.insert_or_assign(4, 1003);
    sites.insert_or_assign(0, 1001);
    auto saved = Answer(Ask(world, "Captain", Save(1, sites)));
    ASSERT_TRUE(saved.get_Embattle());
    EXPECT_EQ(saved.get_Type(), 0);
    ASSERT_TRUE(saved.get_Embattle()->get_General_site());
    EXPECT_EQ(*saved.get_Embattle()->get_General_site(), sites);
    // The rest of the record stays as it was.
    EXPECT_EQ(saved.get_Embattle()->get_Sequence_name(), std::string("First"));
    EXPECT_EQ(world.Saves(), 1);

    auto held = world.Held("Captain", 1);
    ASSERT_TRUE(held && held->get_General_site());
    EXPECT_EQ(*held->get_General_site(), sites);
    // Another role keeps the entry's formation.
    auto other = world.Held("Player", 1);
    ASSERT_TRUE(other && other->get_General_site());
    EXPECT_EQ(other->get_General_site()->size(), 2u);

    // A new type is added to the list.
    Answer(Ask(world, "Captain", Save(43, {})));
    listed = Answer(Ask(world, "Captain", msg::NewPlayerEmbattleRequest(ArmyWorld::kList)));
    EXPECT_EQ(listed.get_Sequence()->size(), 2u);
}

TEST(ArmyWorldTest, RefusesWhatItDoesNotModelAndChangesNothing) {
    ArmyWorld world;
    msg::NewPlayerEmbattleRequest noType(ArmyWorld::kSave);
    msg::NewPlayerEmbattleRequest other(7);
    other.set_Embattle_type(1);
    for (const auto& request : {noType, other}) {
        auto got = Ask(world, "Captain", request);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 27);
        msg::WarningResponse warning;
        thrift::Deserialize(warning, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(warning.get_WarningContent(), std::string(ArmyWorld::kNotServed));
    }
    EXPECT_EQ(world.Saves(), 0);
    EXPECT_EQ(world.Held("Captain", 1)->get_General_site()->size(), 2u);

    ParsedRequest garbage;
    garbage.type = ArmyWorld::kEmbattleRequest;
    garbage.body = std::string("\xff\xff\xff", 3);
    EXPECT_FALSE(world.OnRequest("Captain", garbage, [](const Records&) {}));
}

}  // namespace
}  // namespace qx::devserver
