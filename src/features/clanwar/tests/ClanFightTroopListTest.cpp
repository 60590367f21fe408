// The troop list (68072, 68073) from its content templates, fed by decoded war answers and the
// dev world: the shown order and rows, picking and sending, reviving, the clan's troops, the
// point leader's picker that the garrison answers open, and the overview the map bar's goto opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/controller/ClanFightGarrisonCtrl.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "features/clanwar/troops/ClanFightTroopListView.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "requests/CityRequests.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = ClanFightTroopListView;
using Card = ClanFightTroopItem;
using Style = ClanFightTroopListStyle;
using devserver::ClanwarWorld;

// Troop() gives its troops to this user, and SetUp makes the same id the logged-in player, so a
// built troop is the player's own until a test sets another id such as kSelf + 1.
constexpr int32_t kSelf = devserver::LoginRoad::kUserId;

// The defaults describe a troop at home (point 0) in state 5 with all four cells filled. The
// generals' ids follow from the troop's, so troop 7 holds 70, 71, 72 and 73 in cells 0 to 3.
TroopPtr Troop(int32_t id, int64_t power, int8_t state = 5, int32_t point = 0, bool full = true) {
    auto t = std::make_shared<msg::ClanFightTroopsResponse>();
    t->set_TroopsId(id);
    t->set_TroopsName("Troop " + std::to_string(id));
    t->set_PlayerName("Player " + std::to_string(id));
    t->set_User_id(kSelf);
    t->set_State(state);
    t->set_Point_id(point);
    t->set_Fighting(power);
    // Both might fields get the same number, so the expected order does not depend on which of
    // them the list compares.
    t->set_TatolFighting(power);
    auto sites = std::make_shared<OrderedMap<int32_t, int32_t>>();
    if (full)
        for (int32_t cell = 0; cell < 4; ++cell) sites->insert_or_assign(cell, id * 10 + cell);
    // The map is set even when it is empty. An incomplete troop therefore has a formation without
    // cells, which is a different case from a troop whose formation was not sent.
    t->set_General_site(sites);
    return t;
}

// The kind repeats that of the request being answered, AskOwn for the player's troops or AskClan
// for the clan's. The vector is new on each call, but the troops in it are the caller's own
// objects.
msg::QX8_ClanFightMapResponse TroopList(int8_t kind, std::vector<TroopPtr> troops) {
    msg::QX8_ClanFightMapResponse r;
    r.set_RespType(kind);
    r.set_TroopsList(std::make_shared<std::vector<TroopPtr>>(std::move(troops)));
    return r;
}

// A war request as it left: kind, point, one troop, the list.
struct Sent {
    int8_t kind = -1;
    // Requests about one troop use the troop field and those about several use ids: reviving troop
    // 1 alone is {Revive, 0, 1, {}}, reviving 1 and 3 together is {Revive, 0, 0, {1, 3}}.
    int32_t point = 0, troop = 0;
    std::vector<int32_t> ids;
    // Memberwise equality lets a test compare whole vectors of requests, so one EXPECT_EQ covers
    // the order of the ids, the order of the requests and the absence of extra ones.
    bool operator==(const Sent&) const = default;
};
// gtest uses this to print a failed comparison. The kind is an int8_t, which a stream would write
// as a character, hence the cast to int.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    o << "{" << int(s.kind) << " point " << s.point << " troop " << s.troop << " [";
    for (int32_t id : s.ids) o << id << " ";
    return o << "]}";
}
// Keeps the war requests in sending order and skips every other message type. A garrison request
// does not show up here, so a test that cares about the total has to look at the size of the sent
// list as well.
std::vector<Sent> WarRequests(const std::vector<RequestWrapperPtr>& sent) {
    std::vector<Sent> out;
    for (const auto& rw : sent)
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request)) {
            Sent s{r->get_ReqType(), r->get_Point_id(), r->get_TroopsId(), {}};
            // A request without a list and one with an empty list both end up with empty ids, so
            // an expected {} accepts either.
            if (r->get_TroopsIdList()) s.ids = *r->get_TroopsIdList();
            out.push_back(s);
        }
    return out;
}

