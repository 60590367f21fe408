// The profile a player's portrait opens (request 72 kind 1) answers every player the kings'
// fight, the chat and the clan war show, by the name they show him under, and so do his details
// (kind 0); a player no screen names is still refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ChatAllResponse.h"
#include "protocol/ChatResponse.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/ClanFightRanking.h"
#include "protocol/EnterPlayerInfo.h"
#include "protocol/FriendResponse.h"
#include "protocol/KingsFightRequest.h"
#include "protocol/KingsFightResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QueryPlayerDetailRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/devserver/TournamentWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
constexpr const char* kRole = "captain";
// The player attribute of a character card's portrait.
constexpr int16_t kPortraitAttribute = 154;

// Each test first gathers a map from user id to the name some screen shows, then asks for the
// profile of every id in that map and compares the two. The requests go straight to the world
// objects in worlds_, as the role kRole. Entries are keyed by id, so a player listed on several
// screens is asked for once, under the name stored last.
class PlayerProfilesTest : public ::testing::Test {
  protected:
    // The world the login road hands a request type to: the first naming it.
    FeatureWorld& WorldFor(int16_t type) {
        // Worlds are tried in the order MakeFeatureWorlds returned them, so if two name the same
        // request type the earlier one gets it, whatever the later one could answer.
        for (auto& w : worlds_)
            for (int16_t t : w->RequestTypes())
                if (t == type) return *w;
        // ADD_FAILURE marks the test failed but does not leave the function, and a reference still
        // has to be returned, hence the fallback to the first world. That fallback needs worlds_
        // to hold at least one entry.
        ADD_FAILURE() << "no world serves " << type;
        return *worlds_.front();
    }
    // user id -> name, of every player the kings' fight answer lists.
    void Collect(const msg::KingsFightRequest& asked, std::map<int32_t, std::string>& shown) {
        // Returns void because the ASSERT macros below need a void function. A failed ASSERT here
        // leaves only this helper: the calling test goes on with whatever the map already holds.
        WorldRecords got;
        ASSERT_TRUE(AskWorld(WorldFor(TournamentWorld::kKingsRequest), kRole,
                             TournamentWorld::kKingsRequest, asked, got));
        auto answer = FindRecord<msg::KingsFightResponse>(got, TournamentWorld::kKingsResponse);
        ASSERT_TRUE(answer) << WarningText(got);
        // An answer without a list adds nothing and raises no failure here; the caller's minimum
        // size check catches a map that stayed too small. The logged-in player's own id is left
        // out, and a missing name is stored as an empty string.
        if (const auto& list = answer->get_EnterPlayerInfoList())
            for (const auto& p : *list)
                if (p && p->get_User_id() != LoginRoad::kUserId)
                    shown[p->get_User_id()] = p->get_UserName().value_or("");
    }
    // Uses EXPECT rather than ASSERT because it returns a value. When the call fails the records
    // are still handed back, so the caller's own check can print the warning text along with the
    // player's id and name.
    WorldRecords Profile(int32_t userId) {
        msg::QueryPlayerDetailRequest asked(1);
        asked.set_User_id(userId);
        WorldRecords got;
        EXPECT_TRUE(AskWorld(WorldFor(ShopWorld::kDetailRequest), kRole, ShopWorld::kDetailRequest,
                             asked, got));
        return got;
    }
    // The profile's Details (generalType 0) and Children (1) buttons.
    WorldRecords Details(int32_t userId, int8_t generalType) {
        msg::QueryPlayerDetailRequest asked(0);
        asked.set_User_id(userId);
        asked.set_GeneralType(generalType);
        WorldRecords got;
        EXPECT_TRUE(AskWorld(WorldFor(ShopWorld::kDetailRequest), kRole, ShopWorld::kDetailRequest,
                             asked, got));
        return got;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own set
    // of worlds, while the requests inside one test share that set.
    std::vector<std::unique_ptr<FeatureWorld>> worlds_ = MakeFeatureWorlds();
};

TEST_F(PlayerProfilesTest, EveryKingsFightPlayerHasTheProfileOfTheNameShown) {
    std::map<int32_t, std::string> shown;
    // The upper bound is included, so the last stage reached is asked for too: were it 3, groups
    // 1, 2 and 3 would be queried.
    for (int32_t stage = 1; stage <= TournamentWorld::kKingsReached; ++stage) {
        msg::KingsFightRequest players(1);
        players.set_GroupId(stage);
        Collect(players, shown);
    }
    // A match's details: its two players, with their generals.
    msg::KingsFightRequest match(2);
    // A match id is the first match's id plus 100 for each stage. For stage 3 the offset would be
    // 300, so this asks for a match of the last stage the loop above covered.
    match.set_Against_id(TournamentWorld::kFirstMatch + TournamentWorld::kKingsReached * 100);
    Collect(match, shown);
    // Without a minimum, an empty or nearly empty map would let the loop below pass while checking
    // almost nothing.
    ASSERT_GE(shown.size(), 12u);
    for (const auto& [id, name] : shown) {
        const auto got = Profile(id);
        auto profile = FindRecord<msg::QueryPlayerDetailResponse>(got, ShopWorld::kDetailAnswer);
        // A missing record ends the whole test at this player, since the lines below dereference
        // it. The EXPECT checks that follow let the loop go on, so one run can report several
        // mismatched players.
        ASSERT_TRUE(profile) << id << " " << name << ": " << WarningText(got);
        EXPECT_EQ(profile->get_User_id(), id);
        EXPECT_EQ(profile->get_RespType(), 1);
        EXPECT_EQ(profile->get_UserName().value_or(""), name);
        EXPECT_GT(profile->get_Level(), 0) << name;
        // His profile's Details and Children show generals under his own name.
        for (int8_t generalType : {0, 1}) {
            const auto more = Details(id, generalType);
            auto details =
                FindRecord<msg::QueryPlayerDetailResponse>(more, ShopWorld::kDetailAnswer);
            ASSERT_TRUE(details) << id << " " << name << ": " << WarningText(more);
            EXPECT_EQ(details->get_RespType(), 0);
            EXPECT_EQ(details->get_User_id(), id);
            EXPECT_EQ(details->get_UserName().value_or(""), name);
            // His rank and office read the same on both screens.
            EXPECT_EQ(details->get_NobilityName(), profile->get_NobilityName()) << name;
            EXPECT_EQ(details->get_Official_icon(), profile->get_Official_icon()) << name;
            // The list must exist before it is dereferenced on the next line. An empty list is a
            // failure too, for both general types.
            ASSERT_TRUE(details->get_GeneralList());
            EXPECT_FALSE(details->get_GeneralList()->empty()) << name;
            // His character card shows his own portrait.
            if (const auto& attributes = details->get_AttributeList())
                for (const auto& a : *attributes)
                    if (a && a->get_Attribute_id() == kPortraitAttribute) {
                        // Compared only when the answer carries the portrait attribute; details
                        // without an attribute list, or without that id in it, pass this step.
                        EXPECT_EQ(a->get_Attribute_value(), details->get_Icon()) << name;
                    }
        }
    }
}

// The chat's lines, the offline lines, the friends and the strangers' requests name players whose
// portraits open their profiles.
TEST_F(PlayerProfilesTest, EveryChatAndFriendsPlayerHasTheProfileOfTheNameShown) {
    std::map<int32_t, std::string> shown;
    // Shared by the chat files and the friends file. It takes a null list or null line without
    // failing, and skips lines spoken by the logged-in player.
    auto lines = [&](const std::shared_ptr<std::vector<std::shared_ptr<msg::ChatResponse>>>& l) {
        if (l)
            for (const auto& line : *l)
                if (line && line->get_User_id() != LoginRoad::kUserId)
                    shown[line->get_User_id()] = line->get_User_name().value_or("");
    };
    // These names are read straight from the world's data files, not asked of a world, so the test
    // ties the stored data to what the profile request answers.
    for (const char* file : {"social_chat.json", "social_offline.json"}) {
        msg::ChatAllResponse chat;
        ReadWorldFile(file, chat);
        lines(chat.get_ChatResponseList());
    }
    msg::MyFriendsResponse friends;
    ReadWorldFile("social_friends.json", friends);
    lines(friends.get_ChatResponseList());
    ASSERT_TRUE(friends.get_FriendList());
    // Runs after the chat lines, so for an id found in both places the friend list's name is the
    // one the profile must match.
    for (const auto& f : *friends.get_FriendList())
        if (f) shown[f->get_User_id()] = f->get_UserName().value_or("");
    ASSERT_GE(shown.size(), 3u);
    for (const auto& [id, name] : shown) {
        const auto got = Profile(id);
        auto profile = FindRecord<msg::QueryPlayerDetailResponse>(got, ShopWorld::kDetailAnswer);
        ASSERT_TRUE(profile) << id << " " << name << ": " << WarningText(got);
        EXPECT_EQ(profile->get_User_id(), id);
        EXPECT_EQ(profile->get_UserName().value_or(""), name);
        EXPECT_GT(profile->get_Level(), 0) << name;
    }
}

// The clan war's ranking and the copy rooms' members name players whose portraits and rows open
// their profiles.
TEST_F(PlayerProfilesTest, EveryClanWarPlayerHasTheProfileOfTheNameShown) {
    std::map<int32_t, std::string> shown;
    WorldRecords got;
    msg::QX8_ClanFightRequest ranking;
    ranking.set_ReqType(ClanwarWorld::kAskRanking);
    ASSERT_TRUE(AskWorld(WorldFor(ClanwarWorld::kWarRequest), kRole, ClanwarWorld::kWarRequest,
                         ranking, got));
    auto ranked = FindRecord<msg::QX8_ClanFightMapResponse>(got, ClanwarWorld::kMapResponse);
    // The && stops at a null record, so the list is read only from an answer that was found. On
    // failure the warning text shows what came back instead.
    ASSERT_TRUE(ranked && ranked->get_ClanFightRankingList()) << WarningText(got);
    for (const auto& row : *ranked->get_ClanFightRankingList())
        if (row && row->get_User_id() != LoginRoad::kUserId)
            shown[row->get_User_id()] = row->get_PlayerName().value_or("");
    // Emptied before reuse so that the lookup and warning text below can draw only on the copy
    // rooms' answer, not on records left from the ranking.
    got.clear();
    msg::QX8_ClanFightCopyRequest rooms;
    rooms.set_ReqType(ClanwarWorld::kCopyList);
    ASSERT_TRUE(AskWorld(WorldFor(ClanwarWorld::kCopyRequest), kRole, ClanwarWorld::kCopyRequest,
                         rooms, got));
    auto copies = FindRecord<msg::QX8_ClanFightCopyResponse>(got, ClanwarWorld::kCopyResponse);
    ASSERT_TRUE(copies && copies->get_ClanFightCopyInstanceList()) << WarningText(got);
    for (const auto& room : *copies->get_ClanFightCopyInstanceList())
        if (room && room->get_AttackLeaderList())
            for (const auto& m : *room->get_AttackLeaderList())
                if (m && m->get_UserId() != LoginRoad::kUserId)
                    shown[m->get_UserId()] = m->get_PlayerName().value_or("");
    // Counts distinct players over the ranking and the rooms together, so somebody present in both
    // counts once.
    ASSERT_GE(shown.size(), 4u);
    for (const auto& [id, name] : shown) {
        const auto profile = Profile(id);
        auto found = FindRecord<msg::QueryPlayerDetailResponse>(profile, ShopWorld::kDetailAnswer);
        ASSERT_TRUE(found) << id << " " << name << ": " << WarningText(profile);
        EXPECT_EQ(found->get_User_id(), id);
        EXPECT_EQ(found->get_UserName().value_or(""), name);
        EXPECT_GT(found->get_Level(), 0) << name;
    }
}

// The counterpart of the tests above: it keeps a world from passing them by inventing a profile
// for whatever id it is asked about.
TEST_F(PlayerProfilesTest, APlayerNoScreenNamesIsRefused) {
    const auto got = Profile(99999);
    EXPECT_EQ(FindRecord<msg::QueryPlayerDetailResponse>(got, ShopWorld::kDetailAnswer), nullptr);
    // The two request kinds refuse with different sentences, and both are compared word for word,
    // so rewording either message means changing it here as well.
    EXPECT_EQ(WarningText(got), "There is no such player.");
    EXPECT_EQ(WarningText(Details(99999, 0)), "That player's details are not shown.");
}

}  // namespace
}  // namespace qx::devserver
