// The country page's requests a role sends once in a country: the ranking's challenges and its
// award, standing in the election, appointments from the candidate list, and the cabinets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ClanListResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingRequest.h"
#include "protocol/ClanRankingResponse.h"
#include "protocol/ClanRequest.h"
#include "protocol/QX8_ClanCabinetRequest.h"
#include "protocol/QX8_ClanCabinetResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/ArmyWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/SocialWorld.h"
#include "testing/devserver/WorldCalls.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
constexpr const char* kCountryRole = "player";

// Kind 0 asks for a country's ranking, 1 challenges the holder of rank `slot`, and 5 takes the
// award, which is sent with country 0.
msg::ClanRankingRequest Ranking(int8_t kind, int32_t clan, int32_t slot = 0) {
    msg::ClanRankingRequest r(kind);
    r.set_Clan_id(clan);
    r.set_Clan_ranking_id(slot);
    return r;
}

// The candidate's user id travels in the request's Donate_money field, beside the name; the
// country is fixed at 1, the one the test joins.
msg::ClanRequest Appoint(int8_t kind, const std::string& name, int32_t user) {
    msg::ClanRequest r(kind);
    r.set_Clan_id(1);
    r.set_User_name(name);
    r.set_Donate_money(user);
    return r;
}

msg::QX8_ClanCabinetRequest Cabinet(int8_t clan) {
    msg::QX8_ClanCabinetRequest r(0);
    r.set_ClanId(clan);
    return r;
}

// Who holds each rank, by rank number.
std::vector<std::string> Holders(const WorldRecords& got) {
    // Builds entries such as "3 Rider" in the order the rows came. An answer without a ranking
    // gives an empty list, so a missing ranking fails the comparison instead of crashing it.
    std::vector<std::string> out;
    auto list = FindRecord<msg::ClanRankingListResponse>(got, SocialWorld::kCountryRanking);
    if (list && list->get_ListRanking())
        for (const auto& row : *list->get_ListRanking())
            out.push_back(std::to_string(row->get_Clan_ranking_id()) + " " +
                          row->get_PlayerName().value_or(""));
    return out;
}

