// The officials' point screen (68103) from its content templates, fed by the dev world's decoded
// answers: the officer panel's seats, the seat fights through the formation panel, the member
// pick for a vacancy, and the garrison pages; hand-made records for the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"
#include "features/clanwar/court/StrongholdOfficers.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/tests/ElementReads.h"
#include "features/clanwar/tests/SocialStandIns.h"
#include "features/clanwar/troops/ClanFightGarrisonPages.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "features/clanwar/troops/ClanFightTroopsListPanel.h"
#include "framework/QXServices.h"
#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/QX8_ClanPointOfficialRequest.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/ClanMemberListSeams.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ClanwarWorld;
using devserver::LoginRoad;
using engine::Ref;

// Takes the formation panel's place without showing a screen. Open stores the setup, so a test can
// look at its embattleType and then call onSend itself, at the moment when a player would confirm
// the formation.
class FakeFormations : public IFormationPanelOpener {
  public:
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
    std::vector<FormationPanelSetup> opened;
};

// One official request flattened to plain values, so a whole vector of them can be compared at
// once, count and order included. The fields are filled from ReqType, Point_id, UserId, Index and
// Replace_userId, in that order.
struct Official {
    // The kinds met in these tests: 0 asks for a point's offices, 1 fights for a held seat, 2
    // fights for a vacant one, 3 appoints a member and 7 replaces an official.
    int8_t kind;
    int32_t point, user, index, replace;
    bool operator==(const Official&) const = default;
};
// Lets gtest print a readable value when a comparison fails. The kind is widened to int because an
// int8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& o, const Official& s) {
    return o << "{kind " << int(s.kind) << " point " << s.point << " user " << s.user << " index "
             << s.index << " replace " << s.replace << "}";
}

// Plays the captain on his clan's side of the dev world. Client requests wait in the feed's queue
// until a test either serves them to the world or takes them out to inspect them.
class StrongholdOfficersTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The identity is set before the controllers are entered. Cabinet post 0 makes the captain
        // a plain member, and a test that needs an officer raises it with Attribute.
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        Attribute(ClanFightCtrl::PlayerClan, ClanwarWorld::kCaptainClan);
        Attribute(ClanFightCtrl::PlayerCabinet, 0);
        formations = std::make_shared<FakeFormations>();
        QXServices::Instance().Regist<IFormationPanelOpener>(formations);
        ClanFightCtrl::Instance().OnEnter();
        ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
        // Entering the controllers and the map queues requests. They are answered here and the
        // rest is dropped, so what a test finds in the queue later comes from its own steps.
        Serve(world, LoginRoad::kCaptainRole);  // the war's map: the points and their holders
        feed::DropRequests();
    }
    void TearDown() override {
        // Leaves in the reverse order of SetUp: the garrison first, then the clan fight, then the
        // base fixture under both.
        ClanFightGarrisonCtrl::Instance().OnExitClanMap();
        ClanFightCtrl::Instance().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override {
        RegisterAll();
        // The member list's template is among those returned by Templates, and its component and
        // button names need a class behind them.
        RegisterMemberListStandIn();
    }
    std::vector<int32_t> Templates() const override {
        return {SatrapViewer::SceneId,
                1000002,
                6810301,
                6810302,
                6810303,
                6810304,
                SatrapInfoView::SceneId,
                IClanMemberList::ScreenId,
                ClanFightTroopListView::SceneId};
    }
    // Delivers the value as a server update through PlayerMgr rather than setting a field, so
    // screens already open react to it. The station button's checks depend on this: they read the
    // new state right after the call, with no frame in between.
    static void Attribute(int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r);
    }
    // Empties the queue as it reads. Requests of other types are discarded along the way, so a
    // test that also wants those has to walk TakeRequests itself.
    static std::vector<Official> Officials() {
        std::vector<Official> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanPointOfficialRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Point_id(), r->get_UserId(), r->get_Index(),
                               r->get_Replace_userId()});
        return out;
    }
    // Works on requests that Serve has already taken and returned; Officials would find the queue
    // empty by then.
    static std::vector<Official> OfficialsIn(const std::vector<RequestWrapperPtr>& sent) {
        std::vector<Official> out;
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanPointOfficialRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_Point_id(), r->get_UserId(), r->get_Index(),
                               r->get_Replace_userId()});
        return out;
    }
    // Opens the screen for a point by its goto, on its first tab, then taps the tab asked for.
    Ref<SatrapViewer> OpenPoint(const std::string& msgText, int32_t tab = 1901) {
        // The point's text is pasted into the JSON as it stands, so it may hold malformed numbers
        // such as 10x, but no quotes or backslashes.
        GotoRunner::Goto(
            R"({"Items":[{"Sid":68103,"msg":")" + msgText + R"(","functionId":1901}]})",
            GotoSource::Config, nullptr);
        // Finding the screen is not enough: its four tabs must be built and one must be current
        // before a tap or a page lookup makes sense.
        auto screen = WaitFor<SatrapViewer>(SatrapViewer::SceneId, [](SatrapViewer& v) {
            return v.uINavigationItems.size() == 4u && v.currentShowItem;
        });
        // On the first tab the screen is returned with its opening requests still queued, so the
        // caller can serve and check them.
        if (!screen || tab == 1901) return screen;
        Frames(2);
        // The first tab has asked for its own data by now. Dropping that leaves the queue to the
        // tab tapped next, which the garrison and troop tests rely on when they check what was
        // asked.
        feed::DropRequests();
        const auto touch = widgets::SimulatedInput::Click("#tab-" + std::to_string(tab));
        EXPECT_TRUE(touch) << touch.blockedBy;
        Frames(3);
        return screen;
    }
    // Runs three frames first, to give the tab's page time to be created under the screen. The
    // result can be empty, so callers assert on it before use.
    template <class Page>
    static Ref<Page> PageOf(SatrapViewer& screen) {
        Frames(3);
        return screen.gameObject().GetComponentInChildren<Page>(true);
    }

    // gtest builds a new fixture for each test, so seats, guards and garrisons changed in one test
    // do not carry over to the next.
    ClanwarWorld world;
    std::shared_ptr<FakeFormations> formations;
};

