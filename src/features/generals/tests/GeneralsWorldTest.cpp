// The dev world's roster: the captain's dressed list, recruiting a complete soul once, and the
// refusals that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/ArtifactBuildInfo.h"
#include "protocol/BiographiesEvent.h"
#include "protocol/GeneralArtifactGroup.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/GeneralSwapInfo.h"
#include "protocol/GenralMedalSkill.h"
#include "protocol/HexagramAttributesAll.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponRequest.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_BiographiesEventRequest.h"
#include "protocol/QX8_BiographiesEventResponse.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralAdvanceRequest.h"
#include "protocol/QX8_GeneralAwakenRequest.h"
#include "protocol/QX8_GeneralFetterAllResponse.h"
#include "protocol/QX8_GeneralFetterRequest.h"
#include "protocol/QX8_GeneralFetterResponse.h"
#include "protocol/QX8_GeneralGrowthLineRequest.h"
#include "protocol/QX8_GeneralHexagramRequest.h"
#include "protocol/QX8_GeneralHexagramResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralMasteryRequest.h"
#include "protocol/QX8_GeneralOfficialAllResponse.h"
#include "protocol/QX8_GeneralOfficialRequest.h"
#include "protocol/QX8_GeneralOfficialResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillAllResponse.h"
#include "protocol/QX8_GeneralSkillRequest.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSwapRequest.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "protocol/QX8_GenralMedalRequest.h"
#include "protocol/QX8_GenralMedalResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/WorldCalls.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;

// One request as the client sends it, and what the world answered.
Records Asked(GeneralsWorld& world, const std::string& role, int16_t type,
              const thrift::Record& request) {
    // The helper returns a value, so it can't use ASSERT_*, which needs a void function. A failed
    // exchange is recorded by EXPECT_TRUE and the list is still returned, perhaps empty, so a
    // caller checks the size before it indexes a record.
    Records got;
    EXPECT_TRUE(devserver::AskWorld(world, role, type, request, got));
    return got;
}

// Sends the general request that both lists and recruits; reqType picks which. Listing concerns no
// single general, so those callers pass 0 for general, and Id and Page are 0 for both uses.
Records Ask(GeneralsWorld& world, const std::string& role, int8_t reqType, int32_t general) {
    msg::NewGeneralRequest request(reqType);
    request.set_Id(0);
    request.set_General_id(general);
    request.set_Page(0);
    return Asked(world, role, GeneralsWorld::kGeneralRequest, request);
}

// Spends books on a general through the bag request. The item travels in the instance id field,
// and the role defaults to the captain, so a test about another account must name it as the last
// argument.
Records UseBooks(GeneralsWorld& world, int8_t kind, int32_t general, int32_t item, int32_t num,
                 const std::string& role = LoginRoad::kCaptainRole) {
    msg::QX8_PlayerBagRequest request(kind);
    request.set_General_id(general);
    request.set_Instance_id(item);
    request.set_Index(0);
    request.set_Num(num);
    return Asked(world, role, GeneralsWorld::kBagRequest, request);
}

// Covers the three swap operations with one request. Asking for the cost or the candidates needs
// only id, so those callers pass 0 as swapId; the exchange itself needs both sides.
Records Swap(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t id,
             int32_t swapId) {
    msg::QX8_GeneralSwapRequest request(kind);
    request.set_Id(id);
    request.set_SwapId(swapId);
    return Asked(world, role, GeneralsWorld::kSwapRequest, request);
}

// Decodes a record's payload as T without looking at the type number in record.first. The caller
// has to settle the type first, by an assertion or by the order of the answer, because nothing
// here notices bytes that belong to another message.
template <class T>
T Read(const std::pair<int16_t, std::string>& record) {
    T out;
    thrift::Deserialize(out, record.second.data(), record.second.size());
    return out;
}

TEST(GeneralsWorld, TheCaptainListsTheDressedThreeAndOthersTheEntryList) {
    GeneralsWorld world;
    // The captain's last general still collects its soul (state 1), so his roster has a card
    // that opens the screen of a general not recruited.
    for (const auto& [role, count, firstLevel, lastState] :
         {std::tuple{std::string(LoginRoad::kCaptainRole), size_t{4}, 12, 1},
          std::tuple{std::string("Player"), size_t{3}, 12, 0}}) {
        // The loop runs the same checks for two roles, so the trace adds the role's name to any
        // failure inside.
        SCOPED_TRACE(role);
        auto got = Ask(world, role, GeneralsWorld::kList, 0);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 305);
        auto list = Read<msg::QX8_GeneralListResponse>(got[0]);
        ASSERT_TRUE(list.get_GeneralList());
        // An ASSERT and not an EXPECT: front() and back() below are undefined on an empty list, so
        // a wrong count has to end the test here.
        ASSERT_EQ(list.get_GeneralList()->size(), count) << "the entry's count";
        EXPECT_EQ(list.get_GeneralList()->front()->get_Level(), firstLevel);
        EXPECT_EQ(list.get_GeneralList()->back()->get_State(), lastState);
    }
}

// The pages that read a general's potential from his attribute list (the visit and ward cards'
// badges, their order) find it there: attribute 7 holds the record's potential.
TEST(GeneralsWorld, TheCaptainsGeneralsCarryTheirPotentialAsAttributeSeven) {
    GeneralsWorld world;
    // The decoded answer is kept in a named variable because the loop below walks a list reached
    // through it. A range-for over a member of a temporary answer could outlive the object that
    // owns the list.
    auto list = Read<msg::QX8_GeneralListResponse>(
        Ask(world, LoginRoad::kCaptainRole, GeneralsWorld::kList, 0).at(0));
    ASSERT_TRUE(list.get_GeneralList());
    for (const auto& general : *list.get_GeneralList()) {
        SCOPED_TRACE(general->get_General_id());
        ASSERT_TRUE(general->get_AttributeList());
        // Counting the matches, and not stopping at the first, catches both a missing attribute
        // (0) and a duplicated one (2 or more). Comparing the value alone would pass for a general
        // with no attribute 7 at all.
        int found = 0;
        for (const auto& a : *general->get_AttributeList())
            if (a && a->get_Attribute_id() == 7) {
                ++found;
                EXPECT_EQ(a->get_Attribute_value(), general->get_Potential());
            }
        EXPECT_EQ(found, 1);
    }
}

