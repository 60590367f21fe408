// The city world's alliance name search (161 kind 5), as the player searches 68060/68061 and the
// mail picker send it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "testing/devserver/CityWorld.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;

// Each case sends one kind 5 request, and its single answer is either a warning or a user list
// whose names must match in content and order.
TEST(CityWorldSearchTest, ANameSearchFindsThePlayersWhoseNamesHoldTheText) {
    CityWorld world;
    struct Case {
        std::string text;
        int32_t dungeon;
        bool warned;
        std::vector<std::string> found;
    };
    // "SCOUT" finds Scout, so letter case does not count. A search of one character is refused:
    // "R" is one, and so are the two UTF-8 bytes of the accented letter, which shows that
    // characters are counted and not bytes. "zz" is long enough, so it gets an answer with nobody
    // in it.
    for (const auto& c : std::vector<Case>{
             {"Ri", 0, false, {"Rider"}},
             {"er", CityWorld::kRegion, false, {"Rider", "Lancer", "Ranger"}},
             {"SCOUT", 9, false, {"Scout"}},
             {"zz", 0, false, {}},
             {"R", 0, true, {}},
             {"\xc3\xa9", 0, true, {}},
             {"", 0, true, {}},
         }) {
        msg::QX8_DungeonAllyRequest r;
        r.set_ReqType(5);
        r.set_Dungeon_id(c.dungeon);
        r.set_Ally_msg(c.text);
        ParsedRequest parsed;
        parsed.type = CityWorld::kAllyRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        // The callback overwrites what came before, so the size check below sees the records of
        // the last call.
        ASSERT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& rs) { got = rs; }));
        ASSERT_EQ(got.size(), 1u) << c.text;
        if (c.warned) {
            // 27 is the message type of a warning, which carries no user list to read on.
            EXPECT_EQ(got[0].first, 27) << c.text;
            continue;
        }
        ASSERT_EQ(got[0].first, CityWorld::kAllyResponse) << c.text;
        msg::QX8_DungeonAllyAllResponse answer;
        thrift::Deserialize(answer, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(answer.get_RespType(), 5);
        ASSERT_TRUE(answer.get_UserListResponse()) << "an empty find is an empty list, not none";
        std::vector<std::string> names;
        for (const auto& u : *answer.get_UserListResponse()) {
            names.push_back(u->get_User_name().value_or(""));
            // An invitation from the list goes to the player's own region.
            EXPECT_EQ(u->get_Dungeon_id(), CityWorld::kRegion);
            EXPECT_GT(u->get_User_id(), 0);
        }
        // The comparison is ordered: "er" must give Rider, Lancer, Ranger in that sequence.
        EXPECT_EQ(names, c.found) << c.text;
    }
}

}  // namespace
}  // namespace qx::devserver