// Gives each test an entered war controller and helpers that reduce the view to plain ids. The
// tests then follow one pattern: open the list, wait for the view, feed it an answer through Route
// or Serve, and compare rows, picks and outgoing requests.
class ClanFightTroopListTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        // The user id has to stand before the controller is entered and before troops arrive,
        // because ownership is judged against it.
        QXUserInfo::GameUserId() = kSelf;
        C().OnEnter();
        // Whatever was queued while entering is thrown away, so that the first requests a test
        // takes are those its own steps caused.
        feed::DropRequests();
    }
    // The controller is a single instance shared by all tests, so each test leaves it again, in
    // the reverse order of SetUp.
    void TearDown() override {
        C().OnExit();
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    // The scenes these tests open: the list itself, the clan's variant of it, and the battle from
    // which the clan keys open the picker.
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, View::ClanInSceneId, ClanFightCtrl::BattleScene};
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }
    // The world's war: the map and the captain's troops, the player in the captain's clan.
    void Enter(ClanwarWorld& world) {
        // Joining comes before the enter request. The request itself only waits in the queue until
        // Serve hands it to the world under the captain's role and brings the answers back.
        JoinCaptainClan();
        RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kEnter, 0, 0, nullptr, nullptr, 0, 0,
                                                 0, 0);
        Serve(world, devserver::LoginRoad::kCaptainRole);
    }

    // Waits for styling as well as for the scene, since the tests read the style, the title and
    // the rows right after. Callers assert the result before they use it.
    static Ref<View> Wait(int32_t id = View::SceneId) {
        return WaitFor<View>(id, [](View& v) { return v.Styled(); });
    }
    // The troop ids shown, row by row (0 the add slot).
    static std::vector<std::vector<int32_t>> Shown(const Ref<View>& view) {
        // Hidden rows and hidden cards are left out, so the result is what the player sees. The
        // add slot is a visible card without troop data and becomes 0; for example two troops and
        // the slot read as {{2, 3, 0}}.
        std::vector<std::vector<int32_t>> out;
        for (const auto& row : view->Groups()) {
            if (!row || !row->gameObject().activeSelf()) continue;
            std::vector<int32_t> ids;
            for (const auto& card : row->Items())
                if (card && card->gameObject().activeSelf())
                    ids.push_back(card->QXThriftData() ? card->QXThriftData()->get_TroopsId() : 0);
            out.push_back(ids);
        }
        return out;
    }
    static Ref<Card> CardOf(const Ref<View>& view, int32_t troopId) {
        // A null row is replaced by an empty vector, so the inner loop simply does not run for it.
        // The add slot can't match because it has no troop data, and a troop that isn't shown
        // gives an empty reference, which most callers use unchecked.
        for (const auto& row : view->Groups())
            for (const auto& card : row ? row->Items() : std::vector<Ref<Card>>{})
                if (card && card->gameObject().activeSelf() && card->QXThriftData() &&
                    card->QXThriftData()->get_TroopsId() == troopId)
                    return card;
        return {};
    }
    // An element the template lacks counts as inactive, so a false result alone does not prove
    // that the element exists. Only the element's own flag is read, not that of its parents.
    static bool Active(const Ref<Card>& card, int32_t el) {
        auto o = card->RefData()->GetEngineElementSceneObject(el);
        return o && o->activeSelf();
    }
    // Returns the picks in the order the view holds them, which is the order they are later sent
    // in. It reads the troop data unchecked and so relies on the add slot not being among the
    // picks.
    static std::vector<int32_t> Selected(const Ref<View>& view) {
        std::vector<int32_t> ids;
        for (const auto& card : view->Selects())
            ids.push_back(card->QXThriftData()->get_TroopsId());
        return ids;
    }
};