// Runs recruit requests against one world and checks the kind of answer, its content and the
// record left behind. A success is a single attribute push (type 41), a refusal a single warning
// (type 27).
TEST(GeneralsWorld, ACompleteSoulIsRecruitedOnceAndEverythingElseRefused) {
    GeneralsWorld world;
    struct Case {
        const char* why;
        std::string role;
        int32_t general;
        bool recruits;
    };
    const std::string captain = LoginRoad::kCaptainRole;
    // The order matters because the cases share the world. 1003 is first refused to another role,
    // then recruited by the captain, and the last case asks for it again to show that the
    // recruiting has used up its one chance.
    const std::vector<Case> cases = {
        {"another role has no soul-complete general", "Player", 1003, false},
        {"already recruited", captain, 1001, false},
        {"no such general", captain, 4242, false},
        {"the complete soul", captain, 1003, true},
        {"not twice", captain, 1003, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto got = Ask(world, c.role, GeneralsWorld::kRecruit, c.general);
        ASSERT_EQ(got.size(), 1u);
        if (c.recruits) {
            // The type is asserted before the payload is decoded, so a warning never gets read as
            // an attribute push.
            ASSERT_EQ(got[0].first, 41);
            auto push = Read<msg::UpdateGeneralAttributeResponse>(got[0]);
            EXPECT_EQ(push.get_General_id(), c.general);
            // Attribute 33 with value 0 is how the client hears of the recruiting; the record's
            // own state is compared with the same 0 at the end of the test.
            EXPECT_EQ(push.get_Attribute_id(), 33);
            EXPECT_EQ(push.get_Attribute_value(), 0);
        } else {
            ASSERT_EQ(got[0].first, 27);
            // The content is optional in the message, so an absent text becomes an empty string
            // and shows up as a mismatch instead of an access to a missing value.
            EXPECT_EQ(Read<msg::WarningResponse>(got[0]).get_WarningContent().value_or(""),
                      GeneralsWorld::kNotRecruitable);
        }
    }
    // Read after the refused second attempt, so it shows two things at once: the recruiting
    // reached the world's own record, and the refusal after it did not undo it.
    EXPECT_EQ(world.General(1003)->get_State(), 0);
}

// Walks one bag of eight books down to nothing, mixing refusals with uses. After each request it
// compares the world's stock, and for a success also the level and experience pushed to the
// client.
TEST(GeneralsWorld, BooksRaiseTheCaptainsGeneralAndRefusalsSpendNothing) {
    GeneralsWorld world;
    // Books() without a role counts the captain's bag; the overload that takes a role counts that
    // role's.
    const int32_t held = world.Books(GeneralsWorld::kBook);
    ASSERT_EQ(held, 8) << "the entry bag's two stacks";
    // The cases run in sequence on one bag, so booksLeft is a running total: 8 through the three
    // refusals, 2 after six books are used, 0 after the one-key use. Moving a case changes the
    // numbers of those behind it.
    struct Case {
        const char* why;
        int8_t kind;
        int32_t general, item, num;
        int32_t booksLeft;
        // The level expected after a success. Zero is free to mark a refusal because the general
        // starts at 12.
        int32_t level;  // 0: refused
    };
    // 1001 at 12 (800 to 13, 900 to 14), 150 a book.
    const std::vector<Case> cases = {
        {"more books than held", 7, 1001, GeneralsWorld::kBook, 9, 8, 0},
        {"another item", 7, 1001, 31001, 1, 8, 0},
        {"a general not recruited", 7, 1003, GeneralsWorld::kBook, 1, 8, 0},
        {"six books: 900, one level", 7, 1001, GeneralsWorld::kBook, 6, 2, 13},
        {"one key spends the rest", 8, 1001, 0, 1, 0, 13},
        {"nothing left", 8, 1001, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto got = UseBooks(world, c.kind, c.general, c.item, c.num);
        ASSERT_FALSE(got.empty());
        // Checked before the branch on refusal, so that a refused request which still took books
        // would fail here.
        EXPECT_EQ(world.Books(GeneralsWorld::kBook), c.booksLeft);
        // A refusal needs only its warning type; the checks further down read records that a
        // refusal does not send.
        if (c.level == 0) {
            EXPECT_EQ(got[0].first, 27);
            continue;
        }
        EXPECT_EQ(got[0].first, 310) << "the stacks' counts first";
        // Six books give 6 x 150 = 900: 800 go into level 13 and 100 stay over. The last two add
        // 300, making 400, short of the 900 for level 14, so the one-key case expects 13 again.
        EXPECT_EQ(world.General(c.general)->get_Level(), c.level);
        EXPECT_EQ(got.back().first, 41);
        // The experience is read through the long value of the push, unlike the other attribute
        // checks, which read the plain one. It must equal what the record holds after the levels
        // have been paid for.
        EXPECT_EQ(Read<msg::UpdateGeneralAttributeResponse>(got.back()).get_Attribute_value_long(),
                  world.General(c.general)->get_Exp());
    }
    // The whole bag in one sum: 8 books x 150 = 1200, minus the 800 spent on level 13, leaves 400.
    // It also shows that the final refused use added nothing.
    EXPECT_EQ(world.General(1001)->get_Exp(), 1200 - 800);
}

// Any other role levels its own generals of the entry's list with its own books: the captain's
// and another role's stay as they were, and the role's next list and bag show what it spent.
TEST(GeneralsWorld, AnotherRoleLevelsItsOwnGeneralWithItsOwnBooks) {
    GeneralsWorld world;
    const std::string player = "Player", other = "Other";
    // Taken before the player acts, so the later comparison proves the captain's bag unchanged
    // without relying on a fixed number.
    const int32_t captainBooks = world.Books(GeneralsWorld::kBook);
    ASSERT_EQ(world.Books(player, GeneralsWorld::kBook), 8);
    auto got = UseBooks(world, GeneralsWorld::kUseBooks, 1001, GeneralsWorld::kBook, 6, player);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].first, 310) << "the stacks' counts, not a refusal";
    EXPECT_EQ(world.General(player, 1001)->get_Level(), 13);
    // Six of the player's eight books are gone. The next lines read the captain and a third role,
    // to catch a bag or a roster shared between roles.
    EXPECT_EQ(world.Books(player, GeneralsWorld::kBook), 2);
    EXPECT_EQ(world.Books(GeneralsWorld::kBook), captainBooks);
    // This role has sent no request yet; its bag and its general still read as the entry's, 8
    // books and level 12.
    EXPECT_EQ(world.Books(other, GeneralsWorld::kBook), 8);
    EXPECT_EQ(world.General(other, 1001)->get_Level(), 12);
    // Asks for the list again over the wire, so the raised level is seen in what a client would
    // receive and not just in the world's record.
    auto list = Read<msg::QX8_GeneralListResponse>(Ask(world, player, GeneralsWorld::kList, 0)[0]);
    EXPECT_EQ(list.get_GeneralList()->front()->get_Level(), 13);
    // A general the role does not hold, or more books than it has left, is still refused.
    for (const auto& [general, books] : {std::pair{4242, 1}, std::pair{1002, 3}}) {
        // One pair names a general the role does not hold. The other names a held one but asks for
        // 3 books when 2 are left, so each refusal has a different cause.
        SCOPED_TRACE(general);
        auto refused =
            UseBooks(world, GeneralsWorld::kUseBooks, general, GeneralsWorld::kBook, books, player);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].first, 27);
    }
    EXPECT_EQ(world.Books(player, GeneralsWorld::kBook), 2);
}

// Goes through the swap in the order a player meets it: cost, candidates, refusals, then the
// exchange. The refusals come before the exchange, so that the levels compared at the end show
// only the one swap that was allowed.
TEST(GeneralsWorld, TheSwapCostsListsCandidatesAndExchangesLevelsOfRecruitedGenerals) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    auto cost = Swap(world, captain, GeneralsWorld::kSwapCost, 1001, 0);
    ASSERT_EQ(cost.size(), 1u);
    ASSERT_EQ(cost[0].first, GeneralsWorld::kSwapAnswer);
    auto costAnswer = Read<msg::QX8_GeneralSwapResponse>(cost[0]);
    EXPECT_EQ(costAnswer.get_RespType(), 0);
    ASSERT_TRUE(costAnswer.get_Resource());
    // The cost is a list of resources; here it has exactly one entry.
    EXPECT_EQ(costAnswer.get_Resource()->size(), 1u);

    auto list = Read<msg::QX8_GeneralSwapResponse>(
        Swap(world, captain, GeneralsWorld::kSwapCandidates, 1001, 0).at(0));
    ASSERT_TRUE(list.get_GeneralSwapInfoList());
    // Collected as id and reason pairs so that one comparison covers the members, their order and
    // their reasons. An empty reason marks a general that can be chosen, and 1001, who asks, must
    // not appear among his own candidates.
    std::vector<std::pair<int32_t, std::string>> seen;
    for (const auto& info : *list.get_GeneralSwapInfoList())
        seen.emplace_back(info->get_GeneralId(), info->get_Desc().value_or(""));
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, std::string>>{
                        {1002, ""},
                        {1003, GeneralsWorld::kNotRecruitedReason},
                        {1004, GeneralsWorld::kNotRecruitedReason}}));

    // Refusals change nothing: a general the role lacks, one not recruited on either side, itself.
    const std::vector<std::tuple<std::string, int32_t, int32_t>> refused = {
        {"Other", 1001, 1004}, {captain, 1003, 1002}, {captain, 1001, 1003}, {captain, 1001, 1001}};
    // The four rows fail for different reasons: a role without the general, an asking side not
    // recruited, a chosen side not recruited, and a general swapped with himself.
    for (const auto& [role, id, swapId] : refused) {
        SCOPED_TRACE(std::to_string(id) + "/" + std::to_string(swapId));
        auto got = Swap(world, role, GeneralsWorld::kSwapDo, id, swapId);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, 27);
    }
    // Saved by value before the exchange, since the exchange overwrites the level it is read from.
    const int16_t b = world.General(1002)->get_Level();
    // Gives the two generals different levels on purpose. With equal levels an exchange that did
    // nothing would pass.
    world.General(1001)->set_Level(17);
    auto done = Swap(world, captain, GeneralsWorld::kSwapDo, 1001, 1002);
    // Three records are expected, and the checks below pick them by position: the second carries
    // the level 1002 received, the third is the swap answer itself with 1001 in it.
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(world.General(1001)->get_Level(), b);
    EXPECT_EQ(world.General(1002)->get_Level(), 17);
    EXPECT_EQ(Read<msg::UpdateGeneralAttributeResponse>(done[1]).get_Attribute_value(), 17);
    auto answer = Read<msg::QX8_GeneralSwapResponse>(done[2]);
    EXPECT_EQ(answer.get_RespType(), 2);
    ASSERT_TRUE(answer.get_GeneralResponse());
    EXPECT_EQ(answer.get_GeneralResponse()->get_General_id(), 1001);
}