// One world serves the whole table, so each case starts from the ranks, challenges and award the
// earlier ones left. Moving or removing a case changes what the later ones must expect.
TEST(CountryWorldTest, EachCountryRequestIsAnsweredFromTheWorld) {
    // Declared before the world because the payer handed to the world holds a reference to it.
    // Gold the country page awards is paid here.
    ArmyWorld purse;
    SocialWorld world;
    world.PayGoldThrough(
        [&purse](const std::string& role, int64_t gold) { return purse.PayGold(role, gold); });
    // Without a country: any cabinet may be looked at.
    WorldRecords cabinet;
    ASSERT_TRUE(AskWorld(world, kCountryRole, SocialWorld::kCabinetRequest, Cabinet(2), cabinet));
    auto shown = FindRecord<msg::QX8_ClanCabinetResponse>(cabinet, SocialWorld::kCabinetResponse);
    ASSERT_TRUE(shown) << WarningText(cabinet);
    EXPECT_EQ(shown->get_ClanId(), 2);
    EXPECT_EQ(shown->get_State(), 0);

    // The role joins country 1 and then sets its notice. The ranking cases need the membership,
    // and the check at the end needs the text.
    WorldRecords got;
    msg::ClanRequest join(1);
    join.set_Clan_id(1);
    ASSERT_TRUE(AskWorld(world, kCountryRole, SocialWorld::kClanRequest, join, got));
    msg::ClanRequest notice(3);
    notice.set_Clan_id(1);
    notice.set_Notice("Hold the pass");
    ASSERT_TRUE(AskWorld(world, kCountryRole, SocialWorld::kClanRequest, notice, got));

    struct Case {
        const char* name;
        int16_t type;
        std::function<void(WorldRecords&)> ask;
        const char* warning;               // the refusal, or with an answer the player's note
        std::vector<std::string> holders;  // the ranking answered, when one is
    };
    // The returned function keeps the request by reference and runs later, in the loop. The
    // requests therefore have to be named locals that outlive the table; a temporary passed here
    // would be gone by then.
    auto ask = [&](int16_t type, const thrift::Record& r) {
        return [&world, type, &r](WorldRecords& out) {
            ASSERT_TRUE(AskWorld(world, kCountryRole, type, r, out));
        };
    };
    const auto load = Ranking(0, 1), other = Ranking(0, 2), none = Ranking(1, 1, 0),
               lancer = Ranking(1, 1, 4), rider = Ranking(1, 1, 3), award = Ranking(5, 0);
    const auto stand = msg::ClanRequest(16);
    // The appointment has kind 3, the same kind that set the notice above, so a world that
    // confused the two would overwrite the notice. That is what the last check looks for.
    const auto appoint = Appoint(3, "Rider", 90003), stranger = Appoint(4, "Nobody", 99999);
    const auto badCabinet = Cabinet(9);
    const int16_t rank = SocialWorld::kClanRankingRequest, clan = SocialWorld::kClanRequest;
    // The player holds no rank at first, so winning rank 4 drops Lancer from the list. Winning
    // rank 3 then swaps places, and Rider moves to 4. The next three wins swap the same two again,
    // which makes five wins, and the sixth challenge is refused. The earlier refusals for the
    // empty rank and the own rank did not use up a challenge.
    const std::vector<Case> cases = {
        {"the ranking", rank, ask(rank, load), nullptr, {"3 Rider", "4 Lancer", "5 Scout"}},
        {"another country's", rank, ask(rank, other), SocialWorld::kOwnCountryOnly, {}},
        {"a rank nobody holds", rank, ask(rank, none), SocialWorld::kNoRank, {}},
        {"a won challenge",
         rank,
         ask(rank, lancer),
         "You won rank 4 from Lancer.",
         {"3 Rider", "4 player", "5 Scout"}},
        {"the own rank", rank, ask(rank, lancer), SocialWorld::kOwnRank, {}},
        {"the holder takes the old rank",
         rank,
         ask(rank, rider),
         "You won rank 3 from Rider.",
         {"3 player", "4 Rider", "5 Scout"}},
        {"the award",
         rank,
         ask(rank, award),
         "You took 500 gold.",
         {"3 player", "4 Rider", "5 Scout"}},
        {"the award again", rank, ask(rank, award), SocialWorld::kRankAwardTaken, {}},
        {"third", rank, ask(rank, lancer), "You won rank 4 from Rider.", {}},
        {"fourth", rank, ask(rank, rider), "You won rank 3 from Rider.", {}},
        {"fifth", rank, ask(rank, lancer), "You won rank 4 from Rider.", {}},
        {"past the day's challenges", rank, ask(rank, rider), SocialWorld::kNoChallenges, {}},
        // The world's election has the player among its candidates already.
        {"standing in the election again", clan, ask(clan, stand), SocialWorld::kStanding, {}},
        {"an appointment by no king", clan, ask(clan, appoint), SocialWorld::kNoRight, {}},
        {"an appointment of no candidate",
         clan,
         ask(clan, stranger),
         SocialWorld::kNoCandidate,
         {}},
        {"no such cabinet",
         SocialWorld::kCabinetRequest,
         ask(SocialWorld::kCabinetRequest, badCabinet),
         SocialWorld::kNoCountry,
         {}},
    };
    for (const auto& c : cases) {
        WorldRecords answer;
        // A fatal check inside this function leaves just the function, not the test, so the answer
        // is tested for emptiness before its first record is read.
        c.ask(answer);
        ASSERT_FALSE(answer.empty()) << c.name << ": answered";
        // A refusal is a warning as the first record. A warning that follows another record is the
        // note that comes with a granted request.
        const bool refused = answer.front().first == 27;
        if (refused) {
            EXPECT_EQ(WarningText(answer), c.warning ? c.warning : "") << c.name;
            continue;
        }
        EXPECT_EQ(WarningText(answer), c.warning ? c.warning : "") << c.name;
        // An empty list here means the ranking is not compared, as in the third to fifth
        // challenges, where the note alone is checked.
        if (!c.holders.empty()) {
            EXPECT_EQ(Holders(answer), c.holders) << c.name;
        }
        // The name is wrapped in a string so that the text is compared and not the pointers.
        if (std::string(c.name) == "the award") {
            EXPECT_NE(FindRecord<msg::UpdatePLayerAttributeListResponse>(answer,
                                                                         ArmyWorld::kAttributeList),
                      nullptr)
                << "the gold is paid into the purse";
        }
    }
    // The appointment left the notice as it was.
    WorldRecords page;
    msg::ClanRequest open(0);
    open.set_Clan_id(1);
    ASSERT_TRUE(AskWorld(world, kCountryRole, clan, open, page));
    auto country = FindRecord<msg::ClanListResponse>(page, SocialWorld::kCountryPage);
    ASSERT_TRUE(country);
    EXPECT_EQ(country->get_Notice().value_or(""), "Hold the pass");
}

}  // namespace
}  // namespace qx::devserver