TEST_F(ClanFightTroopListTest, OwnTroopsShowHomeFirstThenFallenThenByMightWithTheAddSlotLast) {
    struct Case {
        const char* name;
        std::vector<TroopPtr> troops;
        std::vector<std::vector<int32_t>> rows;
    };
    // In the second case troop 2 leads with a might of only 10 because it has fallen, then comes 3
    // at home, then 1 (900) and 4 (50), which stand on points. In the third, troop 1 is stronger
    // but has no full formation. In the fourth, six troops and the slot make seven cards, split
    // into rows of five and two.
    const Case cases[] = {
        {"by might", {Troop(1, 100), Troop(2, 300), Troop(3, 200)}, {{2, 3, 1, 0}}},
        {"fallen first, away last",
         {Troop(1, 900, 5, 104), Troop(2, 10, 2), Troop(3, 500), Troop(4, 50, 3, 105)},
         {{2, 3, 1, 4, 0}}},
        {"incomplete formations left out", {Troop(1, 100, 5, 0, false), Troop(2, 50)}, {{2, 0}}},
        {"six and the slot",
         {Troop(1, 6), Troop(2, 5), Troop(3, 4), Troop(4, 3), Troop(5, 2), Troop(6, 1)},
         {{1, 2, 3, 4, 5}, {6, 0}}},
        {"none arrived", {}, {{0}}},
    };
    C().OnOpenSelfTeamList(104, nullptr);
    auto view = Wait();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Style(), Style::Self);
    EXPECT_EQ(view->PointId(), 104);
    // The request names no point although the list was opened for 104: it asks for all of the
    // player's troops, and the target only matters once troops are sent.
    EXPECT_EQ(WarRequests(feed::TakeRequests()), (std::vector<Sent>{{View::AskOwn, 0, 0, {}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case refills the same open view, so the later ones also check that cards of a
        // longer list don't linger, as when seven cards shrink to the slot alone.
        Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, c.troops));
        EXPECT_EQ(Shown(view), c.rows);
    }
}

// When no troop has a full formation the list would be left with nothing to show, so one troop is
// shown with a filled-in formation. The filling must happen on a copy, because the controller's
// record is used elsewhere too.
TEST_F(ClanFightTroopListTest, WithNoFullFormationTheFirstTroopStandsInOnACopy) {
    C().OnOpenSelfTeamList(104, nullptr);
    auto view = Wait();
    ASSERT_TRUE(view);
    auto bare = Troop(7, 100, 5, 0, false);
    // Troop() sets the field in any case, so the flag is cleared by hand to keep the formation out
    // of the answer.
    bare->__isset.general_site = false;  // sent without a formation
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, {bare, Troop(8, 900, 5, 0, false)}));
    // The first troop of the answer is taken, not the strongest: 7 with might 100 stands in
    // although 8 has 900.
    EXPECT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{7, 0}}));
    auto shown = CardOf(view, 7)->QXThriftData();
    ASSERT_TRUE(shown->get_General_site());
    // The copy gets all four cells with general 0, so code that walks the formation finds the
    // usual size.
    EXPECT_EQ(shown->get_General_site()->size(), 4u);
    for (const auto& [cell, general] : *shown->get_General_site()) EXPECT_EQ(general, 0);
    auto kept = C().GetTroop(7);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->get_General_site()) << "the controller's record keeps what came";
}

