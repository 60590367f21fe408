/*
 * Feeds hand-built map records to the clan-war controller and checks what it stores, which events
 * it raises and which requests it sends. Small builders make the points, troops and events, while
 * the fixture sets the player's attributes, records raised events and drains sent requests.
 * Records usually go straight into Handle; the enter-and-leave test sends them through the
 * response parser instead, because there the registration of the handler is what counts. The
 * controller and the managers around it are singletons, so state passes from step to step and
 * several tests rely on that order. The last test loads tank models through a scene fixture and
 * follows one out of its pool and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/presentation/units/CountryFightTankAction.h"
#include "dispatch/SessionTargets.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/ClanFightAward.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using E = GameEventConst;
using Ctrl = ClanFightCtrl;

// Clan 5 is none of the clans 0 to 2 that Points hands out. In a guided war its enemy is clan 1,
// because 3 - 5 falls below the floor of 1.
constexpr int32_t kSelfClan = 5, kSelfUser = 777;

// Time, level and event name stay unset, which the merge test needs to tell an absent field from a
// sent one. The default type 2 is above 0, so such a point counts in GetClanPointNum, and it is
// neither a base (1) nor a dungeon (7).
PointPtr Point(int32_t id, int32_t clan, int32_t type = 2) {
    auto p = std::make_shared<msg::ClanFightPointResponse>(id);
    p->set_Clan_id(clan);
    p->set_PointType(type);
    p->set_PointName("P" + std::to_string(id));
    return p;
}

// In a single update the user decides whether the controller takes the troop for an own one; 777
// is the player. The guided-war test passes -1 and -2 as the clan to have them translated.
TroopPtr Troop(int32_t id, int32_t user, int32_t clan = kSelfClan) {
    auto t = std::make_shared<msg::ClanFightTroopsResponse>();
    t->set_TroopsId(id);
    t->set_User_id(user);
    t->set_Clan_id(clan);
    return t;
}

EventPtr Event(int32_t id, int32_t point, int32_t time) {
    auto e = std::make_shared<msg::ClanFightEventResponse>();
    e->set_EventId(id);
    e->set_Point_id(point);
    e->set_EventTime(time);
    return e;
}

// With no points the list stays unset, which is not the same as set and empty. A test that needs a
// present but empty list sets it itself, as the guided-war test does for its 0 case.
std::shared_ptr<MapRecord> Map(int8_t kind, std::vector<PointPtr> points = {}) {
    auto r = std::make_shared<MapRecord>();
    r->set_RespType(kind);
    if (!points.empty())
        r->set_PointList(std::make_shared<std::vector<PointPtr>>(std::move(points)));
    return r;
}

// Ids start at 101 and the clans repeat 2, 0, 1, so 12 points run from 101 to 112 and none belongs
// to the player. Tests pass 12 because a full map of one to nine points would start a guided war
// and rewrite the clans.
std::vector<PointPtr> Points(int32_t n) {
    std::vector<PointPtr> out;
    for (int32_t id = 1; id <= n; ++id) out.push_back(Point(100 + id, id % 3));
    return out;
}

// A player attribute as the server pushes it.
void Set(int32_t id, int32_t value) {
    // The id is needed twice: narrowed to 16 bits inside the record, and as the key handed to
    // PlayerMgr.
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
    r->set_Attribute_value(value);
    PlayerMgr::Instance().Update(id, r);
}

class ClanFightCtrlTest : public ::testing::Test {
  protected:
    // Every clan-war event raised, in order, with its parameters.
    std::vector<std::pair<int32_t, InputPtr>> raised;

    // The two point attributes get different values, 41 and 42, so that the guided-war test can
    // see each restored to its own. The controller is not cleared here, so a test that needs it
    // empty calls Clear itself.
    void SetUp() override {
        QXUserInfo::GameUserId() = kSelfUser;
        for (auto [id, value] : {std::pair{Ctrl::PlayerClan, kSelfClan},
                                 {Ctrl::PlayerCabinet, 2},
                                 {Ctrl::MyPointAttribute, 41},
                                 {Ctrl::StationedPointAttribute, 42}})
            Set(id, value);
        // Two ranges are recorded, 6800500 to 6800510 and 6807000 to 6807040, and the ids between
        // them are skipped. An event outside both never reaches raised, so the expected lists
        // would not show it.
        for (int32_t id = 6800500; id <= 6807040; ++id) {
            if (id > 6800510 && id < 6807000) continue;
            GameEventManager::Instance().Register(id,
                                                  GameEventHandler([this, id](const InputPtr& in) {
                                                      // Keeping the input pointer lets a test read an
                                                      // event's parameters after Handle has returned.
                                                      raised.emplace_back(id, in);
                                                      return OutPtr();
                                                  }));
        }
    }
    // Requests that a test left unread would otherwise turn up in the next test's Sent.
    void TearDown() override { feed::DropRequests(); }

    static Ctrl& C() { return Ctrl::Instance(); }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> out;
        for (const auto& [id, in] : raised) out.push_back(id);
        return out;
    }
    // The kinds and points of the 189 requests sent since the last call.
    static std::vector<std::pair<int8_t, int32_t>> Sent() {
        // Taking the requests empties the queue, so a later call does not report them again.
        // Requests of other types are taken as well and dropped.
        std::vector<std::pair<int8_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Point_id());
        return out;
    }
    // Goes through the parser's handlers instead of calling Handle, so the record reaches the
    // controller only while its handler is registered.
    static void Feed(const std::shared_ptr<MapRecord>& r) {
        ResponseWrapper rw;
        rw.responseType = Ctrl::kMapResponse;
        rw.response = r;
        ResponseParseHelper::Instance().OnParse(rw);
    }
};

// The same 12-point record is fed three times: before entering, on the map and after leaving. Only
// the middle one may be stored. The Sent calls in between drain the queue, so each comparison
// covers just the step before it.
TEST_F(ClanFightCtrlTest, TheMapEntersAndLeavesTheResponseAndItsRequests) {
    Feed(Map(0, Points(12)));
    EXPECT_TRUE(C().Points().empty()) << "no war handled before the map enters";
    C().OnEnter();
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, int32_t>>{{Ctrl::EnterMap, 0}}));
    Feed(Map(0, Points(12)));
    EXPECT_EQ(C().Points().size(), 12u);
    C().OnOpenPointMenu(103);
    C().OnMarkPoint(104);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, int32_t>>{{Ctrl::PointMenu, 103},
                                                               {Ctrl::MarkPoint, 104}}));
    // Leaving has three effects, checked below: ExitMap goes out with point 0, the stored points
    // are emptied, and the handler is taken out of the parser.
    C().OnExit();
    EXPECT_EQ(Sent(), (std::vector<std::pair<int8_t, int32_t>>{{Ctrl::ExitMap, 0}}));
    EXPECT_TRUE(C().Points().empty());
    Feed(Map(0, Points(12)));
    EXPECT_TRUE(C().Points().empty()) << "left: 353 no longer handled";
    EXPECT_TRUE(ResponseParseHelper::Instance().Handlers(Ctrl::kMapResponse).empty());
}

TEST_F(ClanFightCtrlTest, AFullMapIsOneInitAndOtherKindsOneUpdatePerPointInOrder) {
    struct Case {
        int8_t kind;
        std::vector<int32_t> events;
    };
    std::vector<int32_t> updates(12, E::ClanFight_Update_Point);
    // The kind 3 case has to stay last, because the checks after the loop read raised and expect
    // its 12 updates there.
    for (const Case& c : {Case{0, {E::ClanFight_Init}}, Case{3, updates}}) {
        raised.clear();
        C().Handle(*Map(c.kind, Points(12)));
        EXPECT_EQ(Ids(), c.events) << int(c.kind);
    }
    // The updates came in list order, each with the stored record.
    std::vector<int32_t> order;
    for (const auto& [id, in] : raised) order.push_back(in->GetParam<PointPtr>(0)->get_Point_id());
    EXPECT_EQ(order.front(), 101);
    EXPECT_EQ(order.back(), 112);
    // Ids start at 101, so the fifth update belongs to point 105. Comparing pointers shows that
    // listeners get the very record GetPoint returns and not a copy of it.
    EXPECT_EQ(raised[4].second->GetParam<PointPtr>(0), C().GetPoint(105));
}

// Three rules are pinned here. Clan and level keep the stored value when the update leaves them
// unset; time and event name are cleared in that case; name, type and attack number ignore the
// update even when it sets them.
TEST_F(ClanFightCtrlTest, AMergeKeepsResetsOrNeverTouchesEachField) {
    // Clear comes first so that points 7 and 8 are new again. A new point is stored with its name,
    // type and attack number, which a merge into a known point would not take over.
    const auto seed = [] {
        auto stored = Point(7, 2, 4);
        stored->set_Time(30);
        stored->set_Level(3);
        stored->set_EventName("Siege");
        stored->set_AttackNumber(9);
        C().Clear();
        C().Handle(*Map(3, {stored, Point(8, 1)}));
    };
    struct Case {
        const char* what;
        std::function<void(msg::ClanFightPointResponse&)> update;
        std::function<bool(const msg::ClanFightPointResponse&)> holds;
    };
    const Case cases[] = {
        {"an unset clan stays", [](auto& p) { p.__isset.clan_id = false; },
         [](const auto& p) { return p.get_Clan_id() == 2; }},
        {"a set clan is taken", [](auto& p) { p.set_Clan_id(3); },
         [](const auto& p) { return p.get_Clan_id() == 3; }},
        {"an unset level stays", [](auto&) {}, [](const auto& p) { return p.get_Level() == 3; }},
        {"an unset time resets", [](auto&) {},
         [](const auto& p) { return p.get_Time() == 0 && !p.__isset.time; }},
        {"an unset event name resets", [](auto&) {},
         [](const auto& p) { return !p.get_EventName() && !p.__isset.eventName; }},
        {"a set time is taken", [](auto& p) { p.set_Time(12); },
         [](const auto& p) { return p.get_Time() == 12 && p.__isset.time; }},
        {"the name, type and numbers never change",
         [](auto& p) {
             p.set_PointName("Other");
             p.set_PointType(1);
             p.set_AttackNumber(1);
         },
         [](const auto& p) {
             return p.get_PointName() == "P7" && p.get_PointType() == 4 &&
                    p.get_AttackNumber() == 9;
         }},
    };
    for (const auto& c : cases) {
        seed();
        auto update = std::make_shared<msg::ClanFightPointResponse>(7);
        update->set_Clan_id(2);
        // Dropping the flag makes the clan an unset field until a case calls set_Clan_id, which
        // raises the flag again.
        update->__isset.clan_id = false;
        c.update(*update);
        // The point travels in the single-point field, not in a list, and still goes through the
        // same merge.
        auto r = Map(3);
        r->set_ClanFightPointResponse(update);
        // The seed raised two updates of its own, for points 7 and 8, which must not be counted.
        raised.clear();
        C().Handle(*r);
        ASSERT_TRUE(C().GetPoint(7));
        EXPECT_TRUE(c.holds(*C().GetPoint(7))) << c.what;
        EXPECT_EQ(Ids(), (std::vector<int32_t>{E::ClanFight_Update_Point})) << c.what;
    }
    EXPECT_EQ(C().GetPoint(8)->get_Clan_id(), 1) << "other points untouched";
}

// The cases sit on both sides of each limit: 0 and 1, then 9 and 10. In a guided war the negative
// placeholder clans become real ids, while in a normal one -2 stays as it was sent.
TEST_F(ClanFightCtrlTest, AFullMapOfOneToNinePointsIsTheGuidedWarWithThePlayersIds) {
    struct Case {
        int32_t points;
        bool guided;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{9, true}, Case{10, false}}) {
        // Ends the guided war of the case before, so that the flag read below comes from this map
        // alone.
        C().Clear();
        std::vector<PointPtr> list;
        for (int32_t id = 1; id <= c.points; ++id) list.push_back(Point(id, -2));
        auto r = Map(0, list);
        if (c.points == 0) r->set_PointList(std::make_shared<std::vector<PointPtr>>());
        C().Handle(*r);
        EXPECT_EQ(C().IsGuidWar(), c.guided) << c.points;
        // The maps of 0 and 1 points have no point 2, so the clan checks run for 9 and 10 points.
        if (c.points >= 3) {
            // Points 2 and 3 are always the player's; -2 is the enemy's (3 - 5, at least 1).
            EXPECT_EQ(C().GetPoint(1)->get_Clan_id(), c.guided ? 1 : -2) << c.points;
            EXPECT_EQ(C().GetPoint(2)->get_Clan_id(), c.guided ? kSelfClan : -2) << c.points;
        }
    }
    // Troops: the placeholder user is the player, -1 the player's clan, -2 the enemy's.
    C().Clear();
    auto r = Map(0, {Point(1, -1)});
    // Troop 3 is sent with clan 9 and still ends in clan 5, since the placeholder user settles the
    // clan as well. Troops 1 and 2 belong to users 50 and 51 and yet join the own list: a full
    // map's troop list is taken whole, unlike a single troop update.
    r->set_TroopsList(std::make_shared<std::vector<TroopPtr>>(std::vector<TroopPtr>{
        Troop(3, Ctrl::GuidSelfUserID, 9), Troop(1, 50, -1), Troop(2, 51, -2)}));
    // Has to come before Handle: the guided war notes the point attributes as it starts, and Clear
    // writes those values back.
    Set(Ctrl::MyPointAttribute, 41);
    C().Handle(*r);
    ASSERT_TRUE(C().IsGuidWar());
    EXPECT_EQ(C().GetPoint(1)->get_Clan_id(), kSelfClan);
    ASSERT_EQ(C().SelfTeam().size(), 3u);
    EXPECT_EQ(C().GetTroop(3)->get_User_id(), kSelfUser);
    EXPECT_EQ(C().GetTroop(3)->get_Clan_id(), kSelfClan);
    EXPECT_EQ(C().GetTroop(1)->get_Clan_id(), kSelfClan);
    EXPECT_EQ(C().GetTroop(2)->get_Clan_id(), GuidEnemyClanId(kSelfClan));
    EXPECT_EQ(r->get_PointList()->front()->get_Clan_id(), -1) << "the sent record is not changed";
    // Leaving restores the attributes the guided war began with.
    Set(Ctrl::MyPointAttribute, 1);
    Set(Ctrl::StationedPointAttribute, 2);
    // Clear must also switch this flag off. It is raised by hand here so that the check below can
    // see it fall.
    NetMgr::Instance().SetIgnoreReqResp(true);
    C().Clear();
    EXPECT_FALSE(C().IsGuidWar());
    EXPECT_FALSE(NetMgr::Instance().IgnoreReqResp());
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(Ctrl::MyPointAttribute), 41);
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(Ctrl::StationedPointAttribute), 42);
    EXPECT_TRUE(C().Points().empty());
    EXPECT_EQ(C().SelfTeam().size(), 3u) << "own troops stay";

    // The enemy is 3 minus the own clan with a floor of 1: 1 gives 2, 2 gives 1, 3 gives 0 and
    // therefore 1, and 0 gives 3.
    for (auto [self, enemy] : {std::pair{1, 2}, {2, 1}, {3, 1}, {0, 3}})
        EXPECT_EQ(GuidEnemyClanId(self), enemy) << self;
}

TEST_F(ClanFightCtrlTest, OwnTroopsAreReplacedByIdOrAppendedAndOthersOnlyTold) {
    auto list = [](std::vector<TroopPtr> t) {
        return std::make_shared<std::vector<TroopPtr>>(std::move(t));
    };
    // Under kind 1 the list becomes the whole own list and raises ClanFight_InitTroop once, not
    // once per troop.
    auto r = Map(1);
    r->set_TroopsList(list({Troop(3, kSelfUser), Troop(1, kSelfUser)}));
    C().Handle(*r);
    ASSERT_EQ(C().SelfTeam().size(), 2u);
    EXPECT_EQ(C().SelfTeam()[0]->get_TroopsId(), 1) << "sorted by id";
    EXPECT_EQ(Ids(), (std::vector<int32_t>{E::ClanFight_InitTroop}));

    struct Case {
        const char* what;
        std::function<void(MapRecord&)> fill;
        std::vector<int32_t> events;
        std::vector<int32_t> ids;  // the own troops after
    };
    // The cases run on one controller without Clear, so each starts from the troops the former one
    // left. Troop 2, appended in the third case, is why the later ones expect it; moving a case
    // changes the expected ids.
    const Case cases[] = {
        {"kind 20 lists another's troops",
         [&](MapRecord& m) {
             // The kind decides what the list means: the field that replaces the own troops under
             // kind 1 is passed on without being stored under kind 20.
             m.set_RespType(20);
             m.set_TroopsList(list({Troop(9, 1)}));
         },
         {E::ClanFight_Update_TroopList},
         {1, 3}},
        {"an own troop known is replaced",
         [&](MapRecord& m) { m.set_ClanFightTroopsResponse(Troop(3, kSelfUser)); },
         {E::ClanFight_Update_Troop},
         {1, 3}},
        {"an own troop new is appended and sorted",
         [&](MapRecord& m) { m.set_ClanFightTroopsResponse(Troop(2, kSelfUser)); },
         {E::ClanFight_InitTroop},
         {1, 2, 3}},
        {"another player's troop is no own troop",
         [&](MapRecord& m) { m.set_ClanFightTroopsResponse(Troop(4, 1)); },
         {},
         {1, 2, 3}},
        {"an update list of others is only told",
         [&](MapRecord& m) {
             m.set_UpdateTroopsList(list({Troop(5, 1), Troop(6, 2)}));
         },
         {E::ClanFight_Update_TroopList},
         {1, 2, 3}},
        {"an update list with an own troop updates it",
         [&](MapRecord& m) {
             // Troop 0 is new to the own list, so ClanFight_InitTroop is raised for it before the
             // event for the list, and the sort puts it in front. Troop 5 belongs to user 1 and is
             // not kept.
             m.set_UpdateTroopsList(list({Troop(5, 1), Troop(0, kSelfUser)}));
         },
         {E::ClanFight_InitTroop, E::ClanFight_Update_TroopList},
         {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        auto m = Map(3);
        c.fill(*m);
        raised.clear();
        C().Handle(*m);
        EXPECT_EQ(Ids(), c.events) << c.what;
        std::vector<int32_t> ids;
        for (const auto& t : C().SelfTeam()) ids.push_back(t->get_TroopsId());
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    EXPECT_FALSE(C().GetTroop(9));
}

TEST_F(ClanFightCtrlTest, TheTickCountsEventsDownToZeroTellingEachChange) {
    auto r = Map(3);
    // Events are stored by event id, so the second one with id 1 wins: event 1 runs on point 103,
    // not 101, and starts at 2.
    r->set_EventList(std::make_shared<std::vector<EventPtr>>(
        std::vector<EventPtr>{Event(1, 101, 1), Event(2, 102, 0), Event(1, 103, 2)}));
    C().Handle(*r);
    ASSERT_EQ(C().Events().size(), 2u) << "a later event of the same id replaces the earlier";
    EXPECT_EQ(C().GetPointEvent(103), C().Events().at(1));
    EXPECT_FALSE(C().GetPointEvent(102)) << "an event at 0 runs on no point";
    struct Step {
        std::vector<int32_t> times;
        size_t told;
    };
    // Event 1 goes from 2 to 1 to 0 and is told both times. Event 2 starts at 0, does not fall
    // below it and is not told, so the third tick raises nothing.
    for (const Step& s : {Step{{1, 0}, 1}, Step{{0, 0}, 1}, Step{{0, 0}, 0}}) {
        raised.clear();
        C().OnUpdate();
        EXPECT_EQ(raised.size(), s.told);
        EXPECT_EQ(C().Events().at(1)->get_EventTime(), s.times[0]);
        EXPECT_EQ(C().Events().at(2)->get_EventTime(), s.times[1]);
    }
    // One event update stores it and tells it.
    auto one = Map(3);
    one->set_ClanFightEventResponse(Event(3, 104, 5));
    raised.clear();
    C().Handle(*one);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{E::ClanFight_Update_Event}));
    EXPECT_EQ(C().GetPointEvent(104)->get_EventTime(), 5);
}

TEST_F(ClanFightCtrlTest, ClanTypesAndPointCountsFollowThePlayersClanAndTheAlliance) {
    // Ten points keep this a normal war, so the clans stay as given. Point 4 is a base too, but of
    // clan 2, and must not be taken for the own one. In the counts, clan 5 has three points and
    // gives 2. Clan 2 has one, since point 6 is of type 0, and gives 0. Clan 0 gets no entry.
    C().Handle(*Map(0, {Point(1, kSelfClan, 1), Point(2, kSelfClan, 7), Point(3, kSelfClan, 2),
                        Point(4, 2, 1), Point(5, 0, 3), Point(6, 2, 0), Point(7, 3, 2),
                        Point(8, 3, 2), Point(9, 3, 2), Point(10, 8, 2)}));
    EXPECT_EQ(C().GetSelfBasePoint(), 1);
    EXPECT_EQ(C().GetSelfDungeonPoint(), 2);
    // One less than each clan's points of a type above 0.
    EXPECT_EQ(C().GetClanPointNum(),
              (std::map<int32_t, int32_t>{{kSelfClan, 2}, {2, 0}, {3, 2}, {8, 0}}));
    // The types are 0 for no clan, 1 for the own, 2 for another and 3 for the ally. Clan 3 turns
    // from 2 to 3 when the ally state goes from 1 to 2, so being named as ally is not enough.
    struct Case {
        int8_t allyState;
        int32_t clan, type;
    };
    for (const Case& c :
         {Case{1, 0, 0}, Case{1, kSelfClan, 1}, Case{1, 3, 2}, Case{2, 3, 3}, Case{2, 8, 2}}) {
        auto r = Map(3);
        r->set_Ally_clan_id(3);
        r->set_Ally_state(c.allyState);
        C().Handle(*r);
        EXPECT_EQ(Ctrl::GetClanType(c.clan), c.type) << c.clan << " " << int(c.allyState);
    }
    // Relies on the loop's last record, which left clan 3 as the ally in state 2; point 7 belongs
    // to that clan.
    EXPECT_EQ(C().GetClanTypeByPointId(7), 3);
    EXPECT_EQ(C().GetClanTypeByPointId(77), 1) << "an unknown point counts as own";
    // The attribute is read when asked, so no record has to be handled in between: 4 denies and 0
    // allows.
    Set(Ctrl::PlayerCabinet, 4);
    EXPECT_FALSE(Ctrl::IsValidCtrLeadPoint());
    Set(Ctrl::PlayerCabinet, 0);
    EXPECT_TRUE(Ctrl::IsValidCtrLeadPoint());
}

TEST_F(ClanFightCtrlTest, EachSetFieldIsKeptAndToldAndUnsetOnesAreIgnored) {
    struct Case {
        const char* what;
        std::function<void(MapRecord&)> fill;
        std::vector<int32_t> events;
    };
    // Both collections are empty but not null, which is enough to count as present and raise their
    // events. The null point, event and troop lists in the cases raise none.
    auto awards = std::make_shared<std::vector<std::shared_ptr<msg::ClanFightAward>>>();
    auto kings = std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::ClanOfficerResponse>>>();
    const Case cases[] = {
        {"nothing set", [](MapRecord&) {}, {}},
        {"null lists are not present",
         [](MapRecord& m) {
             m.set_PointList(nullptr);
             m.set_EventList(nullptr);
             m.set_TroopsList(nullptr);
         },
         {}},
        {"award state",
         [](MapRecord& m) { m.set_Award_state(1); },
         {E::ClanFight_Update_AwardState}},
        {"alliance message",
         [](MapRecord& m) { m.set_Ally_msg("Hold"); },
         {E::ClanFight_Update_AllianceMsg}},
        {"fight state",
         [](MapRecord& m) { m.set_Fight_status("Resting"); },
         {E::ClanFight_Update_FightState}},
        {"rank awards of kind 7",
         [&](MapRecord& m) {
             // The kind picks between two events for the same field: 7 gives the Init event, the
             // default kind 3 the update one. The king list works the same way with kind 8.
             m.set_RespType(7);
             m.set_ClanFightAwardList(awards);
         },
         {E::ClanFight_Init_RankAwardList}},
        {"rank awards of another kind",
         [&](MapRecord& m) { m.set_ClanFightAwardList(awards); },
         {E::CLANFIGHT_ONEUPDATE_RANKAWARD}},
        {"kings of kind 8",
         [&](MapRecord& m) {
             m.set_RespType(8);
             m.set_KingList(kings);
         },
         {E::ClanFight_Init_KingList}},
        {"kings of another kind",
         [&](MapRecord& m) { m.set_KingList(kings); },
         {E::ClanFight_ForceOpen_KingList}},
        {"notice and its time",
         [](MapRecord& m) {
             m.set_Notice("Gather");
             m.set_NoticeTime(60);
         },
         {E::ClanFight_Update_Notice}},
        {"a fight process",
         [](MapRecord& m) { m.set_RespType(21); },
         {E::QX9_CLANFIGHT_FIGHT_PROCESS}},
    };
    for (const auto& c : cases) {
        // The record is new for each case, but the controller is not cleared. The values checked
        // after the loop come from different cases, so they also show that later records without a
        // field leave the stored value alone.
        auto m = Map(3);
        c.fill(*m);
        raised.clear();
        C().Handle(*m);
        EXPECT_EQ(Ids(), c.events) << c.what;
    }
    EXPECT_EQ(C().AwardState, 1);
    EXPECT_EQ(C().AllianceMsg, "Hold");
    EXPECT_EQ(Ctrl::clanNotice(), "Gather");
    EXPECT_EQ(C().clanNoticeTime, 60);
    EXPECT_FALSE(C().IsCanFight(false)) << "a fight state says why not";
    auto cleared = Map(3);
    // A status sent without text removes the stored one, here "Resting", whereas a record that
    // leaves the field unset would keep it.
    cleared->set_Fight_status(std::nullopt);
    C().Handle(*cleared);
    EXPECT_TRUE(C().IsCanFight(true));
}

// The tank models load one after another into pools under the cache root; a failed one ends
// the chain.
class ClanFightTanksTest : public scenetest::SceneFixture {
  protected:
    // Model 6 gets no template, so loading it fails. Model 7 has one and would load if the chain
    // went on past 6.
    void SetUp() override {
        SceneFixture::SetUp();
        engine::ComponentTypes::RegisterOnce<battle::presentation::units::CountryFightTankAction>(
            "CountryFightTankAction");
        for (int32_t id : {4, 5, 7})
            loader->Add(id,
                        R"({"name": "Tank", "components": [{"type": "CountryFightTankAction"}]})");
    }
};

TEST_F(ClanFightTanksTest, TheEntrysSoldierImagesLoadOneAtATimeUntilOneFails) {
    RegisterAll();
    // What is cached through this interface is looked up below on Ctrl::Instance(), so both must
    // reach the same pools.
    auto served = QXServices::Instance().GetService<dispatch::IClanFightTankTemplates>();
    ASSERT_TRUE(served);
    served->CacheTemplateTanks(nullptr);
    served->CacheTemplateTanks(std::make_shared<std::vector<int32_t>>());
    EXPECT_TRUE(loader->requests.empty()) << "no list, nothing to load";

    served->CacheTemplateTanks(
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 5, 6, 7}));
    ASSERT_EQ(loader->requests.size(), 1u) << "one model at a time";
    EXPECT_EQ(loader->requests[0], std::make_pair(4, QXLResType::TemplateRole));
    // Enough frames for 4 and 5 to load in turn and for 6 to fail.
    Frames(6);
    auto& c = Ctrl::Instance();
    EXPECT_TRUE(c.HasTankPool(4));
    EXPECT_TRUE(c.HasTankPool(5));
    EXPECT_FALSE(c.HasTankPool(6)) << "6 has no model";
    EXPECT_FALSE(c.HasTankPool(7)) << "the chain ended at the failure";
    // A count of zero shows that 7 was never asked for, as opposed to asked for and not yet there.
    EXPECT_EQ(loader->Count(7), 0);

    auto parent = engine::GameObject::Create("Display");
    // GetTank places the tank under the given parent. For model 6, which has no pool, the same
    // call returns nothing.
    auto tank = c.GetTank(4, engine::Ref<engine::Transform>(&parent->transform()));
    ASSERT_TRUE(tank);
    EXPECT_EQ(tank->transform().parent(), &parent->transform());
    EXPECT_FALSE(c.GetTank(6, engine::Ref<engine::Transform>(&parent->transform())));
    // The tank goes back under the id it was taken with, so that the next GetTank for 4 can find
    // it.
    c.RecoveryTank(4, engine::Ref<engine::GameObject>(&tank->gameObject()));
    EXPECT_NE(tank->transform().parent(), &parent->transform()) << "parked in the cache";
    auto again = c.GetTank(4, engine::Ref<engine::Transform>(&parent->transform()));
    EXPECT_EQ(again.Get(), tank.Get()) << "the parked one is reused";
    engine::DestroyImmediate(engine::Ref<engine::Object>(parent));
}

}  // namespace
}  // namespace qx::features::clanwar::test