// The description pages of a general not recruited (soul, rank, medal) show each line's picture:
// every one is a picture of the content, and one picture stands for one thing only.
TEST(GeneralsWorld, DescriptionLinesNamePicturesOfTheirOwn) {
    GeneralsWorld world;
    auto got = Ask(world, LoginRoad::kCaptainRole, GeneralsWorld::kList, 0);
    ASSERT_EQ(got.size(), 1u);
    auto list = Read<msg::QX8_GeneralListResponse>(got[0]);
    ASSERT_TRUE(list.get_GeneralList());
    // Shared by the lines of all generals and all three texts, so a picture reused between a soul
    // line and a medal line is caught as well as one reused within a text.
    std::map<std::string, std::string> named;  // picture -> the line's name
    size_t lines = 0;
    for (const auto& g : *list.get_GeneralList()) {
        // Soul lines: icon#type#name#text; rank and medal lines: icon#name#text.
        for (const auto& [text, nameField] :
             {std::pair{g->get_GeneralSoulText(), 2}, std::pair{g->get_GeneralOfficialText(), 1},
              std::pair{g->get_GeneralmedalText(), 1}}) {
            // A missing text becomes an empty stream, which yields no lines, so a general without
            // descriptions passes through without a check. The count at the end keeps the whole
            // test from passing that way.
            std::istringstream in(text.value_or(""));
            for (std::string line; std::getline(in, line);) {
                std::vector<std::string> f;
                std::istringstream parts(line);
                for (std::string part; std::getline(parts, part, '#');) f.push_back(part);
                // Guards the indexing below: a soul line has its name in field 2 and so needs at
                // least three fields, while a rank or medal line needs two. A shorter line ends
                // the test and prints itself.
                ASSERT_GT(f.size(), static_cast<size_t>(nameField)) << line;
                ++lines;
                SCOPED_TRACE(line);
                // The first field is the picture's id as text. The check looks in the built
                // content for that image's own bundle, so this test depends on the content having
                // been built.
                EXPECT_TRUE(features::generals::test::ContentHoldsUiImage(std::atoi(f[0].c_str())));
                // emplace leaves an existing entry alone, so the map keeps the first name seen for
                // a picture. The same picture with the same name passes again; with another name,
                // fresh is false and the names differ, which fails.
                const auto [it, fresh] = named.emplace(f[0], f[nameField]);
                EXPECT_TRUE(fresh || it->second == f[nameField])
                    << "picture " << f[0] << " is also " << it->second;
            }
        }
    }
    // Without a lower bound, a list whose texts were all empty would pass every check above.
    EXPECT_GE(lines, 5u) << "the Lancer's soul, ranks and medal";
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

// One request for wearing a piece, wearing all and raising the star. Only wearing a single piece
// needs a weapon id, hence the default of 0 for the others.
Records Weapon(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t general,
               int32_t weapon = 0) {
    msg::PlayerWeaponRequest request(kind);
    request.set_General_id(general);
    request.set_Instance_id(0);
    request.set_Index(0);
    request.set_Weapon_id(weapon);
    request.set_Num(0);
    return Asked(world, role, GeneralsWorld::kWeaponRequest, request);
}

// True only for an answer made of a single warning. An empty answer is not a refusal, and neither
// is a warning accompanied by other records, so tests that use this also show that a refusal
// pushes nothing else.
bool IsWarning(const Records& got) { return got.size() == 1 && got[0].first == 27; }

// Sends requests that must be refused and then reads the general once at the end. Since no case
// may change anything, their order is free, and one wrongly accepted wearing or star shows in the
// final counts.
TEST(GeneralsWorldWeapons, RefusalsChangeNothing) {
    GeneralsWorld world;
    struct Case {
        const char* name;
        std::string role;
        int8_t kind;
        int32_t general, weapon;
    };
    // General 1001 starts with two of four pieces worn, 501 among them. That one starting state
    // serves both the refusal of a worn weapon and the refusal of the star before all are worn.
    const std::vector<Case> cases = {
        {"a general the role lacks", "Player", GeneralsWorld::kWearAll, 1004, 0},
        {"not recruited", LoginRoad::kCaptainRole, GeneralsWorld::kWearAll, 1003, 0},
        {"a worn weapon", LoginRoad::kCaptainRole, GeneralsWorld::kWearOne, 1001, 501},
        {"a weapon not required", LoginRoad::kCaptainRole, GeneralsWorld::kWearOne, 1001, 999},
        {"the star before all are worn", LoginRoad::kCaptainRole, GeneralsWorld::kStarUp, 1001, 0},
        {"an unknown kind", LoginRoad::kCaptainRole, 3, 1001, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsWarning(Weapon(world, c.role, c.kind, c.general, c.weapon)));
    }
    EXPECT_EQ(world.General(1001)->get_WeaponOnBody()->size(), 2u);
    EXPECT_EQ(world.General(1001)->get_Star_lvl(), 6);
}

// Follows one general from two worn pieces to the next star. Each step needs the one before it:
// the single piece leaves just one for wearing all, and the star is granted only when all four are
// on.
TEST(GeneralsWorldWeapons, WearOneThenTheRestThenTheStar) {
    GeneralsWorld world;
    const auto& captain = LoginRoad::kCaptainRole;
    // The pieces worn from the start read as worn in the star's list; the rest as not.
    std::vector<int8_t> states;
    for (const auto& w : *world.General(1001)->get_GeneralStarWeapon()->get_RequiredWeapon())
        states.push_back(w->get_State());
    // State 2 stands for a worn piece and 0 for one still to wear. This start explains the later
    // numbers: 503 is put on alone, which leaves 504 as the only piece for the request to wear the
    // rest.
    EXPECT_EQ(states, (std::vector<int8_t>{2, 2, 0, 0}));
    auto one = Weapon(world, captain, GeneralsWorld::kWearOne, 1001, 503);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].first, GeneralsWorld::kWeaponAnswer);
    auto worn = Read<msg::PlayerWeaponResponse>(one[0]);
    ASSERT_TRUE(worn.get_Weapon());
    EXPECT_EQ(worn.get_Weapon()->get_GeneralID(), 1001);
    EXPECT_EQ(worn.get_Weapon()->get_Detail()->get_WeaponId(), 503);

    auto rest = Weapon(world, captain, GeneralsWorld::kWearAll, 1001);
    ASSERT_EQ(rest.size(), 2u) << "the general's worn list, then each piece as worn by itself";
    auto all = Read<msg::PlayerWeaponResponse>(rest[0]);
    ASSERT_TRUE(all.get_GeneralWeapon());
    // Wearing all lists just what this request put on, so one entry is expected although four
    // pieces are now worn.
    ASSERT_EQ(all.get_GeneralWeapon()->get_PlayerBag()->size(), 1u);
    EXPECT_EQ((*all.get_GeneralWeapon()->get_PlayerBag())[0]->get_Detail()->get_WeaponId(), 504);
    auto piece = Read<msg::PlayerWeaponResponse>(rest[1]);
    ASSERT_TRUE(piece.get_Weapon());
    EXPECT_EQ(piece.get_Weapon()->get_GeneralID(), 1001);
    EXPECT_EQ(piece.get_Weapon()->get_Detail()->get_WeaponId(), 504);
    EXPECT_EQ(piece.get_Weapon()->get_Detail()->get_State(), 2);
    // Nothing is left to wear.
    EXPECT_TRUE(IsWarning(Weapon(world, captain, GeneralsWorld::kWearAll, 1001)));

    auto star = Weapon(world, captain, GeneralsWorld::kStarUp, 1001);
    ASSERT_EQ(star.size(), 2u);
    EXPECT_EQ(star[0].first, 41);
    // The star goes from 6 to 7, pushed as an attribute before the weapon answer that brings the
    // next star's requirements.
    EXPECT_EQ(Read<msg::UpdateGeneralAttributeResponse>(star[0]).get_Attribute_value(), 7);
    auto answer = Read<msg::PlayerWeaponResponse>(star[1]);
    ASSERT_TRUE(answer.get_GeneralStarWeapon());
    const auto& next = *answer.get_GeneralStarWeapon();
    EXPECT_EQ(next.get_General_id(), 1001);
    ASSERT_TRUE(next.get_RequiredWeapon());
    std::vector<int32_t> ids;
    for (const auto& w : *next.get_RequiredWeapon()) ids.push_back(w->get_WeaponId());
    // A fresh set of pieces replaces 501 to 504. None of the new ones is worn, which is why asking
    // for another star straight afterwards is refused.
    EXPECT_EQ(ids, (std::vector<int32_t>{601, 602, 603, 604}));
    ASSERT_TRUE(next.get_AttributeMap() && next.get_NextAttributeMap());
    EXPECT_EQ(next.get_NextAttributeMap()->at(1), 484);
    // The next star starts with nothing worn.
    EXPECT_TRUE(IsWarning(Weapon(world, captain, GeneralsWorld::kStarUp, 1001)));
    EXPECT_EQ(world.General(1001)->get_Star_lvl(), 7);
}