// The parser is stricter than std::stoi, which would skip the space in " 7", take the sign in "+7"
// and cut "10x" to 10. The largest int32_t, 2147483647, is still a point, while 99999999999 does
// not fit and gives no value.
TEST(PointIdTest, OnlyDecimalDigitsInRangeNameAPoint) {
    struct Case {
        const char* text;
        std::optional<int32_t> point;
    };
    const Case cases[] = {{"101", 101},
                          {"0", 0},
                          {"", std::nullopt},
                          {"10x", std::nullopt},
                          {"-5", std::nullopt},
                          {" 7", std::nullopt},
                          {"+7", std::nullopt},
                          {"99999999999", std::nullopt},
                          {"2147483647", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePointId(c.text), c.point);
    }
}

// Runs the same screen through four pairs of point and cabinet post, and checks tabs, seats and
// buttons against a table. The first two rows differ in the post alone, and just one button
// changes: the appointment on the vacant seat.
TEST_F(StrongholdOfficersTest, TheSeatsShowThePointsOfficesAndTheActionsTheHolderMayTake) {
    struct Case {
        const char* name;
        // Held as text because it goes into the goto's message; std::stoi turns it back into a
        // number for the comparisons.
        std::string point;
        int32_t cabinet;
        bool tabsShown;  // the tabs past the first
        // Per office 0-3: the fight on a held seat, on a vacant one, the appointment.
        std::vector<std::array<bool, 3>> actions;
    };
    // Base 101 (the captain's clan's): the captain governs, a mate is marshal, the steward's
    // office is vacant; point 102 belongs to another clan; 112, the clan's dungeon point, is on
    // the no-button list: its tabs show for the clan, but none of its seats offers an action.
    const std::vector<Case> cases = {
        {"own base, officer",
         "101",
         2,
         true,
         {{false, false, false}, {true, false, false}, {false, true, true}}},
        {"own base, member",
         "101",
         0,
         true,
         {{false, false, false}, {true, false, false}, {false, true, false}}},
        {"rival point",
         "102",
         1,
         false,
         {{false, false, false}, {false, false, false}, {false, false, false}}},
        {"no-button point",
         "112",
         1,
         true,
         {{false, false, false}, {false, false, false}, {false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The post is set before the screen opens, so the seats are drawn for it from the start.
        Attribute(ClanFightCtrl::PlayerCabinet, c.cabinet);
        auto screen = OpenPoint(c.point);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->CurrentPoint, std::stoi(c.point));
        // Starts at 1 because tab 0 holds the officer panel itself, whose visibility is not in
        // question here.
        for (size_t i = 1; i < screen->uINavigationItems.size(); ++i)
            EXPECT_EQ(screen->uINavigationItems[i]->gameObject().activeSelf(), c.tabsShown);
        auto panel = PageOf<StrongholdOfficerPanel>(*screen);
        ASSERT_TRUE(panel);
        // Serve both answers the panel's question and returns what was sent, so one call feeds the
        // seats and yields the requests to check.
        const auto asked = OfficialsIn(Serve(world, LoginRoad::kCaptainRole));
        ASSERT_FALSE(asked.empty());
        // The panel may ask more than once, so the count is left open, but each request must be
        // the plain question: kind 0 for this point, with user, index and replacement at zero.
        for (const auto& a : asked) EXPECT_EQ(a, (Official{0, std::stoi(c.point), 0, 0, 0}));
        Frames(2);
        EXPECT_EQ(refusals, 0);
        auto t = panel->RefData();
        EXPECT_TRUE(Shown(*t, 3)) << "the layout of three seats";
        EXPECT_FALSE(Shown(*t, 5));
        EXPECT_EQ(Shown(*t, StrongholdOfficerPanel::kHeldOnly), c.tabsShown);
        // No fight has been spent yet; another test sees this become 1/3 after one fight.
        EXPECT_EQ(Text(*t, StrongholdOfficerPanel::kFights), "0/3");
        EXPECT_EQ(panel->Sites(), (std::vector<int32_t>{100, 101, 102}));
        ASSERT_EQ(panel->Seats().size(), 3u);
        // Seat i must carry Index i and hang under the slot named after site 100 + i: seat 2, for
        // example, sits in Slot102. A seat with the right data under the wrong slot would fail
        // here.
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto& seat = *panel->Seats()[i];
            EXPECT_EQ(seat.Index, static_cast<int32_t>(i));
            EXPECT_EQ(seat.transform().parent()->gameObject().name(),
                      "Slot" + std::to_string(100 + i));
            auto st = seat.RefData();
            using S = StrongholdOfficerPlayerItem;
            // The columns of the table are held, vacant and appoint. For an officer at his own
            // base, seat 2 reads false, true, true: nobody to challenge, an office to fight for
            // and an office to fill.
            EXPECT_EQ(Shown(*st, S::kHeldAction), c.actions[i][0]);
            EXPECT_EQ(Shown(*st, S::kVacantAction), c.actions[i][1]);
            EXPECT_EQ(Shown(*st, S::kAppoint), c.actions[i][2]);
        }
        // The old screen has to be gone before the next case, or the next wait could find it,
        // still showing the previous point.
        SceneMgr::Instance().Remove(SatrapViewer::SceneId, true, true);
        Frames(5);
    }
}

// Follows the countdown from the seats' first drawing, through two seconds of ticking, to the
// details screen of the captain's own seat.
TEST_F(StrongholdOfficersTest, AnOfficialsCountdownShowsOnHisSeatAndHisOwnIsOff) {
    auto screen = OpenPoint("101");
    ASSERT_TRUE(screen);
    auto panel = PageOf<StrongholdOfficerPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    using S = StrongholdOfficerPlayerItem;
    // The captain's office has an hour left; the mate's none; the vacant one nobody.
    auto& own = *panel->Seats()[0];
    auto& mate = *panel->Seats()[1];
    auto& vacant = *panel->Seats()[2];
    EXPECT_TRUE(Shown(*own.RefData(), S::kCountdown));
    // Shown yet disabled: on the captain's own seat the countdown is there to be read, not
    // pressed.
    EXPECT_EQ(State(*own.RefData(), S::kCountdown), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(Text(*own.RefData(), S::kCountdown), ConstDict::Instance().Get(S::kCountdownText));
    // An hour, less a tick that serving the answers on a loaded machine may have taken.
    const int32_t start = own.TickTimeLeft();
    EXPECT_GE(start, 3599);
    EXPECT_LE(start, 3600);
    // The countdown needs both an official and time left. The mate is seated with none left, and
    // the third office has no official, so both hide it.
    EXPECT_FALSE(Shown(*mate.RefData(), S::kCountdown));
    EXPECT_FALSE(Shown(*vacant.RefData(), S::kCountdown));
    EXPECT_TRUE(Shown(*vacant.RefData(), S::kVacant));
    EXPECT_EQ(Text(*vacant.RefData(), S::kName),
              ConstDict::Instance().Get(FiefPlayerItem::kVacantText));
    // Index 1 of the leader names is the mate; index 0 is the captain, and index 2 the member who
    // replaces the mate in a later test.
    EXPECT_EQ(Text(*mate.RefData(), S::kName), ClanwarWorld::kLeaderNames[1]);
    // The seat counts its official's time down each second.
    ::qx::testing::StepSeconds(2.1, scenetest::kFrame);
    // Stepping 2.1 seconds crosses two whole-second ticks, or three when part of a second had
    // already passed. From 3600 the seat may therefore read 3598 or 3597.
    EXPECT_LE(own.TickTimeLeft(), start - 2);
    EXPECT_GE(own.TickTimeLeft(), start - 3);
    // The details of a held seat open with the time the seat counted.
    own.OnFunction(S::kDetails);
    // Waits for the user id and not just for the screen, because the id is what gets compared
    // next.
    auto details = WaitFor<SatrapInfoView>(
        SatrapInfoView::SceneId, [](SatrapInfoView& v) { return v.UserId().has_value(); });
    ASSERT_TRUE(details);
    EXPECT_EQ(*details->UserId(), LoginRoad::kUserId);
}

// A seat fight has two stages. Pressing the button opens the attack formation and sends nothing;
// sending the formation issues the fight and, if no defence is placed, saves the attack as the
// defence too.
TEST_F(StrongholdOfficersTest, ASeatFightSendsItsRequestAndCopiesTheAttackIntoAnEmptyDefence) {
    auto screen = OpenPoint("101");
    ASSERT_TRUE(screen);
    auto panel = PageOf<StrongholdOfficerPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    // Two sites, so that a copy of just the first one would be noticed: the copied defence must
    // have size 2 and hold 12 at site 1.
    auto attack = std::make_shared<OrderedMap<int32_t, int32_t>>();
    attack->insert_or_assign(0, 11);
    attack->insert_or_assign(1, 12);
    struct Case {
        const char* name;
        size_t seat;
        int32_t code;
        std::shared_ptr<OrderedMap<int32_t, int32_t>> defence;  // null: none held
        bool copied;
    };
    auto placed = std::make_shared<OrderedMap<int32_t, int32_t>>();
    placed->insert_or_assign(0, 77);
    auto empty = std::make_shared<OrderedMap<int32_t, int32_t>>();
    // This map has an entry, but its value is 0, meaning nobody stands there. It must count as
    // empty just as a null map does, so testing the map's size would not be enough.
    empty->insert_or_assign(0, 0);
    const Case cases[] = {{"vacant seat, no defence", 2, 2, nullptr, true},
                          {"held seat, empty defence", 1, 1, empty, true},
                          {"vacant seat, a defence stands", 2, 2, placed, false}};
    auto& embattles = EmbattleMgr::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both formations are set again for every case, because a case that copies leaves the
        // attack's sites in the defence, and the next case would start from them.
        embattles.UpdateEmbattleTemp(StrongholdOfficerPanel::kAttack, attack, nullptr, nullptr,
                                     nullptr);
        embattles.UpdateEmbattleTemp(StrongholdOfficerPanel::kDefence, c.defence, nullptr, nullptr,
                                     nullptr);
        formations->opened.clear();
        feed::DropRequests();
        panel->Seats()[c.seat]->OnFunction(c.code);
        ASSERT_EQ(formations->opened.size(), 1u);
        EXPECT_EQ(formations->opened[0].embattleType, StrongholdOfficerPanel::kAttack);
        // Officials also empties the queue, so everything collected further down was sent by
        // onSend.
        EXPECT_TRUE(Officials().empty()) << "nothing goes before the formation is sent";
        formations->opened[0].onSend();
        // A fight for a held seat names the official being challenged; one for a vacant seat sends
        // user 0.
        const int32_t holder = c.seat == 1 ? ClanwarWorld::kMateUser : 0;
        std::vector<int16_t> types;
        std::vector<Official> sent;
        for (const auto& rw : feed::TakeRequests()) {
            // The types of all requests are kept next to the official ones, because saving a
            // formation is recognised by its request type alone.
            types.push_back(rw->requestType);
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanPointOfficialRequest>(rw->request))
                sent.push_back({r->get_ReqType(), r->get_Point_id(), r->get_UserId(),
                                r->get_Index(), r->get_Replace_userId()});
        }
        // Exactly one official request may go out. For the held seat that is kind 1, point 101,
        // the mate's id, index 1 and replacement 0.
        EXPECT_EQ(sent, (std::vector<Official>{{static_cast<int8_t>(c.code), 101, holder,
                                                static_cast<int32_t>(c.seat), 0}}));
        const bool saved =
            std::find(types.begin(), types.end(), EmbattleMgr::EmbattleRequestType) != types.end();
        // The save must go out when the defence was filled and must stay away when one already
        // stood, so both directions are checked.
        EXPECT_EQ(saved, c.copied);
        auto defence = embattles.GetSite(StrongholdOfficerPanel::kDefence, 0);
        ASSERT_TRUE(defence);
        if (c.copied) {
            EXPECT_EQ(defence->size(), 2u);
            EXPECT_EQ(defence->at(1), 12);
            // With a shared map, a later change to the attack would silently change the defence as
            // well.
            EXPECT_NE(defence.get(), attack.get()) << "a copy, not the attack's own sites";
        } else {
            // The general placed before the fight is still there, so a standing defence is not
            // overwritten.
            EXPECT_EQ(defence->at(0), 77);
        }
    }
}

