/*
 * Drives a ClanwarWorld directly through OnRequest and OnEntered, with no client screen or
 * connection between, and checks the records it hands back. The helpers serialize a request, pass
 * it in for a named role and catch the reply through a callback; a refusal is recognised by its
 * record type being that of WarningRecord. Each test builds its own world, so nothing a role did
 * in one test carries into the next, while within a test the requests share that world's state and
 * their order matters. One test also feeds the answers to ClanFightCtrl, to check that the real
 * controller accepts them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyResponse.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
using features::clanwar::ClanFightCtrl;

// Sends one war request as the role "Captain" and returns the records of the answer. The request
// is serialized first, so the world has to read it from bytes as it would a client's. The callback
// assigns rather than appends, so if it ran more than once only the last batch would be returned.
Records Ask(ClanwarWorld& world, int8_t kind, int32_t point = 0) {
    msg::QX8_ClanFightRequest r;
    r.set_ReqType(kind);
    r.set_Point_id(point);
    ParsedRequest parsed;
    parsed.type = ClanwarWorld::kWarRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; }));
    return got;
}

// Reads an answer as a single map response. It gives null for a refusal, for no records and for
// more than one, so callers assert the pointer before using it, and a battle's three-record
// opening has to be read record by record instead.
std::shared_ptr<msg::QX8_ClanFightMapResponse> Map(const Records& got) {
    if (got.size() != 1 || got[0].first != ClanwarWorld::kMapResponse) return nullptr;
    auto r = std::make_shared<msg::QX8_ClanFightMapResponse>();
    thrift::Deserialize(*r, got[0].second.data(), got[0].second.size());
    return r;
}

// The cases run in order on one world, and the marks checked at the end are what they leave
// behind.
TEST(ClanwarWorldTest, AnswersEachKindTheControllerSendsAndRefusesTheRest) {
    ClanwarWorld world;
    const int32_t first = ClanwarWorld::kFirstPoint;
    struct Case {
        int8_t kind;
        int32_t point;
        bool answered;
    };
    // The same kind can be answered or refused by its point alone: kind 1 is answered for first
    // but not for first + 12, and kind 19 for first + 3 but not for 7. Kinds 3 and 99 are refused
    // whatever the point given here.
    for (const Case& c : {Case{0, 0, true}, Case{1, first, true}, Case{1, first + 12, false},
                          Case{19, first + 3, true}, Case{19, 7, false}, Case{15, 0, true},
                          Case{3, 0, false}, Case{99, 0, false}}) {
        auto got = Ask(world, c.kind, c.point);
        ASSERT_EQ(got.size(), 1u) << int(c.kind);
        EXPECT_EQ(got[0].first, c.answered ? ClanwarWorld::kMapResponse : WarningRecord("").first)
            << int(c.kind) << " " << c.point;
        // Map is null for the refused cases, so the echoed kind is checked only where there is a
        // map response to read.
        if (auto r = Map(got)) {
            EXPECT_EQ(r->get_RespType(), c.kind);
        }
    }
    // Kind 19 was asked for first + 3 and for 7, but only the answered one leaves a mark, so a
    // refused request must not change the set. The second check shows that marks are kept by role.
    EXPECT_EQ(world.Marked("Captain"), (std::set<int32_t>{first + 3}));
    EXPECT_TRUE(world.Marked("Other").empty());
}

// The clan's troops, the captain's and his clan-mates', each show a general's face on its card.
TEST(ClanwarWorldTest, EveryClanTroopHasTheFaceOfAGeneral) {
    ClanwarWorld world;
    auto r = Map(Ask(world, ClanwarWorld::kClanTroops, ClanwarWorld::kFirstPoint));
    ASSERT_TRUE(r && r->get_TroopsList());
    // Collected as a set because one player may own several troops; the size then counts players,
    // not troops.
    std::set<int32_t> users;
    for (const auto& t : *r->get_TroopsList()) {
        ASSERT_TRUE(t);
        users.insert(t->get_User_id());
        EXPECT_GT(t->get_Icon(), 1000) << t->get_PlayerName().value_or("");
    }
    EXPECT_GE(users.size(), 2u) << "the captain's and his clan-mates' troops";
}

// The member list of a point (an appointment's candidates): the clan's three members, named.
TEST(ClanwarWorldTest, APointsMemberListNamesTheClansMembers) {
    ClanwarWorld world;
    auto r = Map(Ask(world, ClanwarWorld::kAskCandidates, ClanwarWorld::kFirstPoint));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_RespType(), ClanwarWorld::kAskCandidates);
    ASSERT_TRUE(r->get_MemberInfoList());
    std::vector<std::string> names;
    for (const auto& m : *r->get_MemberInfoList())
        if (m && m->get_PlayerInfo())
            names.push_back(m->get_PlayerInfo()->get_User_name().value_or(""));
    // The whole vector is compared, so the order of the members matters as well as their names; a
    // member without PlayerInfo is skipped and would show up here as a missing name.
    EXPECT_EQ(names, (std::vector<std::string>{ClanwarWorld::kLeaderNames[0],
                                               ClanwarWorld::kLeaderNames[1],
                                               ClanwarWorld::kLeaderNames[2]}));
}

// Feeds the world's answers to the real controller: the full war first, which fills its points,
// then one point's details on top. The first answer must be handled before the second, as in the
// client, where a point is looked at after the war has been entered.
TEST(ClanwarWorldTest, ItsWarIsNoGuidedWarAndFillsTheControllersMirror) {
    ClanwarWorld world;
    // Set before the first answer is handled, so that the controller works as the world's captain
    // while it takes the war in.
    QXUserInfo::GameUserId() = LoginRoad::kUserId;
    auto& ctrl = ClanFightCtrl::Instance();
    auto full = Map(Ask(world, 0));
    ASSERT_TRUE(full);
    ctrl.Handle(*full);
    EXPECT_FALSE(ctrl.IsGuidWar());
    EXPECT_EQ(ctrl.Points().size(), static_cast<size_t>(ClanwarWorld::kPoints));
    EXPECT_EQ(ctrl.SelfTeam().size(), 2u);
    std::set<int32_t> clans;
    for (const auto& [id, p] : ctrl.Points()) clans.insert(p->get_Clan_id());
    // The points must be spread over clans 1, 2 and 3 and some must carry 0; a world where one
    // clan held everything would fail here.
    EXPECT_EQ(clans, (std::set<int32_t>{0, 1, 2, 3}));

    auto details = Map(Ask(world, 1, ClanwarWorld::kFirstPoint));
    ASSERT_TRUE(details);
    ctrl.Handle(*details);
    auto point = ctrl.GetPoint(ClanwarWorld::kFirstPoint);
    ASSERT_TRUE(point && point->get_AttackTroopsMap());
    // The troops are grouped in an inner map under a key, here 1, and it is that group which must
    // hold two; at() throws if the key is absent.
    EXPECT_EQ(point->get_AttackTroopsMap()->at(1)->size(), 2u);
}

// UseClock is not called here, and the whole battle comes in one answer of three records: the
// opening, a batch of actions, and a batch that also carries the fallen point. With a clock set,
// as in ClanwarWorldStreamTest, the later batches are pushed step by step instead.
TEST(ClanwarWorldTest, APointsBattleOpensWithItsTroopsThenItsFirstActions) {
    ClanwarWorld world;
    auto got = Ask(world, ClanwarWorld::kEnterBattle, ClanwarWorld::kFirstPoint + 3);
    ASSERT_EQ(got.size(), 3u);
    std::vector<int8_t> kinds;
    for (const auto& record : got) {
        ASSERT_EQ(record.first, ClanwarWorld::kMapResponse);
        msg::QX8_ClanFightMapResponse r;
        thrift::Deserialize(r, record.second.data(), record.second.size());
        // Pushed before the branches below, so kinds.size() is the number of the record being
        // read: 2 means the first batch of actions and 3 the one with the fall, which share the
        // same RespType and can't be told apart by it.
        kinds.push_back(r.get_RespType());
        EXPECT_EQ(r.get_Point_id(), ClanwarWorld::kFirstPoint + 3)
            << "the battle's records name it";
        if (r.get_RespType() == ClanwarWorld::kEnterBattle) {
            const auto& p = r.get_ClanFightPointResponse();
            ASSERT_TRUE(p && p->get_AttackTroopsMap() && p->get_DefendTroopsMap());
            // Both sides need a group under key 0 at the opening, unlike the point's details in
            // the test above, which are read under key 1.
            EXPECT_TRUE(p->get_AttackTroopsMap()->count(0) && p->get_DefendTroopsMap()->count(0));
        } else if (kinds.size() == 2) {
            ASSERT_TRUE(r.get_TroopsActionList());
            EXPECT_FALSE(r.get_TroopsActionList()->empty());
        } else {
            const auto& p = r.get_ClanFightPointResponse();
            ASSERT_TRUE(p);
            EXPECT_EQ(p->get_Defend_troops(), 0) << "the point falls";
            EXPECT_EQ(p->get_Npc_num(), 0);
        }
    }
    EXPECT_EQ(kinds, (std::vector<int8_t>{ClanwarWorld::kEnterBattle, ClanwarWorld::kActions,
                                          ClanwarWorld::kActions}));
    // Point 7 is not on the map, so entering its battle is refused. Only the type of the first
    // record is compared, not the warning's text.
    EXPECT_EQ(Ask(world, ClanwarWorld::kEnterBattle, 7).front().first, WarningRecord("").first);
    auto left = Ask(world, ClanwarWorld::kExitBattle, ClanwarWorld::kFirstPoint + 3);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].first, ClanwarWorld::kMapResponse);
}

using Formations = OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>;

// Asks to save the given troops, keyed by troop id, and returns the answer. Generals are put in
// cells numbered from 0 in the order given, so {9, 10, 11, 12} becomes 0:9, 1:10, 2:11, 3:12. An
// empty list still sends its troop, with an empty site map, which is how a troop is emptied rather
// than left alone.
Records Save(ClanwarWorld& world, const std::map<int32_t, std::vector<int32_t>>& troops) {
    msg::QX8_ClanFightRequest r;
    r.set_ReqType(ClanwarWorld::kSaveFormations);
    auto formations = std::make_shared<Formations>();
    for (const auto& [id, generals] : troops) {
        auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
        int32_t cell = 0;
        for (int32_t g : generals) sites->insert_or_assign(cell++, g);
        formations->insert_or_assign(id, sites);
    }
    r.set_General_site(formations);
    ParsedRequest parsed;
    parsed.type = ClanwarWorld::kWarRequest;
    parsed.body = thrift::Serialize(r);
    Records got;
    EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& records) { got = records; }));
    return got;
}

// Troop id -> its generals, from an answer's troop list.
std::map<int32_t, std::vector<int32_t>> Held(const Records& got) {
    // An answer that isn't a single map response, or that has no troop list, gives an empty map,
    // which can't be mistaken for troops that are there but empty.
    std::map<int32_t, std::vector<int32_t>> out;
    auto r = Map(got);
    if (!r || !r->get_TroopsList()) return out;
    for (const auto& t : *r->get_TroopsList()) {
        // Indexing creates the entry before the sites are looked at, so a troop without generals
        // still appears, with an empty list. The expected {3, {}} depends on that.
        auto& cells = out[t->get_TroopsId()];
        if (t->get_General_site())
            for (const auto& [cell, g] : *t->get_General_site()) cells.push_back(g);
    }
    return out;
}

// One world takes all the saves in turn, so each accepted save is the starting point of the next
// case, and a refused one must leave the troops as they were.
TEST(ClanwarWorldTest, FormationsAreSavedOnlyWithFourFreeGeneralsOfTheRolesOwn) {
    // The constructor takes the generals the role owns; 99 in the cases below is outside this list
    // and so is refused.
    ClanwarWorld world({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    using Troops = std::map<int32_t, std::vector<int32_t>>;
    struct Case {
        Troops asked;
        bool saved;
    };
    // A negative id asks for a new troop. The role starts with troops 1 and 2, so -1 and -2
    // together would make four and are refused, while -1 alone makes a third and is saved. The
    // last case can then name troop 3, which is the one just added.
    const Case cases[] = {
        {{{1, {1, 2, 3}}}, false},                          // three generals
        {{{1, {1, 2, 3, 99}}}, false},                      // not the role's
        {{{1, {1, 2, 3, 4}}, {2, {4, 5, 6, 7}}}, false},    // one general in two troops
        {{{7, {1, 2, 3, 4}}}, false},                       // no such troop
        {{{-1, {1, 2, 3, 4}}, {-2, {5, 6, 7, 8}}}, false},  // four troops
        {{{1, {1, 2, 3, 4}}, {-1, {5, 6, 7, 8}}}, true},
        {{{2, {9, 10, 11, 12}}, {3, {}}}, true},  // troop 3 emptied
    };
    for (const auto& c : cases) {
        auto got = Save(world, c.asked);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, c.saved ? ClanwarWorld::kMapResponse : WarningRecord("").first)
            << c.asked.begin()->first;
    }
    // Reading the war afresh shows what was kept. Troop 1 comes from the sixth case and troops 2
    // and 3 from the seventh; generals 5 to 8, saved under -1, are gone because troop 3 was
    // emptied after that.
    EXPECT_EQ(Held(Ask(world, ClanwarWorld::kEnter)),
              (Troops{{1, {1, 2, 3, 4}}, {2, {9, 10, 11, 12}}, {3, {}}}));
    // Emptying the formations removes the generals but keeps the three troops and their ids.
    EXPECT_EQ(Held(Ask(world, ClanwarWorld::kEmptyFormations)),
              (Troops{{1, {}}, {2, {}}, {3, {}}}));
}

// Garrison requests have their own request and response types, so this test has its own asking
// lambda instead of using Ask and Map.
TEST(ClanwarWorldTest, GarrisonsAnswerTheirPlayersAndTroopsAndRefuseTheRest) {
    ClanwarWorld world;
    const auto ask = [&](int8_t kind, int32_t point) {
        msg::QX8_ClanFightGarrisonRequest r;
        r.set_ReqType(kind);
        r.set_Point_id(point);
        ParsedRequest parsed;
        parsed.type = ClanwarWorld::kGarrisonRequest;
        parsed.body = thrift::Serialize(r);
        Records got;
        EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& x) { got = x; }));
        return got;
    };
    struct Case {
        int8_t kind;
        int32_t point;
        bool answered;
        size_t players, troops;
    };
    const int32_t base = ClanwarWorld::kFirstPoint;
    // An answer with nothing in it differs from a refusal: base + 4 is answered with no players
    // and no troops, while point 7 and kind 3 get a warning. Kind 10 brings the base's two troops
    // without the player that kind 0 also lists.
    for (const Case& c :
         {Case{0, base, true, 1, 2}, Case{0, base + 4, true, 0, 0}, Case{10, base, true, 0, 2},
          Case{0, 7, false, 0, 0}, Case{3, base, false, 0, 0}}) {
        auto got = ask(c.kind, c.point);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].first,
                  c.answered ? ClanwarWorld::kGarrisonResponse : WarningRecord("").first)
            << int(c.kind) << " " << c.point;
        if (!c.answered) continue;
        msg::QX8_ClanFightGarrisonResponse r;
        thrift::Deserialize(r, got[0].second.data(), got[0].second.size());
        EXPECT_EQ(r.get_ReqType(), c.kind);
        // A list that is absent and one that is empty both count as 0, so the test doesn't fix
        // which of them the world sends.
        EXPECT_EQ(r.get_Players() ? r.get_Players()->size() : 0u, c.players);
        EXPECT_EQ(r.get_Troops() ? r.get_Troops()->size() : 0u, c.troops);
    }
}

TEST(ClanwarWorldTest, TheCaptainEntersInAClanWithTheWarsButtonAndTheRecruitInTheClanOnly) {
    ClanwarWorld world;
    // Stays empty both when the callback isn't called and when it is called with no records;
    // either counts as an ordinary role being told nothing.
    Records quiet;
    world.OnEntered("Player", [&](const Records& records) { quiet = records; });
    EXPECT_TRUE(quiet.empty());
    Records got;
    world.OnEntered(LoginRoad::kCaptainRole, [&](const Records& records) { got = records; });
    // The order is checked too: the attributes come first and the button second.
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].first, ClanwarWorld::kAttributesResponse);
    msg::UpdatePLayerAttributeListResponse attributes;
    thrift::Deserialize(attributes, got[0].second.data(), got[0].second.size());
    ASSERT_TRUE(attributes.get_AttrList());
    std::map<int16_t, int32_t> given;
    for (const auto& a : *attributes.get_AttrList())
        given[a->get_Attribute_id()] = a->get_Attribute_value();
    // Comparing whole maps means an extra attribute fails as surely as a missing one.
    EXPECT_EQ(
        given,
        (std::map<int16_t, int32_t>{
            {static_cast<int16_t>(ClanFightCtrl::PlayerClan), ClanwarWorld::kCaptainClan},
            {ClanwarWorld::kForcesAttribute, ClanwarWorld::kCaptainForces},
            {static_cast<int16_t>(ClanFightCtrl::MyPointAttribute), ClanwarWorld::kFirstPoint},
            {static_cast<int16_t>(ClanFightCtrl::StationedPointAttribute),
             ClanwarWorld::kFirstPoint}}));
    ASSERT_EQ(got[1].first, ClanwarWorld::kButtonsResponse);
    msg::OprationNotifyListResponse add;
    thrift::Deserialize(add, got[1].second.data(), got[1].second.size());
    EXPECT_EQ(add.get_RespType(), 1) << "one button added";
    const auto& button = add.get_OprationNotifyResponse();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->get_Id(), 4070);
    EXPECT_EQ(button->get_Type(), 21);
    EXPECT_EQ(button->get_Cmd().value_or(""), R"({"Items":[{"Sid":68070}]})");
    // The recruit plays the guided war again: the same clan, no war button or pushes.
    Records recruit;
    world.OnEntered(LoginRoad::kRecruitRole, [&](const Records& records) { recruit = records; });
    ASSERT_EQ(recruit.size(), 1u);
    EXPECT_EQ(recruit[0].first, ClanwarWorld::kAttributesResponse);
    // The serialized bytes are compared, so the recruit's attributes must equal the captain's in
    // every value and in their order.
    EXPECT_EQ(recruit[0].second, got[0].second);
}

// Walks one role's court through a fixed series of requests. The cases depend on each other: most
// things are asked for twice, and the second time must be refused because of what the first one
// changed. Moving or removing a case can change the answers of those after it.
TEST(ClanwarWorldTest, TheCourtDoesEachThingOnceAndOnlyWhereItMay) {
    ClanwarWorld world;
    const auto war = [&](int8_t kind, int32_t point, int32_t clan, int32_t quest) {
        msg::QX8_ClanFightRequest r;
        r.set_ReqType(kind);
        r.set_Point_id(point);
        r.set_Clan_id(clan);
        r.set_Quest_id(quest);
        return std::pair{ClanwarWorld::kWarRequest, thrift::Serialize(r)};
    };
    // For a replacement, user is the official who leaves and replace the one who takes over:
    // replacing the mate at index 1 with the captain leaves the captain's id there. The other
    // kinds pass 0 for replace.
    const auto office = [&](int8_t kind, int32_t point, int32_t user, int32_t index,
                            int32_t replace) {
        msg::QX8_ClanPointOfficialRequest r;
        r.set_ReqType(kind);
        r.set_Point_id(point);
        r.set_UserId(user);
        r.set_Index(index);
        r.set_Replace_userId(replace);
        return std::pair{ClanwarWorld::kOfficialRequest, thrift::Serialize(r)};
    };
    const int32_t base = ClanwarWorld::kFirstPoint, mate = ClanwarWorld::kMateUser;
    struct Case {
        const char* name;
        std::pair<int16_t, std::string> asked;
        int16_t answer;  // 0: refused
    };
    // Index 2 shows the order at work: mate + 1 is appointed to it, removing mate from it is
    // refused because someone else holds it, and removing mate + 1 succeeds. Likewise task 3 is
    // collected before "collect all", which therefore finds nothing ready.
    const Case cases[] = {
        {"vote", war(27, 0, 3, 0), ClanwarWorld::kMapResponse},
        {"vote again", war(27, 0, 1, 0), 0},
        {"salary", war(32, 0, 0, 0), ClanwarWorld::kMapResponse},
        {"salary again", war(32, 0, 0, 0), 0},
        {"gold of another point", war(35, base + 6, 0, 0), 0},
        {"gold", war(35, base, 0, 0), ClanwarWorld::kMapResponse},
        {"gold again", war(35, base, 0, 0), 0},
        {"step down", war(34, base, 0, 0), ClanwarWorld::kMapResponse},
        {"step down again", war(34, base, 0, 0), 0},
        {"collect a task not ready", war(23, 0, 0, 1), 0},
        {"collect the ready task", war(23, 0, 0, 3), ClanwarWorld::kMapResponse},
        {"collect all with none ready", war(39, 0, 0, 0), 0},
        {"appoint on a rival's point", office(3, base + 1, mate, 2, 0), 0},
        {"appoint to a held office", office(3, base, mate + 1, 0, 0), 0},
        {"appoint a stranger", office(3, base, 4242, 2, 0), 0},
        {"appoint", office(3, base, mate + 1, 2, 0), ClanwarWorld::kOfficialResponse},
        {"remove the wrong official", office(8, base, mate, 2, 0), 0},
        {"replace", office(7, base, mate, 1, LoginRoad::kUserId), ClanwarWorld::kOfficialResponse},
        {"remove", office(8, base, mate + 1, 2, 0), ClanwarWorld::kOfficialResponse},
        {"an office out of range", office(8, base, mate, 5, 0), 0},
        {"fief award", office(9, 0, 0, 0, 0), ClanwarWorld::kOfficialResponse},
        {"fief award again", office(9, 0, 0, 0, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedRequest parsed;
        parsed.type = c.asked.first;
        parsed.body = c.asked.second;
        Records got;
        ASSERT_TRUE(world.OnRequest("Captain", parsed, [&](const Records& r) { got = r; }));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, c.answer == 0 ? WarningRecord("").first : c.answer);
    }
    // The state after all the cases confirms that refusals changed nothing: the vote is still for
    // clan 3 although clan 1 was asked for afterwards.
    const auto court = world.CourtOf("Captain");
    EXPECT_EQ(court.votedClan, 3);
    EXPECT_FALSE(court.leads);
    EXPECT_EQ(court.gold, 0);
    EXPECT_EQ(court.tasks.at(3), 3);
    EXPECT_EQ(court.offices.at({base, 1}), LoginRoad::kUserId);
    // A vacated office has no entry at all, rather than an entry with user 0, so it is looked for
    // with count and not at.
    EXPECT_EQ(court.offices.count({base, 2}), 0u);
    EXPECT_TRUE(world.CourtOf("Other").tasks.size() == 4) << "each role has its own court";
}

}  // namespace
}  // namespace qx::devserver