// Lists a general's fetters or acts on one of them, by kind. Listing needs no fetter id, so those
// callers pass 0.
Records Fetter(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t general,
               int32_t fetter) {
    msg::QX8_GeneralFetterRequest request(kind);
    request.set_General_id(general);
    request.set_Fetter_id(fetter);
    return Asked(world, role, GeneralsWorld::kFetterRequest, request);
}

// Checks first which fetters each general lists, then a chain of raises against one world. An
// accepted raise is answered with the fetter at its new level, a refused one with a warning alone.
TEST(GeneralsWorldFetters, ListsAGeneralsFettersAndRaisesOnlyWhatTheMembersAllow) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    // Reduces a list answer to its ids. The lambda returns a value, so it records failures with
    // EXPECT and leaves early on an empty answer, where an assertion could not be used.
    auto listed = [&](const std::string& role, int32_t general) {
        auto got = Fetter(world, role, GeneralsWorld::kFetterList, general, 0);
        EXPECT_EQ(got.size(), 1u);
        std::vector<int32_t> ids;
        if (got.empty()) return ids;
        auto answer = Read<msg::QX8_GeneralFetterAllResponse>(got[0]);
        EXPECT_EQ(answer.get_General_id(), general);
        if (answer.get_ListGeneralFetter())
            for (const auto& f : *answer.get_ListGeneralFetter()) ids.push_back(f->get_Fetter_id());
        return ids;
    };
    EXPECT_EQ(listed(captain, 1001), (std::vector<int32_t>{30001, 30002, 30003}));
    EXPECT_EQ(listed(captain, 1003), (std::vector<int32_t>{30002}));
    EXPECT_TRUE(listed("Somebody", 1004).empty()) << "a general the role lacks";

    // The steps build on each other. 30003 goes from level 2 to 3 because both stars, 6 and 3, are
    // above 2; the next try is refused although it comes from the other member, since the star of
    // 3 is no longer above level 3.
    struct Step {
        int32_t general, fetter;
        bool raised;
        int32_t level;
    };
    // 30002 waits for 1003; 30003 (level 2) rises while both stars (6 and 3) are above it.
    const std::vector<Step> steps = {
        {1001, 30001, true, 1}, {1001, 30002, false, 0}, {1003, 30001, false, 0},
        {1002, 30003, true, 3}, {1001, 30003, false, 0}, {1001, 39999, false, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.fetter);
        auto got = Fetter(world, captain, GeneralsWorld::kFetterAct, step.general, step.fetter);
        ASSERT_EQ(got.size(), 1u);
        if (!step.raised) {
            EXPECT_TRUE(IsWarning(got));
            continue;
        }
        auto answer = Read<msg::QX8_GeneralFetterAllResponse>(got[0]);
        ASSERT_TRUE(answer.get_GeneralFetter());
        EXPECT_EQ(answer.get_GeneralFetter()->get_Fetter_id(), step.fetter);
        EXPECT_EQ(answer.get_GeneralFetter()->get_Level(), step.level);
        // A raised fetter must also read as active. The test asks only for a state other than 0
        // and leaves the exact value open.
        EXPECT_NE(answer.get_GeneralFetter()->get_State(), 0);
    }
}

// Lists or raises skills, by kind. levels is the number of levels to add, not the level to reach,
// which the raising test depends on in its sums.
Records Skill(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t general,
              int32_t skill, int32_t levels) {
    msg::QX8_GeneralSkillRequest request(kind);
    request.set_General_id(general);
    request.set_Skill_id(skill);
    request.set_Levels(levels);
    return Asked(world, role, GeneralsWorld::kSkillRequest, request);
}

// Checks the skill lists and then raises skills until the captain's books run out. Two limits act
// together, the general's level and the books held, and the steps are chosen so that each of them
// refuses on its own.
TEST(GeneralsWorldSkills, ListsAGeneralsSkillsAndRaisesThemWithinLevelAndBooks) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    auto listed = [&](const std::string& role, int32_t general) {
        auto got = Skill(world, role, GeneralsWorld::kSkillList, general, 0, 1);
        std::vector<int32_t> ids;
        EXPECT_EQ(got.size(), 1u);
        // A refusal, such as the one for a role without the general, gives an empty list here
        // instead of being decoded as a skill answer.
        if (got.empty() || got[0].first != GeneralsWorld::kSkillAnswer) return ids;
        auto answer = Read<msg::QX8_GeneralSkillAllResponse>(got[0]);
        if (answer.get_ListResponse())
            for (const auto& s : *answer.get_ListResponse()) ids.push_back(s->get_Skill_id());
        return ids;
    };
    EXPECT_EQ(listed(captain, 1001), (std::vector<int32_t>{40001, 40002}));
    EXPECT_EQ(listed(captain, 1002), (std::vector<int32_t>{40003}));
    EXPECT_TRUE(listed("Somebody", 1004).empty()) << "a general the role lacks";

    // Charge goes 3 + 2 = 5 and leaves 6 books. Eight more would reach 13, past level 12; seven
    // would reach 12 but need 7 books; six reach 11 and empty the bag. Then one more level would
    // be allowed and fails on books alone. Activating a skill costs none.
    struct Step {
        const char* name;
        int32_t general, skill, levels;
        bool raised;
        int32_t level, books;  // the skill's level after, the captain's books after
    };
    // Vanguard is level 12 with 8 books; Charge (level 3) costs one book a level.
    const std::vector<Step> steps = {
        {"two levels of Charge", 1001, 40001, 2, true, 5, 6},
        {"past the general's level", 1001, 40001, 8, false, 0, 6},
        {"no levels", 1001, 40001, 0, false, 0, 6},
        {"activate Hold the Line", 1001, 40002, 1, true, 1, 6},
        {"another general's skill", 1001, 40003, 1, false, 0, 6},
        {"more books than held", 1001, 40001, 7, false, 0, 6},
        {"up to the general's level", 1001, 40001, 6, true, 11, 0},
        {"no book left", 1001, 40001, 1, false, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto got = Skill(world, captain, GeneralsWorld::kSkillRaise, step.general, step.skill,
                         step.levels);
        // Compared for refusals too, so a raise that takes the books before it notices the limit
        // fails here.
        EXPECT_EQ(world.Books(GeneralsWorld::kBook), step.books);
        if (!step.raised) {
            EXPECT_TRUE(IsWarning(got));
            continue;
        }
        ASSERT_FALSE(got.empty());
        // The skill answer is looked for at the end, so records sent ahead of it do not disturb
        // the check.
        EXPECT_EQ(got.back().first, GeneralsWorld::kSkillAnswer);
        auto answer = Read<msg::QX8_GeneralSkillAllResponse>(got.back());
        ASSERT_TRUE(answer.get_GeneralSkill());
        EXPECT_EQ(answer.get_GeneralSkill()->get_Skill_id(), step.skill);
        EXPECT_EQ(answer.get_GeneralSkill()->get_Skill_level(), step.level);
        EXPECT_TRUE(answer.get_GeneralSkill()->get_IsActivation());
    }
}