// First a real fight answered by the world, then a hand-made answer about another point, to show
// which parts of the panel each one touches.
TEST_F(StrongholdOfficersTest, TheWorldsAnswerToAFightRedrawsOnlyTheShownPointsSeat) {
    auto screen = OpenPoint("101");
    ASSERT_TRUE(screen);
    auto panel = PageOf<StrongholdOfficerPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    panel->Seats()[2]->OnFunction(2);
    ASSERT_EQ(formations->opened.size(), 1u);
    // Nothing has reached the world until this call, so the Serve below is the one that answers
    // the fight.
    formations->opened[0].onSend();
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    EXPECT_EQ(refusals, 0);
    using S = StrongholdOfficerPlayerItem;
    // The vacant seat now bears the captain's name, and the count moves from 0/3 to 1/3.
    EXPECT_EQ(Text(*panel->Seats()[2]->RefData(), S::kName), ClanwarWorld::kLeaderNames[0]);
    EXPECT_EQ(Text(*panel->RefData(), StrongholdOfficerPanel::kFights), "1/3");
    // A change of another point's office moves the counts but no seat.
    msg::QX8_ClanPointOfficialResponse other;
    other.set_RespType(3);
    other.set_FightNum(2);
    other.set_MaxFightNum(4);
    other.set_Desc(std::string("elsewhere"));
    // The change is for point 105 while 101 is on screen, but it uses index 1, the same as the
    // mate's seat. A panel that matched by index alone would redraw that seat.
    auto p = std::make_shared<msg::ClanPointOfficialPosition>();
    p->set_Point_id(105);
    p->set_Index(1);
    p->set_OfficialName(std::string("Marshal"));
    other.set_ClanPointOfficialPositionList(
        std::make_shared<std::vector<std::shared_ptr<msg::ClanPointOfficialPosition>>>(
            std::vector{p}));
    // Route hands the answer straight to the client, without a request and without the world.
    Route(ClanwarWorld::kOfficialResponse, other);
    // The counts and the description apply whatever point the answer names, so they change to 2/4
    // and the new text while the mate's name stays.
    EXPECT_EQ(Text(*panel->RefData(), StrongholdOfficerPanel::kFights), "2/4");
    EXPECT_EQ(Text(*panel->RefData(), StrongholdOfficerPanel::kDesc), "elsewhere");
    EXPECT_EQ(Text(*panel->Seats()[1]->RefData(), S::kName), ClanwarWorld::kLeaderNames[1]);
}