TEST_F(ClanFightTroopListTest, PickedTroopsGoToThePointInPickOrderAndTheListCloses) {
    ClanwarWorld world({11, 12, 13, 14, 15, 16, 17, 18});
    Enter(world);
    // The captain's two troops get full formations, then come home.
    auto sites =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
    for (int32_t troop : {1, 2}) {
        auto cells = std::make_shared<OrderedMap<int32_t, int32_t>>();
        // Troop 1 gets generals 11 to 14 and troop 2 gets 15 to 18 (10 + 4 * 1 + 0 + 1 = 15),
        // which uses each of the world's eight generals exactly once.
        for (int32_t cell = 0; cell < 4; ++cell)
            cells->insert_or_assign(cell, 10 + 4 * (troop - 1) + cell + 1);
        sites->insert_or_assign(troop, cells);
    }
    RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kSaveFormations, 0, 0, sites, nullptr, 0,
                                             0, 0, 0);
    // Only troop 1 is called back. Troop 2 stays where it was, which gives the list one troop at
    // home and one away.
    RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kRecallTroop, 0, 1, nullptr, nullptr, 0,
                                             0, 0, 0);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    // A refused request would leave the world in another state than the steps below assume, so the
    // count is checked before going on.
    EXPECT_EQ(refusals, 0);

    C().OnOpenSelfTeamList(ClanwarWorld::kFirstPoint + 4, nullptr);
    auto view = Wait();
    ASSERT_TRUE(view);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    ASSERT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{1, 2, 0}})) << "home first";
    auto home = CardOf(view, 1), away = CardOf(view, 2);
    EXPECT_FALSE(Active(home, Card::kElsewhere));
    EXPECT_FALSE(Active(away, Card::kElsewhere)) << "state 5 may be sent from a point";
    EXPECT_EQ(Ext::GetText(*home->RefData(), Card::kName), "Troop 1");

    // Picked twice through the event: one entry; picked off again: gone.
    away->OnFunction(1);
    // The second call on the same card takes the pick back, which leaves troop 2 alone.
    home->OnFunction(1);
    home->OnFunction(1);
    EXPECT_EQ(Selected(view), (std::vector<int32_t>{2}));
    // Picking troop 1 again puts it behind troop 2. The order is now {2, 1} while the rows show 1
    // before 2, so the request below can tell pick order from shown order.
    home->OnFunction(1);
    EXPECT_TRUE(Active(home, Card::kSelected));
    EXPECT_EQ(Selected(view), (std::vector<int32_t>{2, 1}));

    view->OnFunction(1);
    const auto sent = Serve(world, devserver::LoginRoad::kCaptainRole);
    EXPECT_EQ(WarRequests(sent),
              (std::vector<Sent>{{View::SendTroops, ClanwarWorld::kFirstPoint + 4, 0, {2, 1}}}));
    EXPECT_EQ(refusals, 0);
    // Closing takes a few frames, so the scene is looked up only after they have run.
    Frames(3);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
    // The controller learns the new point and state from the world's answer, so this covers the
    // way back as well as the request.
    for (int32_t id : {1, 2}) {
        auto t = C().GetTroop(id);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->get_Point_id(), ClanwarWorld::kFirstPoint + 4);
        EXPECT_EQ(t->get_State(), ClanwarWorld::kMarching);
    }
}

TEST_F(ClanFightTroopListTest, ACallbackTakesThePicksInsteadOfTheRequest) {
    std::vector<std::vector<int32_t>> got;
    // The callback runs later, when the view confirms, so the vector it writes to has to outlive
    // the view's use of it. A null list is recorded as an empty one.
    C().OnOpenSelfTeamList(0, [&got](std::shared_ptr<std::vector<int32_t>> ids) {
        got.push_back(ids ? *ids : std::vector<int32_t>{});
    });
    auto view = Wait();
    ASSERT_TRUE(view);
    // Removes the list's own ask, so that any war request found after confirming would come from
    // the confirm itself.
    feed::DropRequests();
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, {Troop(1, 100), Troop(2, 50)}));
    view->OnFunction(1);
    Frames(3);
    // The expected value holds one element that is itself empty: the callback ran exactly once and
    // got no ids.
    EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{}})) << "nothing picked: an empty list";
    EXPECT_TRUE(WarRequests(feed::TakeRequests()).empty());
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
}

TEST_F(ClanFightTroopListTest, FallenTroopsAreRevivedOneByOneOrAllTogether) {
    C().OnOpenSelfTeamList(104, nullptr);
    auto view = Wait();
    ASSERT_TRUE(view);
    // Reads the button's state anew on each call, since every answer may change it.
    auto second = [&] {
        return view->RefData()
            ->GetEngineElementSceneObject(View::kSecond)
            ->GetComponent<QXUIEventTrigger>()
            ->State();
    };
    struct Case {
        const char* name;
        std::vector<TroopPtr> troops;
        QXUITriggerState button;
        std::vector<Sent> sent;
    };
    // Troops 1 and 3 have state 2 and are revived by one request listing both, while 2 is left
    // out. With nobody fallen the button stays visible but disabled.
    const Case cases[] = {
        {"two fallen",
         {Troop(1, 100, 2), Troop(2, 50), Troop(3, 10, 2)},
         QXUITriggerState::Normal,
         {{View::Revive, 0, 0, {1, 3}}}},
        {"none fallen", {Troop(1, 100), Troop(2, 50)}, QXUITriggerState::ShowButDisable, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed::DropRequests();
        Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, c.troops));
        EXPECT_EQ(second(), c.button);
        // The function is called directly, past the disabled button, so the second case shows that
        // the view itself sends nothing when no troop has fallen.
        view->OnFunction(2);
        EXPECT_EQ(WarRequests(feed::TakeRequests()), c.sent);
    }
    // A fallen card revives itself; a living one is picked instead.
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, {Troop(1, 100, 2), Troop(2, 50)}));
    EXPECT_TRUE(Active(CardOf(view, 1), Card::kDead));
    CardOf(view, 1)->OnFunction(1);
    // A single card puts its troop into the troop field and leaves the list empty, unlike the
    // button above, which fills the list.
    EXPECT_EQ(WarRequests(feed::TakeRequests()), (std::vector<Sent>{{View::Revive, 0, 1, {}}}));
    EXPECT_TRUE(view->Selects().empty());
}