// The one-key raise takes every active skill of a recruited general one level up, books
// allowing, and answers the whole list; the inactive skills stay as they are.
TEST(GeneralsWorldSkills, TheOneKeyRaiseTakesEveryActiveSkillOneLevel) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    EXPECT_TRUE(IsWarning(Skill(world, "Somebody", GeneralsWorld::kSkillRaiseAll, 1004, 0, 1)));
    EXPECT_TRUE(IsWarning(Skill(world, captain, GeneralsWorld::kSkillRaiseAll, 1003, 0, 1)))
        << "not recruited";
    // The stock before the raise, because the cost is checked below as a difference. The two
    // refusals above must not have touched it for the sum to say anything about the raise.
    const int32_t books = world.Books(GeneralsWorld::kBook);
    auto got = Skill(world, captain, GeneralsWorld::kSkillRaiseAll, 1001, 0, 1);
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.back().first, GeneralsWorld::kSkillAnswer);
    auto answer = Read<msg::QX8_GeneralSkillAllResponse>(got.back());
    EXPECT_EQ(answer.get_RespType(), GeneralsWorld::kSkillRaiseAll);
    ASSERT_TRUE(answer.get_ListResponse());
    std::vector<std::pair<int32_t, int32_t>> levels;
    for (const auto& s : *answer.get_ListResponse())
        levels.push_back({s->get_Skill_id(), s->get_Skill_level()});
    // Charge (active, level 3, a book a level) rises; Hold the Line is not active yet.
    EXPECT_EQ(levels, (std::vector<std::pair<int32_t, int32_t>>{{40001, 4}, {40002, 0}}));
    // One book for one active skill. A raise that also charged for the inactive one would leave a
    // book less.
    EXPECT_EQ(world.Books(GeneralsWorld::kBook), books - 1);
    // The general's own record carries the raised skill, as the next general list shows it.
    const auto& own = world.General(1001)->get_ListResponse();
    // These assertions protect front() below, which needs both a list and at least one entry.
    ASSERT_TRUE(own);
    ASSERT_FALSE(own->empty());
    EXPECT_EQ(own->front()->get_Skill_level(), 4);
}

// Asks for a general's ladder of ranks or promotes him one rank, by kind.
Records Official(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t general) {
    msg::QX8_GeneralOfficialRequest request(kind);
    request.set_General_id(general);
    return Asked(world, role, GeneralsWorld::kOfficialRequest, request);
}

// The hexagram board's totals answer once the board is open; its text names the picture of
// one digit.
TEST(GeneralsWorldHexagram, TheTotalsOfAnOpenBoardNameTheirPicture) {
    GeneralsWorld world;
    auto ask = [&world](int8_t kind) {
        msg::QX8_GeneralHexagramRequest request(kind);
        request.set_GeneralId(1001);
        return Asked(world, LoginRoad::kCaptainRole, GeneralsWorld::kHexagramRequest, request);
    };
    // The totals are asked for before the unlock on purpose: the same request must be turned down
    // on a locked board and answered on an open one, with just the unlock between them.
    auto locked = ask(GeneralsWorld::kHexagramTotals);
    ASSERT_EQ(locked.size(), 1u);
    EXPECT_NE(locked[0].first, GeneralsWorld::kHexagramAnswer) << "a locked board has no totals";
    ASSERT_EQ(ask(GeneralsWorld::kHexagramUnlock).size(), 1u);
    auto got = ask(GeneralsWorld::kHexagramTotals);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].first, GeneralsWorld::kHexagramAnswer);
    auto answer = Read<msg::QX8_GeneralHexagramResponse>(got[0]);
    EXPECT_EQ(answer.get_RespType(), GeneralsWorld::kHexagramTotals);
    ASSERT_TRUE(answer.get_AttributesAll());
    namespace rules = features::generals::hexagram;
    // Runs the answer's text through the hexagram page's own helpers, so the test reads it as the
    // screen would and not with a parser of its own that could drift from it.
    const auto digits =
        rules::SpriteDigits(rules::SplitLines(answer.get_AttributesAll()->get_Desc().value_or("")));
    // Asserted first because the next line indexes the digits.
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0], 0);
}

// The evaluation page's operations: an unidentified godhead is evaluated, an identified one
// evaluated again into a comparison with its cost; a godhead that does not fit, or another
// role, is refused.
TEST(GeneralsWorldGodhead, EvaluationsAnswerWithTheNewIdentificationOnlyWhereTheyFit) {
    GeneralsWorld world;
    auto ask = [&world](int8_t kind, int32_t instance,
                        const std::string& role = LoginRoad::kCaptainRole) {
        msg::QX8_ArtifactMakeRequest request(kind);
        request.set_InstanceId(instance);
        request.set_UserId(1);
        return Asked(world, role, GeneralsWorld::kGodheadRequest, request);
    };
    // answered tells whether a godhead answer comes at all. The other three say which parts it
    // must carry: an identification, a cost, and the original resource.
    struct Case {
        int8_t kind;
        int32_t instance;
        bool answered, result, cost, kept;
    };
    // The rows share one world. Kind 6 takes the unidentified 8803 and refuses the identified
    // 8802, while kind 11 does the reverse and also brings a cost. Kinds 12 and 13 are answered
    // for 8802 without a new identification, and only 13 returns the original resource.
    for (const auto& c : std::vector<Case>{{6, 8803, true, true, false, false},
                                           {6, 8802, false, false, false, false},
                                           {11, 8802, true, true, true, false},
                                           {11, 8803, false, false, false, false},
                                           {12, 8802, true, false, false, false},
                                           {13, 8802, true, false, false, true},
                                           {13, 4242, false, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.instance));
        auto got = ask(c.kind, c.instance);
        ASSERT_EQ(got.size(), 1u);
        // Compares whether the type matches with whether it should. Past this line an expected
        // refusal is skipped and anything else is known to be a godhead answer, so decoding it is
        // valid.
        ASSERT_EQ(got[0].first == GeneralsWorld::kGodheadAnswer, c.answered);
        if (!c.answered) continue;
        auto answer = Read<msg::QX8_ArtifactMakeResponse>(got[0]);
        EXPECT_EQ(answer.get_RespType(), c.kind);
        const auto& result = answer.get_IdentifyResource();
        ASSERT_EQ(result != nullptr, c.result);
        if (result) {
            EXPECT_EQ(result->get_Instance_id(), c.instance);
            ASSERT_TRUE(result->get_Detail());
            EXPECT_EQ(result->get_Detail()->get_IdentifyState(), 1);
            EXPECT_FALSE(result->get_Detail()->get_IdentifyName().value_or("").empty());
        }
        const auto& cost = answer.get_ConsumeResource();
        // An absent list and an empty one both count as no cost.
        EXPECT_EQ(cost && !cost->empty(), c.cost);
        EXPECT_EQ(answer.get_OrgResource() != nullptr, c.kept);
    }
    // The request repeats the first row's kind and instance, so the role is the only difference
    // that could turn it down.
    auto other = ask(6, 8803, "Scout");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other[0].first, GeneralsWorld::kGodheadAnswer);
    // The show tab opens for every role on its recruited generals: another player's wear none.
    auto groups = ask(0, 0, "Scout");
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].first, GeneralsWorld::kGodheadAnswer);
    // The list pointer is copied out of an answer that is destroyed at the end of this statement.
    // Binding a reference into that temporary would leave it dangling for the checks below.
    auto list = Read<msg::QX8_ArtifactMakeResponse>(groups[0]).get_ArtifactGroupList();
    ASSERT_TRUE(list);
    // One group for each general on the list a role other than the captain starts with, which has
    // three entries.
    EXPECT_EQ(list->size(), 3u);
    for (const auto& group : *list) {
        ASSERT_TRUE(group);
        // Wearing nothing may be expressed by no map or by an empty one; both are accepted.
        EXPECT_TRUE(!group->get_ArtifactMap() || group->get_ArtifactMap()->empty());
    }
}