// Follows an appointment from the vacant seat's button, through the member list and its
// candidates, to the request that names the picked member.
TEST_F(StrongholdOfficersTest, AVacancysPickAppointsTheMemberAndTheCandidatesFillTheList) {
    // A plain member is not offered the appointment, so the captain gets a cabinet post before the
    // screen opens.
    Attribute(ClanFightCtrl::PlayerCabinet, 1);
    auto screen = OpenPoint("101");
    ASSERT_TRUE(screen);
    auto panel = PageOf<StrongholdOfficerPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    panel->Seats()[2]->OnFunction(3);
    // Waits until the pick callback is set, because Pick without one would close the list and send
    // nothing.
    auto list = WaitFor<FakeMemberList>(IClanMemberList::ScreenId,
                                        [](FakeMemberList& l) { return bool(l.onPick); });
    ASSERT_TRUE(list);
    std::vector<int8_t> asked;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
            asked.push_back(r->get_ReqType());
    // Opening the list asks for the candidates once. Comparing the whole vector also catches a
    // second question.
    EXPECT_EQ(asked, (std::vector<int8_t>{ClanFightCtrl::AskCandidates}));
    // The war's answer with the candidates fills the open list.
    msg::QX8_ClanFightMapResponse candidates;
    // The answer repeats the request's kind as its RespType, which is how the client knows these
    // members are candidates.
    candidates.set_RespType(ClanFightCtrl::AskCandidates);
    auto member = std::make_shared<msg::CabinetMemberInfo>();
    auto info = std::make_shared<msg::CabinetPlayerInfo>();
    info->set_User_id(ClanwarWorld::kMateUser + 1);
    member->set_PlayerInfo(info);
    candidates.set_MemberInfoList(
        std::make_shared<std::vector<std::shared_ptr<msg::CabinetMemberInfo>>>(
            std::vector{member}));
    // The list is already open and gets its members late, so the answer has to find its way to the
    // open screen.
    Route(ClanFightCtrl::kMapResponse, candidates);
    ASSERT_TRUE(list->shown);
    ASSERT_EQ(list->shown->size(), 1u);
    list->Pick(ClanwarWorld::kMateUser + 1);
    // The appointment carries the picked member as the user, the vacant seat's index 2, and
    // replacement 0 because nobody is displaced.
    EXPECT_EQ(Officials(), (std::vector<Official>{{3, 101, ClanwarWorld::kMateUser + 1, 2, 0}}));
}