TEST_F(ClanFightTroopListTest, AnUpdatedTroopRefreshesItsCardAndLeavesThePicks) {
    ClanwarWorld world({11, 12, 13, 14, 15, 16, 17, 18});
    Enter(world);
    C().OnOpenSelfTeamList(104, nullptr);
    auto view = Wait();
    ASSERT_TRUE(view);
    // Left in the queue, this ask would be answered by the world at the Serve below, and its
    // troops would replace the ones fed here.
    feed::DropRequests();  // the list's own ask: the troops come below
    Route(ClanFightCtrl::kMapResponse,
          TroopList(View::AskOwn, {Troop(1, 100, 5, ClanwarWorld::kFirstPoint), Troop(2, 50)}));
    CardOf(view, 1)->OnFunction(1);
    CardOf(view, 2)->OnFunction(1);
    ASSERT_EQ(Selected(view), (std::vector<int32_t>{1, 2}));
    // The world calls troop 1 back from its point: one troop's record.
    RequestFactory::SendQX8_ClanFightRequest(ClanwarWorld::kRecallTroop, 0, 1, nullptr, nullptr, 0,
                                             0, 0, 0);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    EXPECT_EQ(refusals, 0);
    // Troop 1 loses its pick because its record changed, while the pick of troop 2 survives. The
    // card of troop 1 stays in the list and shows the new point.
    EXPECT_EQ(Selected(view), (std::vector<int32_t>{2}));
    EXPECT_EQ(CardOf(view, 1)->QXThriftData()->get_Point_id(), 0);
    EXPECT_FALSE(CardOf(view, 1)->IsSelected());
}

TEST_F(ClanFightTroopListTest, TheClansTroopsShowTheirPlayersInRowsWithoutAnAddSlot) {
    ClanwarWorld world;
    Enter(world);
    C().OnOpenClanInArmyList();
    auto view = Wait(View::ClanInSceneId);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Style(), Style::ClanIn);
    const auto sent = Serve(world, devserver::LoginRoad::kCaptainRole);
    EXPECT_EQ(WarRequests(sent), (std::vector<Sent>{{View::AskClan, 0, 0, {}}}));
    // The captain's troops have no full formation, so the first of the list stands for all.
    ASSERT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{100, 101}}));
    auto mate = CardOf(view, 100);
    // The name element shows the owning player in the clan's list, where the player's own list
    // shows the troop's name.
    EXPECT_EQ(Ext::GetText(*mate->RefData(), Card::kName), "Brann");
    mate->OnFunction(1);
    EXPECT_FALSE(mate->IsSelected()) << "the clan's list picks nothing";

    std::vector<TroopPtr> seven;
    // Might falls as the id rises, from 99 for troop 1 to 93 for troop 7, so the expected order is
    // simply the ids. Seven cards fill rows of five and two, with no 0 at the end.
    for (int32_t id = 1; id <= 7; ++id) seven.push_back(Troop(id, 100 - id));
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskClan, seven));
    EXPECT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{1, 2, 3, 4, 5}, {6, 7}}));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kTitle),
              *ConstDict::Instance().GetStringDictValue(View::kTexts, 11));
    auto empty = view->RefData()->GetEngineElementSceneObject(View::kEmpty);
    ASSERT_TRUE(empty);
    // Hidden parents count here as well, so the check is about whether the message can be seen and
    // not only about its own flag.
    EXPECT_FALSE(empty->activeInHierarchy());

    // A clan without troops inside: the frame says so instead of showing nothing.
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskClan, {}));
    EXPECT_TRUE(Shown(view).empty());
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kEmpty), "No clan troops here yet");
}