// The forge page's operations: the level and help for the captain, the bag's plan priced and
// forged into a new godhead; anything but the plan is refused.
TEST(GeneralsWorldGodhead, TheForgePricesAndForgesOnlyThePlan) {
    GeneralsWorld world;
    auto ask = [&world](int8_t kind, int32_t instance) {
        msg::QX8_ArtifactMakeRequest request(kind);
        request.set_InstanceId(instance);
        return Asked(world, LoginRoad::kCaptainRole, GeneralsWorld::kGodheadRequest, request);
    };
    // Kind 2 is asked before anything is forged, because its experience is the baseline for the
    // comparison after the forging.
    auto info = ask(2, 0);
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(info[0].first, GeneralsWorld::kGodheadAnswer);
    auto level = Read<msg::QX8_ArtifactMakeResponse>(info[0]);
    ASSERT_TRUE(level.get_ArtifactBuildInfo());
    EXPECT_FALSE(level.get_Desc().value_or("").empty());
    // Kind 3 only prices the plan 8804 and kind 4 forges it. Pricing comes first, while the plan
    // has not yet been used.
    auto look = ask(3, 8804);
    ASSERT_EQ(look.size(), 1u);
    auto priced = Read<msg::QX8_ArtifactMakeResponse>(look[0]);
    ASSERT_TRUE(priced.get_ConsumeResource());
    EXPECT_EQ(priced.get_ConsumeResource()->size(), 1u);
    // Looks at the presence flag and not at the text, so the odds must have been set by the sender
    // but their wording is left open.
    EXPECT_TRUE(priced.__isset.buildOddsStr);
    auto forged = Read<msg::QX8_ArtifactMakeResponse>(ask(4, 8804).at(0));
    EXPECT_EQ(forged.get_RespType(), 4);
    ASSERT_TRUE(forged.get_IdentifyResource());
    ASSERT_TRUE(forged.get_IdentifyResource()->get_Detail());
    EXPECT_EQ(forged.get_IdentifyResource()->get_Detail()->get_Type(), 101);
    ASSERT_TRUE(forged.get_ArtifactBuildInfo());
    // Forging must raise the forge's own experience above the value read at the start. The amount
    // is not fixed here.
    EXPECT_GT(forged.get_ArtifactBuildInfo()->get_Exp(), level.get_ArtifactBuildInfo()->get_Exp());
    // 8802 is a godhead the captain holds but not the plan. It has to be turned down both for the
    // price and for the forging, so neither step can rely on the other to refuse it.
    for (int8_t kind : {int8_t{3}, int8_t{4}}) {
        auto refused = ask(kind, 8802);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].first, GeneralsWorld::kGodheadAnswer);
    }
}

// The medal's top is the level that equals its next one: a locked medal (shown as level 0)
// must not read as already at the top, and the skills name pictures of their own.
TEST(GeneralsWorldMedal, OnlyTheTopLevelEqualsItsNextOne) {
    GeneralsWorld world;
    auto ask = [&world](int8_t kind) {
        msg::QX8_GenralMedalRequest request(kind);
        request.set_General_id(1001);
        return Asked(world, LoginRoad::kCaptainRole, GeneralsWorld::kMedalRequest, request);
    };
    // The loop variable is also the medal level expected. Step -1 only asks for the information
    // and finds the medal locked at -1; each later step sends one raise, so the first raise gives
    // 0, the second 1, and so on to the top.
    for (int32_t step = -1; step <= GeneralsWorld::kMedalTop; ++step) {
        SCOPED_TRACE(step);
        auto got = ask(step < 0 ? GeneralsWorld::kMedalInfo : GeneralsWorld::kMedalUp);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].first, GeneralsWorld::kMedalAnswer);
        auto answer = Read<msg::QX8_GenralMedalResponse>(got[0]);
        EXPECT_EQ(answer.get_MedalLevel(), step);
        // A locked medal is -1 but is shown as 0. Had the answer named 0 as its next level, shown
        // and next would be equal and the locked medal would look finished.
        const int32_t shown = std::max(answer.get_MedalLevel(), 0);
        // Compares two conditions, so it fails both when a lower level equals its next one and
        // when the top level does not.
        EXPECT_EQ(answer.get_NextMedalLevel() == shown, step == GeneralsWorld::kMedalTop);
        ASSERT_TRUE(answer.get_GenralMedalSkillList());
        for (const auto& skill : *answer.get_GenralMedalSkillList())
            EXPECT_GT(skill->get_Image(), 0);
    }
}

// Reads the ladder before the promotions, after them and after the refusals. Its states are 1 for
// a rank attained and 0 for one still ahead.
TEST(GeneralsWorldOfficial, TheLadderShowsTheRankHeldAndPromotionStopsAtTheTop) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    // The states of the ladder's ranks, attained first.
    auto ladder = [&](int32_t general) {
        std::vector<int> states;
        auto got = Official(world, captain, GeneralsWorld::kOfficialInfo, general);
        // Anything but a single ladder answer gives an empty list, which then fails the comparison
        // at the caller, because the expected ladders have five entries.
        if (got.size() != 1u || got[0].first != GeneralsWorld::kOfficialAnswer) return states;
        auto answer = Read<msg::QX8_GeneralOfficialAllResponse>(got[0]);
        EXPECT_EQ(answer.get_Type(), 0);
        if (answer.get_GeneralOfficialList())
            for (const auto& r : *answer.get_GeneralOfficialList())
                states.push_back(r->get_State());
        // Three strings are required: a header and two rank skills. The loop below therefore
        // starts at index 1.
        EXPECT_TRUE(answer.get_StrList() && answer.get_StrList()->size() == 3u);
        // The rank skills after the header name a picture of their own (icon#active#name#text).
        if (answer.get_StrList())
            for (size_t i = 1; i < answer.get_StrList()->size(); ++i) {
                // Takes the text before the first # as the picture's id. An entry that does not
                // begin with a number converts to 0 and fails the check.
                const std::string& entry = (*answer.get_StrList())[i];
                EXPECT_GT(std::atoi(entry.substr(0, entry.find('#')).c_str()), 0) << entry;
            }
        // Only the last rank grants a skill, shown with its icon.
        if (answer.get_GeneralOfficialList()) {
            auto skill = answer.get_GeneralOfficialList()->back()->get_Skill();
            EXPECT_TRUE(skill && skill->get_Skill_icon() > 0);
            EXPECT_FALSE(answer.get_GeneralOfficialList()->front()->get_Skill());
        }
        return states;
    };
    EXPECT_EQ(ladder(1001), (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(ladder(1002), (std::vector<int>{1, 0, 0, 0, 0}));
    // Starts at 3 because the ladder above shows 1001 holding two ranks. Each request promotes by
    // one, so the rank answered keeps step with the loop until the last.
    for (int32_t rank = 3; rank <= GeneralsWorld::kOfficialRanks; ++rank) {
        auto got = Official(world, captain, GeneralsWorld::kOfficialUp, 1001);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].first, GeneralsWorld::kOfficialAnswer);
        auto answer = Read<msg::QX8_GeneralOfficialAllResponse>(got[0]);
        EXPECT_EQ(answer.get_Type(), 1);
        ASSERT_TRUE(answer.get_GeneralOfficial());
        EXPECT_EQ(answer.get_GeneralOfficial()->get_Official_level(), rank);
        EXPECT_EQ(answer.get_GeneralOfficial()->get_State(), 1);
    }
    EXPECT_EQ(ladder(1001), (std::vector<int>{1, 1, 1, 1, 1}));
    // Run after the promotions, since the first entry needs a general already at the top. The
    // others fail on the general's state, the role and the kind.
    struct Refused {
        const char* name;
        std::string role;
        int8_t kind;
        int32_t general;
    } refused[] = {{"past the top", captain, GeneralsWorld::kOfficialUp, 1001},
                   {"not recruited", captain, GeneralsWorld::kOfficialInfo, 1003},
                   {"a general the role lacks", "Somebody", GeneralsWorld::kOfficialInfo, 1004},
                   {"another kind", captain, 7, 1001}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(IsWarning(Official(world, r.role, r.kind, r.general)));
    }
    // The same ladder as before the refusals, so none of them moved a rank.
    EXPECT_EQ(ladder(1001), (std::vector<int>{1, 1, 1, 1, 1}));
}