// Replaces the marshal from his details screen. Unlike an appointment, this request has to name
// two people: the one leaving and the one coming.
TEST_F(StrongholdOfficersTest, AHeldSeatsReplacementSendsTheOfficialAndThePickedMember) {
    Attribute(ClanFightCtrl::PlayerCabinet, 1);
    auto screen = OpenPoint("101");
    ASSERT_TRUE(screen);
    auto panel = PageOf<StrongholdOfficerPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    official::OpenOfficial(panel->Seats()[1]->Response, 0);
    auto details = WaitFor<SatrapInfoView>(
        SatrapInfoView::SceneId, [](SatrapInfoView& v) { return v.UserId().has_value(); });
    ASSERT_TRUE(details);
    details->OnFunction(official::Replace);
    auto list = WaitFor<FakeMemberList>(IClanMemberList::ScreenId,
                                        [](FakeMemberList& l) { return bool(l.onPick); });
    ASSERT_TRUE(list);
    // Opening the list may have queued a request of its own; dropping it leaves the pick's request
    // first in the queue.
    feed::DropRequests();
    list->Pick(ClanwarWorld::kMateUser + 1);
    // Gives the details screen time to close after the pick, which the next check requires.
    Frames(30);
    EXPECT_FALSE(SceneMgr::Instance().Contain(SatrapInfoView::SceneId));
    const auto sent = OfficialsIn(Serve(world, LoginRoad::kCaptainRole));
    ASSERT_FALSE(sent.empty());
    // Compares the first official request only, since others may follow it. The user is the
    // sitting mate, index 1 is his seat, and the picked member travels in the replacement field.
    EXPECT_EQ(sent.front(),
              (Official{7, 101, ClanwarWorld::kMateUser, 1, ClanwarWorld::kMateUser + 1}));
    Frames(2);
    EXPECT_EQ(refusals, 0);
    // The world's answer alone redraws the seat: the new name appears without the screen being
    // opened again.
    EXPECT_EQ(Text(*panel->Seats()[1]->RefData(), StrongholdOfficerPlayerItem::kName),
              ClanwarWorld::kLeaderNames[2]);
}

// The texts cover trailing letters, a sign and a number too large for int32_t. The screen still
// opens for each, but on point 0 instead of a point read from part of the text.
TEST_F(StrongholdOfficersTest, AGotoWithoutAPointIdIsRefusedAndAsksNothing) {
    for (const char* text : {"10x", "-1", "99999999999"}) {
        SCOPED_TRACE(text);
        auto screen = OpenPoint(text);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->CurrentPoint, 0);
        auto panel = PageOf<StrongholdOfficerPanel>(*screen);
        ASSERT_TRUE(panel);
        // The panel asks for point 0, which the world refuses; no seat is laid out.
        Serve(world, LoginRoad::kCaptainRole);
        // Seats are built from an accepted answer, so a refused question leaves the panel with
        // none.
        EXPECT_TRUE(panel->Seats().empty());
        SceneMgr::Instance().Remove(SatrapViewer::SceneId, true, true);
        Frames(5);
    }
}

// ---- the garrison pages

TEST(GarrisonSplitTest, PlayersMakePagesAndTroopsMakeGroups) {
    // Splitting looks at counts alone, so blank records are enough.
    auto players = [](size_t n) {
        std::vector<GarrisonPlayerPtr> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(std::make_shared<msg::QX8_ClanFightGarrisonPlayerInfo>());
        return out;
    };
    struct PageCase {
        size_t players;
        int32_t size;
        std::vector<size_t> pages;
    };
    // Seven players at three a page give 3, 3 and 1. With no players there is still one empty page
    // to show, and size 0 means no splitting: both players share a page.
    const PageCase pageCases[] = {
        {7, 3, {3, 3, 1}}, {6, 3, {3, 3}}, {0, 3, {0}}, {2, 0, {2}}, {1, 5, {1}}};
    for (const auto& c : pageCases) {
        // Players and page size in one number: 7 players at size 3 show up as 73 in a failure.
        SCOPED_TRACE(c.players * 10 + static_cast<size_t>(c.size));
        const auto pages = SplitPages(players(c.players), c.size);
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].index, static_cast<int32_t>(i));
            EXPECT_EQ(pages[i].players.size(), c.pages[i]);
        }
    }
    std::vector<TroopPtr> troops(11);
    for (auto& t : troops) t = std::make_shared<msg::ClanFightTroopsResponse>();
    struct GroupCase {
        int32_t size;
        std::vector<size_t> groups;
    };
    // For groups a size of 0 falls back to five, so 11 troops give 5, 5 and 1 just as size 5 does.
    // This differs from pages, where 0 puts all on one page.
    for (const auto& c : {GroupCase{5, {5, 5, 1}}, GroupCase{0, {5, 5, 1}}, GroupCase{11, {11}}}) {
        SCOPED_TRACE(c.size);
        const auto groups = SplitGroups(troops, c.size);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].size(), c.groups[i]);
    }
    // No troops give no groups at all, while no players still give a page.
    EXPECT_TRUE(SplitGroups({}, 5).empty());
}