// Both answer kinds open the same picker, but confirming differs: after kind 13 the picks leave as
// a war request of type 189, after kind 14 as a garrison request of type 227 with kind 15.
TEST_F(ClanFightTroopListTest, GarrisonAnswersOpenTheLeadersPickerForTheirPoint) {
    ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
    msg::QX8_ClanFightMapResponse map;
    map.set_RespType(1);
    // The garrison answer carries only the point's id, so the map has to bring the point first for
    // the title to show its name.
    auto point = std::make_shared<msg::ClanFightPointResponse>(105);
    point->set_PointName("Ford");
    map.set_ClanFightPointResponse(point);
    Route(ClanFightCtrl::kMapResponse, map);
    struct Case {
        int8_t kind;
        int16_t requestType;
        int8_t requestKind;
    };
    for (const Case& c : {Case{13, 189, View::PickOnPoint}, Case{14, 227, 15}}) {
        SCOPED_TRACE(int(c.kind));
        msg::QX8_ClanFightGarrisonResponse r;
        r.set_ReqType(c.kind);
        r.set_Point_id(105);
        auto mate = Troop(30, 500);
        // The other owner is what gives this card the clan colour. The answer lists 31 first, yet
        // 30 is shown first because of its higher might, 500 against 100.
        mate->set_User_id(kSelf + 1);
        r.set_Troops(std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(31, 100), mate}));
        // Needed in each round, because the test later expects exactly one request of any type.
        feed::DropRequests();
        Route(ClanFightGarrisonCtrl::kGarrisonResponse, r);
        auto view = Wait();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->Style(), Style::PointLeaderOut);
        EXPECT_EQ(Ext::GetText(*view->RefData(), View::kTitle), "Ford");
        ASSERT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{30, 31}}));
        EXPECT_EQ(Ext::GetColor(*CardOf(view, 30)->RefData(), Card::kName),
                  ColorDict::GetColor(Card::kClanColours, 3))
            << "another player's troop";

        // Troops of another point change nothing.
        GameEventManager::Instance().Dispatch(
            GameEventConst::ClanFight_Garrison_Update_Troops,
            std::make_shared<InputEventParam>(std::vector<std::any>{
                int32_t{106}, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(40, 1)})}));
        EXPECT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{30, 31}}));

        view->OnFunction(3);  // no pick-all here
        EXPECT_TRUE(view->Selects().empty());
        CardOf(view, 31)->OnFunction(1);
        view->OnFunction(1);
        Frames(3);
        const auto sent = feed::TakeRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->requestType, c.requestType);
        // The message type decides which fields can be checked. If it is not a war request it has
        // to be the garrison one, or the assert below fails.
        if (auto war = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(sent[0]->request)) {
            EXPECT_EQ(WarRequests(sent), (std::vector<Sent>{{c.requestKind, 105, 0, {31}}}));
        } else {
            auto g = std::dynamic_pointer_cast<msg::QX8_ClanFightGarrisonRequest>(sent[0]->request);
            ASSERT_TRUE(g);
            EXPECT_EQ(g->get_ReqType(), c.requestKind);
            EXPECT_EQ(g->get_Point_id(), 105);
            ASSERT_TRUE(g->get_TroopsList());
            EXPECT_EQ(*g->get_TroopsList(), (std::vector<int32_t>{31}));
        }
        // The picker must be gone before the next round, or Wait could return the old view instead
        // of the one opened by the next answer.
        EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
    }
    ClanFightGarrisonCtrl::Instance().OnExitClanMap();
}