// Carries each kind of biography request. One id field serves both stories, such as 1 and 2, and
// the fights within a story, such as 11 to 13; the kind and the id together decide what is meant.
Records Biography(GeneralsWorld& world, const std::string& role, int8_t kind, int32_t id) {
    msg::QX8_BiographiesEventRequest request(kind);
    request.set_EventId(id);
    return Asked(world, role, GeneralsWorld::kBiographyRequest, request);
}

// Plays story 1 from its first fight to its own reward. States read as 0 locked, 1 open and 2
// ready to claim, for the fights as for the story, and the answers are compared as short texts of
// id and state.
TEST(GeneralsWorldBiography, FightsAreWonAndClaimedUntilTheirStoryWaitsForItsOwnReward) {
    GeneralsWorld world;
    const std::string captain = LoginRoad::kCaptainRole;
    using W = GeneralsWorld;
    // An answer's list as "id:state" entries, and its case and event.
    struct Seen {
        // Stays -1 when no biography answer came, which sets a refusal apart from an answer whose
        // lists are empty.
        int8_t type = -1;
        std::vector<std::string> parents, subs;
        int32_t eventId = 0;
    };
    auto ask = [&](int8_t kind, int32_t id, const std::string& role = LoginRoad::kCaptainRole) {
        Seen seen;
        auto got = Biography(world, role, kind, id);
        if (got.size() != 1u || got[0].first != W::kBiographyAnswer) return seen;
        auto a = Read<msg::QX8_BiographiesEventResponse>(got[0]);
        seen.type = a.get_RespType();
        // Generic so that one body serves both the stories and the fights. A list absent from the
        // answer leaves the output empty, so the tests below cannot tell an absent list from an
        // empty one and do not need to.
        const auto list = [](const auto& events, std::vector<std::string>& out) {
            if (events)
                for (const auto& e : *events)
                    out.push_back(std::to_string(e->get_EventId()) + ":" +
                                  std::to_string(e->get_State()));
        };
        list(a.get_ParentList(), seen.parents);
        list(a.get_SubList(), seen.subs);
        seen.eventId = a.get_EventId();
        return seen;
    };
    using V = std::vector<std::string>;
    auto seen = ask(W::kBioList, 0);
    EXPECT_EQ(seen.type, W::kBioList);
    EXPECT_EQ(seen.parents, (V{"1:1", "2:2"}));
    auto list =
        Read<msg::QX8_BiographiesEventResponse>(Biography(world, captain, W::kBioList, 0).front());
    const auto& first = list.get_ParentList()->front();
    // The time runs while the test does, so an exact value would be unstable. The two bounds
    // accept 172701 to 172800, which leaves 99 for the time passed since the world was made.
    EXPECT_GT(first->get_Times(), 172700) << "the time left, counted from the world's start";
    EXPECT_LE(first->get_Times(), 172800);
    EXPECT_EQ(ask(W::kBioList, 0, "Somebody").parents, V{}) << "other roles have none";
    // The starting point for the moves below: 11 is won and waits to be claimed, 12 can be fought,
    // 13 is locked until 12 is won.
    EXPECT_EQ(ask(W::kBioSubs, 1).subs, (V{"11:2", "12:1", "13:0"}));

    struct Refused {
        const char* name;
        std::string role;
        int8_t kind;
        int32_t id;
    } refused[] = {{"a fight won already", captain, W::kBioFight, 11},
                   {"a locked fight", captain, W::kBioFight, 13},
                   {"an unfinished claim", captain, W::kBioClaim, 12},
                   {"a story still running", captain, W::kBioClaim, 1},
                   {"an unknown story", captain, W::kBioSubs, 9},
                   {"another role", "Somebody", W::kBioClaim, 11},
                   {"another kind", captain, 7, 11}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(IsWarning(Biography(world, r.role, r.kind, r.id)));
    }
    EXPECT_EQ(ask(W::kBioSubs, 1).subs, (V{"11:2", "12:1", "13:0"})) << "refusals change nothing";

    // The fight opens the next; claims take the fights away, the last one the story's turn.
    seen = ask(W::kBioFight, 12);
    EXPECT_EQ(seen.type, W::kBioFight);
    // The answer names only the fights that changed: 12 is now won and 13 opened. Fight 11 is
    // still unclaimed and is left out.
    EXPECT_EQ(seen.subs, (V{"12:2", "13:1"}));
    seen = ask(W::kBioClaim, 11);
    EXPECT_EQ(seen.type, W::kBioClaim);
    EXPECT_EQ(seen.eventId, 11);
    // No story is reported while fights remain to be claimed, in contrast to the claim of the last
    // fight further down.
    EXPECT_EQ(seen.parents, V{});
    EXPECT_EQ(ask(W::kBioClaim, 12).eventId, 12);
    EXPECT_EQ(ask(W::kBioFight, 13).subs, V{"13:2"});
    seen = ask(W::kBioClaim, 13);
    // With 11 and 12 already claimed, claiming 13 leaves no fight, and story 1 goes from state 1
    // to 2. Its own claim, refused earlier in the test, is accepted from here on.
    EXPECT_EQ(seen.parents, V{"1:2"});
    EXPECT_EQ(seen.eventId, 13);
    seen = ask(W::kBioSubs, 1);
    EXPECT_EQ(seen.type, W::kBioSubs);
    EXPECT_EQ(seen.subs, V{}) << "no fights left: no list";

    EXPECT_EQ(ask(W::kBioClaim, 1).eventId, 1);
    // Claiming a story takes it off the list. Story 2 was at state 2 from the start, so it can be
    // claimed at once and the list ends empty.
    EXPECT_EQ(ask(W::kBioList, 0).parents, V{"2:2"});
    EXPECT_EQ(ask(W::kBioClaim, 2).eventId, 2);
    EXPECT_EQ(ask(W::kBioList, 0).parents, V{});
}