// Goes through the page's life: its question, the single stationed captain, the station button's
// states, an answer for another point, and at last the captain's dismissal.
TEST_F(StrongholdOfficersTest, TheStationedPlayersPageShowsTheGarrisonAndItsStationButton) {
    auto screen = OpenPoint("101", 1902);
    ASSERT_TRUE(screen);
    auto page = PageOf<ClanFightGarrisonPlayerView>(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->PointIdShown(), 101);
    std::vector<std::pair<int8_t, int32_t>> asked;
    auto sent = Serve(world, LoginRoad::kCaptainRole);
    for (const auto& rw : sent)
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightGarrisonRequest>(rw->request))
            asked.push_back({r->get_ReqType(), r->get_Point_id()});
    // The page asks for its point's garrison.
    ASSERT_FALSE(asked.empty());
    // Repeated questions are allowed, provided each is of the point kind and names 101.
    for (const auto& a : asked) EXPECT_EQ(a, (std::pair<int8_t, int32_t>{garrison::Point, 101}));
    Frames(2);
    ASSERT_EQ(page->Pages().size(), 1u);
    ASSERT_EQ(page->Pages()[0].players.size(), 1u);
    auto t = page->RefData();
    // The expected text is built from the same dictionary format the page uses, with the one
    // stationed player filled in.
    EXPECT_EQ(Text(*t, ClanFightGarrisonPlayerView::kCount),
              Format(ConstDict::Instance().Get(ClanFightGarrisonPlayerView::kTotalText), 1));
    ASSERT_FALSE(page->Views().empty());
    auto& cells = page->Views()[0]->Items();
    // A page has three cells however few players there are. One player fills the first, and the
    // second must be hidden, not left blank.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[0]->gameObject().activeSelf());
    EXPECT_FALSE(cells[1]->gameObject().activeSelf());
    EXPECT_EQ(Text(*cells[0]->RefData(), ClanFightGarrisonPlayerItem::kName),
              ClanwarWorld::kLeaderNames[0]);
    // The cell needs the point's id of its own, because the dismissal is pressed on the cell and
    // not on the page.
    EXPECT_EQ(cells[0]->PointId, 101);
    // The station button follows the stationed count.
    struct Case {
        int32_t num;
        QXUITriggerState state;
    };
    for (const auto& c :
         {Case{0, QXUITriggerState::ShowButDisable}, Case{2, QXUITriggerState::Normal}}) {
        // The maximum stays at 5 while the current number changes: 0 disables the button and 2
        // enables it. Both numbers appear in the label, so it is checked again after each change.
        Attribute(ClanFightGarrisonPlayerView::StationMax, 5);
        Attribute(ClanFightGarrisonPlayerView::StationNum, c.num);
        EXPECT_EQ(State(*t, ClanFightGarrisonPlayerView::kStation), c.state);
        EXPECT_TRUE(GreysWhenDisabled(*t, ClanFightGarrisonPlayerView::kStation));
        EXPECT_EQ(
            Text(*t, ClanFightGarrisonPlayerView::kStationCount),
            Format(ConstDict::Instance().Get(ClanFightGarrisonPlayerView::kCountText), c.num, 5));
    }
    // Another point's list is not this page's.
    msg::QX8_ClanFightGarrisonResponse other;
    other.set_ReqType(0);
    other.set_Point_id(105);
    // An empty list on purpose: if the page took it for its own, the stationed captain would
    // vanish and the next check would fail.
    other.set_Players(std::make_shared<std::vector<GarrisonPlayerPtr>>());
    Route(ClanwarWorld::kGarrisonResponse, other);
    EXPECT_EQ(page->Pages()[0].players.size(), 1u);
    // An officer dismisses the stationed captain; the world's answer empties the page.
    Attribute(ClanFightCtrl::PlayerCabinet, 2);
    // Key 2 on a cell dismisses its player. The captain is raised to a cabinet post first, since
    // this is an officer's action.
    cells[0]->OnFunction(2);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    EXPECT_EQ(refusals, 0);
    // The page itself remains with no players in it, matching how the split treats an empty
    // garrison.
    ASSERT_EQ(page->Pages().size(), 1u);
    EXPECT_TRUE(page->Pages()[0].players.empty());
    // The world's own record is checked too, so the page did not merely clear its display.
    EXPECT_FALSE(world.GarrisonOf(LoginRoad::kCaptainRole).stationed);
}

// Presses the same button twice, first while marching and then standing still, so the marching
// flag is the one thing that differs.
TEST_F(StrongholdOfficersTest, StationingWhileMarchingOnlyHints) {
    auto screen = OpenPoint("101", 1902);
    ASSERT_TRUE(screen);
    auto page = PageOf<ClanFightGarrisonPlayerView>(*screen);
    ASSERT_TRUE(page);
    // Answers the page's opening question first; otherwise it would still be queued and upset the
    // checks for no request and for exactly one.
    Serve(world, LoginRoad::kCaptainRole);
    ClanFightMapView::IsSelfMoving() = true;
    page->OnFunction(2);
    // The flag is static, so it has to be cleared by hand, both for the second press and for the
    // tests that run afterwards.
    ClanFightMapView::IsSelfMoving() = false;
    Frames(3);
    EXPECT_TRUE(feed::TakeRequests().empty());
    // A refused press leaves the screen open; the accepted one below closes it.
    EXPECT_TRUE(SceneMgr::Instance().Contain(SatrapViewer::SceneId));
    page->OnFunction(2);
    Frames(10);
    auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightGarrisonRequest>(sent[0]->request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_ReqType(), garrison::Station);
    EXPECT_EQ(r->get_Point_id(), 101);
    EXPECT_FALSE(SceneMgr::Instance().Contain(SatrapViewer::SceneId));
}