TEST_F(ClanFightTroopListTest, TheBattlesClanKeysPickTheClansTroopsOutOfThePointAndSendThem) {
    ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
    constexpr int32_t kBattlePoint = ClanwarWorld::kFirstPoint + 4;
    for (int key : {102, 202}) {
        SCOPED_TRACE(key);
        // Each key gets a new world, since the round before has already sent a troop to the battle
        // point.
        ClanwarWorld world;
        Enter(world);
        C().OnEnterPoint(kBattlePoint, 2);
        auto battle = WaitFor<ClanFightBattleView>(
            ClanFightCtrl::BattleScene,
            [](ClanFightBattleView& v) { return v.PointId() == kBattlePoint; });
        ASSERT_TRUE(battle);
        Serve(world, devserver::LoginRoad::kCaptainRole);
        // Clears what opening the battle left behind, so that the first request taken below is the
        // one the key caused.
        feed::DropRequests();
        battle->OnFunction(key);
        const auto asked = Serve(world, devserver::LoginRoad::kCaptainRole);
        ASSERT_FALSE(asked.empty());
        auto g = std::dynamic_pointer_cast<msg::QX8_ClanFightGarrisonRequest>(asked[0]->request);
        ASSERT_TRUE(g) << "the garrison's request";
        EXPECT_EQ(g->get_ReqType(), ClanFightCtrl::ClanOutGarrisonKind);
        EXPECT_EQ(g->get_Point_id(), kBattlePoint);
        EXPECT_EQ(refusals, 0);
        // Its answer opens the point leader's picker over the battle with the ready troops.
        auto picker = Wait();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Style(), Style::PointLeaderOut);
        EXPECT_EQ(picker->PointId(), kBattlePoint);
        // The troop is taken from what the world offers instead of a fixed id. The asserts keep
        // the index valid and make sure that a real troop is picked.
        const auto rows = Shown(picker);
        ASSERT_FALSE(rows.empty());
        ASSERT_FALSE(rows[0].empty());
        const int32_t picked = rows[0][0];
        ASSERT_GT(picked, 0) << "a troop, no add slot";
        CardOf(picker, picked)->OnFunction(1);
        picker->OnFunction(1);
        Frames(3);
        const auto sent = Serve(world, devserver::LoginRoad::kCaptainRole);
        EXPECT_EQ(WarRequests(sent),
                  (std::vector<Sent>{{View::PickOnPoint, kBattlePoint, 0, {picked}}}));
        EXPECT_EQ(refusals, 0);
        auto troop = C().GetTroop(picked);
        ASSERT_TRUE(troop);
        EXPECT_EQ(troop->get_Point_id(), kBattlePoint) << "the world sent it there";
        EXPECT_EQ(troop->get_State(), ClanwarWorld::kMarching);
        EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
        // The picker closed on its own, but the battle under it is still open and is left here so
        // the next key starts from a new one.
        battle->OnBack();
        Frames(5);
    }
    ClanFightGarrisonCtrl::Instance().OnExitClanMap();
}

TEST_F(ClanFightTroopListTest, TheBarsOverviewAsksForTheTroopsAndShowsTheDefenceMarkToItsLeader) {
    // The troops' faces (the world's generals 1001 and 1002) as the general icons' preload
    // leaves them.
    auto faces = engine::GameObject::Create("Faces")->AddComponent<widgets::Atlas>();
    // Both generals share one atlas object, so the test can later tell by identity that the card's
    // face came from the loader.
    for (int32_t general : {1001, 1002})
        QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), general, faces);
    ClanwarWorld world;
    Enter(world);
    struct Case {
        const char* name;
        int32_t leader;
        bool mark;
    };
    for (const Case& c : {Case{"the leader", kSelf, true}, Case{"another", kSelf + 5, false}}) {
        SCOPED_TRACE(c.name);
        // The clan's first point (its first town), its defence led by the player or not.
        auto no1 = C().GetPoint(C().GetNo1Point());
        ASSERT_TRUE(no1);
        // The leader is written straight into the controller's point and has to be there before
        // the goto, because the overview decides on opening whether to show the mark. The second
        // round replaces it with another user.
        auto leader = std::make_shared<msg::ClanFightPointLeader>(no1->get_Point_id());
        leader->set_UserId(c.leader);
        no1->set_DefendLeader(leader);
        ASSERT_TRUE(GotoRunner::Goto(ConstDict::Instance().Get(9019), GotoSource::Config, nullptr));
        // Several styles share this scene id, so the wait asks for the overview's style and not
        // merely for a view that is ready.
        auto view =
            WaitFor<View>(View::SceneId, [](View& v) { return v.Style() == Style::SelfSimple; });
        ASSERT_TRUE(view);
        const auto sent = Serve(world, devserver::LoginRoad::kCaptainRole);
        EXPECT_EQ(WarRequests(sent), (std::vector<Sent>{{View::AskOwn, 0, 0, {}}}));
        // Only troop 1 of the captain's two appears, followed by the add slot: without a full
        // formation the first one stands in for the list.
        EXPECT_EQ(Shown(view), (std::vector<std::vector<int32_t>>{{1, 0}}));
        auto toggle = view->RefData()->GetEngineElementSceneObject(View::kDefendToggle);
        EXPECT_EQ(toggle->activeSelf(), c.mark);
        // The overview's card shows its point and the way back from it.
        auto card = CardOf(view, 1);
        EXPECT_TRUE(Active(card, Card::kPointIcon));
        // The world's point has no icon of its own: the map's point marker, not an empty picture.
        EXPECT_EQ(Ext::GetSpriteName(*card->RefData(), Card::kPointIcon), "clanwar_point");
        // The troop's face comes from the general icons' atlas (the world's general 1001).
        auto face = card->RefData()->GetEngineElement<widgets::Sprite>(Card::kIcon, false);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->ownAtlas(), faces);
        EXPECT_TRUE(Active(card, Card::kAction));
        card->OnFunction(2);
        // The recall is taken from the queue but not served, so the world's troop stays on its
        // point and the second round finds the same card.
        EXPECT_EQ(WarRequests(feed::TakeRequests()),
                  (std::vector<Sent>{{View::ClanOutRecall, 0, 1, {}}}));
        view->OnBack();
        Frames(5);
    }
}