// The advance takes its costs from the captain's bag, one level at a time up to the top; what
// the bag cannot pay, a general the role lacks and a general without an advance change nothing.
TEST(GeneralsWorldAdvance, EachAdvanceTakesItsCostsAndBringsTheNextLevel) {
    GeneralsWorld world;
    using W = GeneralsWorld;
    auto ask = [&world](const std::string& role, int8_t kind, int32_t general) {
        msg::QX8_GeneralAdvanceRequest request(kind);
        request.set_General_id(general);
        request.set_IsUse(0);
        return Asked(world, role, W::kAdvanceRequest, request);
    };
    // The steps share one bag, so banners is the stock after each: 12 through the refusals, then
    // 8, 4 and 0. The levels answered go 2, 3, 4 from a start at 1, and the last step is refused
    // because 0 cannot pay 4.
    struct Step {
        const char* name;
        std::string role;
        int8_t kind;
        int32_t general;
        int32_t level;    // the advance level answered; 0 for a refusal
        int32_t banners;  // the captain's stock after
    };
    const std::string captain = LoginRoad::kCaptainRole;
    // Vanguard stands at level 1 and each step costs 4 of the 12 banners.
    const std::vector<Step> steps = {
        {"a general the role lacks", "Somebody", W::kAdvanceUp, 1004, 0, 12},
        {"an unknown kind", captain, 0, 1001, 0, 12},
        {"a general without an advance", captain, W::kAdvanceUp, 1002, 0, 12},
        {"the first advance", captain, W::kAdvanceUp, 1001, 2, 8},
        {"the second", captain, W::kAdvanceUp, 1001, 3, 4},
        {"the third", captain, W::kAdvanceUp, 1001, 4, 0},
        {"no banner left", captain, W::kAdvanceUp, 1001, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto got = ask(step.role, step.kind, step.general);
        // Books() counts any item by its id; 20002 is the banners here. It is read before the
        // refusal branch, so a refused advance that took its cost would be caught.
        EXPECT_EQ(world.Books(20002), step.banners);
        if (step.level == 0) {
            EXPECT_TRUE(IsWarning(got));
            continue;
        }
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(got.back().first, W::kAdvanceAnswer);
        auto answer = Read<msg::QX8_GeneralAdvanceAllResponse>(got.back());
        EXPECT_EQ(answer.get_RespType(), W::kAdvanceUp);
        const auto& advance = answer.get_GeneralAdvance();
        ASSERT_TRUE(advance);
        // Fixed at 1001 because he is the only general whose steps in the table succeed.
        EXPECT_EQ(advance->get_General_id(), 1001);
        EXPECT_EQ(advance->get_Advance_level(), step.level);
        // The answer has to describe the level just reached and the one after it together, so the
        // two traits are neighbours after each advance.
        EXPECT_EQ(advance->get_Next_trait(), advance->get_Trait() + 1);
        // The general the entry lists carries the same state, so a screen opened later agrees.
        EXPECT_EQ(world.General(1001)->get_GeneralAdvanceInfoResponse()->get_Advance_level(),
                  step.level);
    }
}

// A new account's generals come as a fresh player's records: at the first star with its four
// pieces still to wear, at advance 0 with its cost, with their skills. Every page of the detail
// screen is answered for it as for the captain, its own bag paying and the captain's untouched;
// what it cannot pay is refused.
TEST(GeneralsWorldNewAccount, EveryPageIsAnsweredFromItsOwnRecords) {
    GeneralsWorld world;
    using W = GeneralsWorld;
    const std::string player = "Player";
    auto list = Read<msg::QX8_GeneralListResponse>(Ask(world, player, W::kList, 0).at(0));
    ASSERT_TRUE(list.get_GeneralList());
    for (const auto& g : *list.get_GeneralList()) {
        // Checks the untouched records first, since the requests further down change the role's
        // general 1001.
        SCOPED_TRACE(g->get_General_id());
        EXPECT_EQ(g->get_State(), 0);
        const auto& advance = g->get_GeneralAdvanceInfoResponse();
        ASSERT_TRUE(advance);
        EXPECT_EQ(advance->get_Advance_level(), 0);
        ASSERT_TRUE(advance->get_ItemConditionList());
        EXPECT_FALSE(advance->get_ItemConditionList()->empty());
        const auto& star = g->get_GeneralStarWeapon();
        ASSERT_TRUE(star && star->get_RequiredWeapon());
        EXPECT_EQ(star->get_RequiredWeapon()->size(), 4u);
        // Wearing nothing may be sent as no list or as an empty one; either is accepted.
        EXPECT_TRUE(!g->get_WeaponOnBody() || g->get_WeaponOnBody()->empty());
        ASSERT_TRUE(g->get_AttributeList());
        // Asks for the potential at the front, which is stricter than the captain's test, where
        // attribute 7 may stand anywhere in the list.
        EXPECT_EQ(g->get_AttributeList()->front()->get_Attribute_id(), 7) << "the potential";
    }
    ASSERT_TRUE(list.get_GeneralList()->front()->get_ListResponse()) << "Vanguard's skills";

    // Fills the fields that several page requests have in common. The request is taken by value
    // and its kind is set here, so a caller can pass a default-made one of any type with these two
    // setters.
    auto page = [&](int16_t type, int8_t kind, auto request) {
        request.set_ReqType(kind);
        request.set_General_id(1001);
        return Asked(world, player, type, request);
    };
    // Separate from the helper above because this request names its general through a different
    // setter, GeneralId and not General_id.
    auto hexagram = [&](int8_t kind) {
        msg::QX8_GeneralHexagramRequest request(kind);
        request.set_GeneralId(1001);
        return Asked(world, player, W::kHexagramRequest, request);
    };
    // Also names a body part, which the slot request and the taking off below both send as 1.
    auto godhead = [&](int8_t kind) {
        msg::QX8_ArtifactMakeRequest request(kind);
        request.set_General_id(1001);
        request.set_BodyPart(1);
        return Asked(world, player, W::kGodheadRequest, request);
    };
    auto advance = [&] {
        msg::QX8_GeneralAdvanceRequest request(W::kAdvanceUp);
        request.set_IsUse(0);
        return page(W::kAdvanceRequest, W::kAdvanceUp, request);
    };
    // The requests are stored as functions and sent by the loop, not while the table is built.
    // Their order counts: every piece is worn before the star is asked for. They capture the
    // test's variables by reference and so must not outlive it.
    const struct {
        const char* name;
        std::function<Records()> ask;
        int16_t answer;
    } answered[] = {
        {"wear every piece", [&] { return Weapon(world, player, W::kWearAll, 1001); },
         W::kWeaponAnswer},
        {"the star once all are worn", [&] { return Weapon(world, player, W::kStarUp, 1001); },
         W::kWeaponAnswer},
        {"raise every skill", [&] { return Skill(world, player, W::kSkillRaiseAll, 1001, 0, 1); },
         W::kSkillAnswer},
        {"the fetters", [&] { return Fetter(world, player, W::kFetterList, 1001, 0); },
         W::kFetterAnswer},
        {"activate a fetter", [&] { return Fetter(world, player, W::kFetterAct, 1001, 30001); },
         W::kFetterAnswer},
        {"the ranks", [&] { return Official(world, player, W::kOfficialInfo, 1001); },
         W::kOfficialAnswer},
        {"a rank up", [&] { return Official(world, player, W::kOfficialUp, 1001); },
         W::kOfficialAnswer},
        {"the medal",
         [&] { return page(W::kMedalRequest, W::kMedalInfo, msg::QX8_GenralMedalRequest{}); },
         W::kMedalAnswer},
        {"the medal unlocked",
         [&] { return page(W::kMedalRequest, W::kMedalUp, msg::QX8_GenralMedalRequest{}); },
         W::kMedalAnswer},
        {"the mastery",
         [&] { return page(W::kMasteryRequest, W::kMasteryUp, msg::QX8_GeneralMasteryRequest{}); },
         W::kMasteryAnswer},
        {"the awakening",
         [&] { return page(W::kAwakenRequest, W::kAwakenStep, msg::QX8_GeneralAwakenRequest{}); },
         W::kAwakenAnswer},
        {"the growth lines",
         [&] {
             return page(W::kGrowthRequest, W::kGrowthList, msg::QX8_GeneralGrowthLineRequest{});
         },
         W::kGrowthAnswer},
        {"the hexagram board", [&] { return hexagram(W::kHexagramUnlock); }, W::kHexagramAnswer},
        {"the godhead slots", [&] { return godhead(W::kGodheadSlots); }, W::kGodheadAnswer},
        {"the first advance", advance, W::kAdvanceAnswer},
    };
    for (const auto& c : answered) {
        SCOPED_TRACE(c.name);
        auto got = c.ask();
        ASSERT_FALSE(got.empty());
        // Only the last record's type is compared, because some answers are preceded by pushes, as
        // when a star or a skill is raised.
        EXPECT_EQ(got.back().first, c.answer);
    }
    // From star 1 to 2, which proves that the two weapon requests in the table acted on this
    // role's own record and did more than answer with the right type.
    EXPECT_EQ(world.General(player, 1001)->get_Star_lvl(), 2);
    EXPECT_EQ(world.Books(player, 20002), 8) << "the advance took the role's own banners";
    EXPECT_EQ(world.Books(20002), 12) << "the captain's bag is untouched";
    // The captain's 1001 still stands at his starting level 1, although the player's general of
    // the same id has advanced.
    EXPECT_EQ(world.General(1001)->get_GeneralAdvanceInfoResponse()->get_Advance_level(), 1);
    // What the role cannot pay, or wears none of, is refused and changes nothing.
    advance();
    advance();
    // The advance in the table left 8 banners; two more at 4 each empty the bag, which sets up the
    // refusal on the next line.
    EXPECT_EQ(world.Books(player, 20002), 0);
    EXPECT_TRUE(IsWarning(advance())) << "no banner left";
    EXPECT_TRUE(IsWarning(godhead(W::kGodheadTakeOff))) << "no godhead worn";
    // Three paid advances from 0 give 3. A fourth level would mean that the refused request had
    // advanced the general without payment.
    EXPECT_EQ(world.General(player, 1001)->get_GeneralAdvanceInfoResponse()->get_Advance_level(),
              3);
}

}  // namespace
}  // namespace qx::devserver