// Selects a guard, withdraws the guards and posts a new one, checking the world's record after
// each change as well as the page.
TEST_F(StrongholdOfficersTest, TheGuardsPageGroupsTheGuardsAndTheirPickGoesToTheGarrison) {
    auto screen = OpenPoint("101", 1903);
    ASSERT_TRUE(screen);
    auto page = PageOf<ClanFightGarrisonTroopsView>(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->WrapSize(), 4);
    EXPECT_EQ(page->GroupSize(), 5);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    EXPECT_EQ(refusals, 0);
    // The captain's two troops guard his base.
    ASSERT_EQ(page->Groups().size(), 1u);
    // Two guards fit into one group, since a group holds up to five.
    EXPECT_EQ(page->Groups()[0].size(), 2u);
    auto& cells = page->Views()[0]->Items();
    ASSERT_GE(cells.size(), 2u);
    auto cell = cells[0];
    EXPECT_FALSE(cell->IsSelected());
    // Key 1 selects the cell. The cell's own state and the mark on screen are checked separately,
    // as one could change without the other.
    cell->OnFunction(1);
    EXPECT_TRUE(cell->IsSelected());
    EXPECT_TRUE(Shown(*cell->RefData(), ClanFightGarrisonTroopsItem::kSelected));
    // Withdrawn, then picked again through the troop list the world's offer opens.
    page->OnFunction(3);
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    // Key 3 withdrew both guards, though just one cell had been selected.
    EXPECT_TRUE(world.GarrisonOf(LoginRoad::kCaptainRole).guards.empty());
    // Key 2 does not open the picker by itself. It sends a request, and the world's answer brings
    // up the troop list, so Serve has to run before the wait.
    page->OnFunction(2);
    Serve(world, LoginRoad::kCaptainRole);
    auto picker = WaitFor<ClanFightTroopListView>(
        ClanFightTroopListView::SceneId,
        [](ClanFightTroopListView& v) { return bool(v.OnCallback); });
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->Style(), ClanFightTroopListStyle::PointLeaderOut);
    // Plays the player's choice by passing the chosen troop ids to the picker's callback; the
    // request this sends is answered by the next Serve.
    picker->OnCallback(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}));
    Serve(world, LoginRoad::kCaptainRole);
    Frames(2);
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(world.GarrisonOf(LoginRoad::kCaptainRole).guards, (std::vector<int32_t>{1}));
    ASSERT_EQ(page->Groups().size(), 1u);
    EXPECT_EQ(page->Groups()[0].size(), 1u);
}

// ---- the own troops' tab

TEST_F(StrongholdOfficersTest, TheOwnTroopsTabListsTheTroopsWithTheAddCellAndActsOnThem) {
    auto screen = OpenPoint("101", 1904);
    ASSERT_TRUE(screen);
    auto panel = PageOf<ClanFightTroopsListPanel>(*screen);
    ASSERT_TRUE(panel);
    std::vector<int8_t> asked;
    for (const auto& rw : Serve(world, LoginRoad::kCaptainRole))
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
            asked.push_back(r->get_ReqType());
    ASSERT_FALSE(asked.empty());
    // Several questions may go out, but all of them must ask for the captain's own troops.
    for (int8_t kind : asked) EXPECT_EQ(kind, ClanFightTroopsListPanel::AskOwn);
    Frames(2);
    // The troops with full formations (or the first standing in), then the add cell.
    ASSERT_GE(panel->Items().size(), 2u);
    // Cells can exist without being in use, so the active ones are counted instead of taking the
    // size of Items. Active cells come first, which makes shown - 1 the index of the last visible
    // one.
    size_t shown = 0;
    for (const auto& cell : panel->Items())
        if (cell->gameObject().activeSelf()) ++shown;
    const auto& last = panel->Items()[shown - 1];
    EXPECT_FALSE(last->QXThriftData()) << "the add cell closes the list";
    EXPECT_TRUE(panel->DeadTroopIds().empty());
    // With no fallen troop there is nothing to revive, so the button is visible but cannot be
    // pressed.
    EXPECT_EQ(State(*panel->RefData(), ClanFightTroopsListPanel::kRevive),
              QXUITriggerState::ShowButDisable);
    // Key 2 on a troop that has not fallen recalls it.
    auto first = panel->Items()[0];
    ASSERT_TRUE(first->QXThriftData());
    // Leaves nothing older in the queue, so the vector below holds just what the key press sent.
    feed::DropRequests();
    first->OnFunction(2);
    std::vector<std::pair<int8_t, int32_t>> sent;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
            sent.push_back({r->get_ReqType(), r->get_TroopsId()});
    // Exactly one request, naming the troop by the id in its own data rather than by its place in
    // the list.
    EXPECT_EQ(sent,
              (std::vector<std::pair<int8_t, int32_t>>{
                  {ClanFightTroopsListPanel::Recall, first->QXThriftData()->get_TroopsId()}}));
    // An empty list shows the add cell alone.
    msg::QX8_ClanFightMapResponse none;
    none.set_RespType(ClanFightTroopsListPanel::AskOwn);
    none.set_TroopsList(std::make_shared<std::vector<TroopPtr>>());
    Route(ClanFightCtrl::kMapResponse, none);
    // The count starts over, because the cells of the former troops may still exist and must now
    // be hidden.
    shown = 0;
    for (const auto& cell : panel->Items())
        if (cell->gameObject().activeSelf()) ++shown;
    EXPECT_EQ(shown, 1u);
    EXPECT_FALSE(panel->Items()[0]->QXThriftData());
    // A troop on a point leads there: the officials' screen closes first.
    msg::QX8_ClanFightMapResponse back;
    back.set_RespType(ClanFightTroopsListPanel::AskOwn);
    auto troop = std::make_shared<msg::ClanFightTroopsResponse>();
    troop->set_TroopsId(7);
    troop->set_Point_id(101);
    // The troop is made fallen and placed on point 101 at once, so one answer serves two checks:
    // the revive button becomes enabled, and the way to its point can be pressed.
    troop->set_State(ClanFightTroopPanelItem::DeadState);
    back.set_TroopsList(std::make_shared<std::vector<TroopPtr>>(std::vector{troop}));
    Route(ClanFightCtrl::kMapResponse, back);
    EXPECT_EQ(panel->DeadTroopIds(), (std::vector<int32_t>{7}));
    EXPECT_EQ(State(*panel->RefData(), ClanFightTroopsListPanel::kRevive),
              QXUITriggerState::Normal);
    // Key 3 leads to the troop's point. The frames after it let the screen finish closing before
    // its absence is checked.
    panel->Items()[0]->OnFunction(3);
    Frames(30);
    EXPECT_FALSE(SceneMgr::Instance().Contain(SatrapViewer::SceneId));
}