TEST_F(ClanFightTroopListTest, TheServersPointNamesAndStatusKeepTheirMarkupAndTroopNamesDoNot) {
    ClanwarWorld world;
    Enter(world);
    ASSERT_TRUE(GotoRunner::Goto(ConstDict::Instance().Get(9019), GotoSource::Config, nullptr));
    auto view =
        WaitFor<View>(View::SceneId, [](View& v) { return v.Style() == Style::SelfSimple; });
    ASSERT_TRUE(view);
    Serve(world, devserver::LoginRoad::kCaptainRole);
    // The troop stands on a point, so its card has a point name and a status to show besides its
    // own name.
    auto troop = Troop(1, 100, 0, ClanwarWorld::kFirstPoint);
    troop->set_TroopsName("[b]Troop");
    troop->set_Status("[00FF00]Held[-]");
    troop->set_PointName("[FF0000]Ford[-]");
    Route(ClanFightCtrl::kMapResponse, TroopList(View::AskOwn, {troop}));
    auto card = CardOf(view, 1);
    ASSERT_TRUE(card);
    auto t = card->RefData();
    // Point name and status reach the labels unchanged, colour codes included, while the troop's
    // name is escaped so that a tag in it appears as plain text.
    EXPECT_EQ(Ext::GetText(*t, Card::kPointName), "[FF0000]Ford[-]");
    EXPECT_EQ(Ext::GetText(*t, Card::kStatus), "[00FF00]Held[-]");
    EXPECT_EQ(Ext::GetText(*t, Card::kName), widgets::EscapeMarkup("[b]Troop"));
    // The overview and the picker use the same scene id, so the first is closed before the second
    // is opened and waited for.
    view->OnBack();
    Frames(5);

    // The point leader's picker (a point the world's map lacks) is titled with the point's name as
    // the server wrote it.
    ClanFightGarrisonCtrl::Instance().OnEnterClanMap();
    msg::QX8_ClanFightMapResponse map;
    map.set_RespType(1);
    auto point = std::make_shared<msg::ClanFightPointResponse>(900);
    point->set_PointName("[b]Ford[/b]");
    map.set_ClanFightPointResponse(point);
    Route(ClanFightCtrl::kMapResponse, map);
    msg::QX8_ClanFightGarrisonResponse r;
    r.set_ReqType(13);
    r.set_Point_id(900);
    r.set_Troops(std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(31, 100)}));
    Route(ClanFightGarrisonCtrl::kGarrisonResponse, r);
    auto picker = Wait();
    ASSERT_TRUE(picker);
    EXPECT_EQ(Ext::GetText(*picker->RefData(), View::kTitle), "[b]Ford[/b]");
    ClanFightGarrisonCtrl::Instance().OnExitClanMap();
}

}  // namespace
}  // namespace qx::features::clanwar::test