// The tutorial points at the add cell through its trigger 24; a troop's cell carries no hook, and
// only a troop on a point shows the button that leads there.
TEST_F(StrongholdOfficersTest, TheAddCellCarriesTheTutorialsHookWhileATroopMayBeAdded) {
    Attribute(ClanFightCtrl::PlayerLevel, 40);  // three troops at most
    auto screen = OpenPoint("101", 1904);
    ASSERT_TRUE(screen);
    auto panel = PageOf<ClanFightTroopsListPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    // Builds n troops with ids from 100 upwards. The given point goes to the first one alone and
    // the others stay at 0, because the point button is checked on the first cell.
    auto troops = [](int n, int32_t firstPoint) {
        std::vector<TroopPtr> out;
        for (int i = 0; i < n; ++i) {
            auto t = std::make_shared<msg::ClanFightTroopsResponse>();
            t->set_TroopsId(100 + i);
            t->set_Point_id(i == 0 ? firstPoint : 0);
            auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
            for (int32_t cell = 0; cell < 4; ++cell) sites->insert_or_assign(cell, 1001 + cell);
            // All four sites are filled in every troop, since the tab lists troops with full
            // formations; otherwise 30 troops would not give 31 cells.
            t->set_General_site(sites);
            out.push_back(t);
        }
        return out;
    };
    // Gives -1 when the cell has no hook element at all, so an expected 0 proves that the hook
    // exists and is unset.
    auto guideOf = [](ClanFightTroopPanelItem& cell) {
        auto hook =
            cell.RefData()->GetEngineElement<QXGuideNotify>(ClanFightTroopPanelItem::kGuide, false);
        return hook ? hook->Guid() : -1;
    };
    struct Case {
        int troops;
        int32_t point;
        int32_t addGuide;
    };
    // One troop leaves room for another; thirty fill every level's allowance.
    for (const Case& c : {Case{1, 101, ClanFightTroopPanelItem::kAddGuide},
                          Case{1, 0, ClanFightTroopPanelItem::kAddGuide}, Case{30, 101, 0}}) {
        msg::QX8_ClanFightMapResponse list;
        list.set_RespType(ClanFightTroopsListPanel::AskOwn);
        list.set_TroopsList(std::make_shared<std::vector<TroopPtr>>(troops(c.troops, c.point)));
        Route(ClanFightCtrl::kMapResponse, list);
        // One cell for each troop plus the add cell: 2 cells for one troop, 31 for thirty. The add
        // cell is therefore at index c.troops.
        ASSERT_EQ(panel->Items().size(), static_cast<size_t>(c.troops) + 1);
        auto& add = *panel->Items()[c.troops];
        ASSERT_FALSE(add.QXThriftData());
        // Even when full, the add cell stays in the list; it just loses its guide id, so the
        // tutorial cannot point at it.
        EXPECT_EQ(guideOf(add), c.addGuide) << c.troops << " troops";
        // The cell at index 1 is the add cell in the first two cases and a troop's in the third,
        // so a guide id left over from before would show here.
        for (int i = 0; i < c.troops; ++i) EXPECT_EQ(guideOf(*panel->Items()[i]), 0);
        auto& first = *panel->Items()[0];
        ASSERT_TRUE(first.QXThriftData());
        // Point 101 shows the button and point 0, meaning no point, hides it. The second case runs
        // after the first, so the button must also be hidden again.
        EXPECT_EQ(Shown(*first.RefData(), ClanFightTroopPanelItem::kPointIcon),
                  first.QXThriftData()->get_Point_id() != 0)
            << "point " << first.QXThriftData()->get_Point_id();
    }
}

// Texts from the server may carry color markup that has to reach the label untouched, while a
// troop's name must appear literally, tags included.
TEST_F(StrongholdOfficersTest, TheOwnTroopsTabKeepsTheServersMarkupButNotTheTroopsName) {
    auto screen = OpenPoint("101", 1904);
    ASSERT_TRUE(screen);
    auto panel = PageOf<ClanFightTroopsListPanel>(*screen);
    ASSERT_TRUE(panel);
    Serve(world, LoginRoad::kCaptainRole);
    msg::QX8_ClanFightMapResponse list;
    list.set_RespType(ClanFightTroopsListPanel::AskOwn);
    auto troop = std::make_shared<msg::ClanFightTroopsResponse>();
    troop->set_TroopsId(7);
    troop->set_Point_id(101);
    // The tag is left unclosed, so if it were taken as markup it would not even be balanced.
    troop->set_TroopsName("[b]Troop");
    troop->set_Status("[00FF00]Held[-]");
    troop->set_PointName("[FF0000]Ford[-]");
    list.set_TroopsList(std::make_shared<std::vector<TroopPtr>>(std::vector{troop}));
    Route(ClanFightCtrl::kMapResponse, list);
    ASSERT_FALSE(panel->Items().empty());
    auto& cell = *panel->Items()[0]->RefData();
    EXPECT_EQ(Text(cell, ClanFightTroopPanelItem::kPointName), "[FF0000]Ford[-]");
    EXPECT_EQ(Text(cell, ClanFightTroopPanelItem::kStatus), "[00FF00]Held[-]");
    // The expected value comes from the shared escaping function, so this checks that the name is
    // escaped without fixing how.
    EXPECT_EQ(Text(cell, ClanFightTroopPanelItem::kName), widgets::EscapeMarkup("[b]Troop"));
}

}  // namespace
}  // namespace qx::features::clanwar::test
