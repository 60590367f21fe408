/*
 * Stands up the battle screen of one clan war point and checks what its map display draws from
 * server records: tanks on their sites, plates over them, shots, effects and the picture behind.
 * TwoLines builds the point's record, Open loads the screen and hands that record to the
 * controller as an EnterBattle answer, and Actions wraps the troop actions that move the battle
 * on. The controller is shared between tests, so TearDown detaches the view and leaves the point
 * before the screens are cleared. The last two tests call static functions and open no screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/presentation/PresentationAreas.h"
#include "engine/Camera.h"
#include "engine/Layers.h"
#include "engine/SceneDump.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/battle/ClanFightMap.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/tests/BattleRecords.h"
#include "framework/QXServices.h"
#include "protocol/TroopsAction.h"
#include "shell/tests/ContentScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/utils/Utils.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Tank = battle::presentation::units::CountryFightTankAction;

// The two image ids link three places: the Soldier_image that Troop sets, the templates the loader
// serves and the list given to CacheTemplateTanks. An id changed in one of them leaves its troops
// without a tank to load.
constexpr int32_t kPoint = 105, kLight = 4, kHeavy = 5;

TroopPtr Troop(int32_t id, bool attacker, int32_t line, int32_t site, int8_t objectType = 0) {
    auto t = MakeTroop(id, attacker, line, site, objectType);
    t->set_Soldier_image(attacker ? kLight : kHeavy);
    return t;
}

// The types used below are 0 to drive to a site, 1 to fire at the target, 3 to go back to the
// queue and 4 to enter from it. For a shot, forces is the strength the shooter has left, not the
// damage it deals.
std::shared_ptr<msg::TroopsAction> Act(int32_t id, int32_t troop, int8_t type, int32_t line = 0,
                                       int32_t site = 0, int32_t target = 0, int32_t forces = 500) {
    auto a = MakeAction(id, troop, type, line, site, forces);
    a->set_DefendTroopsId(target);
    return a;
}

// Two lines on display 1 (sites count from 0; site k is element k + 1 of its line's table):
// attackers 1 (line 1, site 0) and 2 (line 2, site 1), 3 waiting; the defender 11 on line 2,
// site 0, and a neutral guard 12 on line 1, site 0.
PointPtr TwoLines() {
    auto p = std::make_shared<msg::ClanFightPointResponse>(kPoint);
    p->set_PointName(std::string("Ford"));
    p->set_Clan_id(2);
    p->set_PointType(2);
    // Site reads element 1 of the maps table, so it fits only records that keep this template id.
    p->set_TemplateID(1);
    p->set_FightLineNum(2);
    p->set_Npc_num(1);
    p->set_Npc_max_num(1);
    using Lines = OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    auto attack = std::make_shared<Lines>();
    // The map's key is the line, 0 for the queue, and it has to agree with the line written in the
    // troops filed under it.
    attack->insert_or_assign(
        0, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(3, true, 0, 0)}));
    attack->insert_or_assign(
        1, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(1, true, 1, 0)}));
    attack->insert_or_assign(
        2, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(2, true, 2, 1)}));
    // There is no key 0 on this side, so no defender waits.
    auto defend = std::make_shared<Lines>();
    defend->insert_or_assign(
        1, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(12, false, 1, 0, 2)}));
    defend->insert_or_assign(
        2, std::make_shared<std::vector<TroopPtr>>(std::vector{Troop(11, false, 2, 0)}));
    p->set_AttackTroopsMap(attack);
    p->set_DefendTroopsMap(defend);
    return p;
}

// The record names kPoint, the same point that Open enters, so the open battle takes the actions
// as its own.
MapRecord Actions(std::vector<std::shared_ptr<msg::TroopsAction>> list) {
    return ActionsRecord(kPoint, std::move(list));
}

// Loads the battle screen and its tanks from content templates. The static helpers look sites and
// tanks up through the screen's own reference tables, so a test compares a tank with the transform
// it should stand on and needs no coordinates.
class ClanFightMapDisplayTest : public shell::test::ContentScreenFixture {
  protected:
    void SetUp() override {
        ContentScreenFixture::SetUp();
        battle::presentation::units::Register();
        RegisterAll();
        // The loader has to know the screen and the tanks before Open asks the stack for them.
        loader->Add(ClanFightBattleView::SceneId,
                    uitest::ContentTemplate(ClanFightBattleView::SceneId));
        loader->Add(kLight, uitest::ContentTemplate(97900441));
        loader->Add(kHeavy, uitest::ContentTemplate(97900451));
        QXUserInfo::GameUserId() = 90301;
        // The tanks are asked for before a record names them, and three frames run before a test
        // body starts.
        C().CacheTemplateTanks(std::make_shared<std::vector<int32_t>>(std::vector{kLight, kHeavy}));
        Frames(3);
    }
    void TearDown() override {
        // The controller is reached through Instance() and keeps this pointer between tests, so it
        // is dropped before the stack clears the view it points to.
        C().BattleView = nullptr;
        C().OnExitPoint(0, 0);
        Stack().ClearAll();
        Frames();
        // Leaving the point and closing the screens may file requests of their own, so the feed is
        // emptied after them.
        feed::DropRequests();
        SceneFixture::TearDown();
    }
    static ClanFightCtrl& C() { return ClanFightCtrl::Instance(); }

    // The battle screen of the point, given its record; a site of display 1 may be turned first.
    Ref<ClanFightBattleView> Open(const PointPtr& point, float siteTurn = 0) {
        Ref<ClanFightBattleView> got;
        Stack().LoadAsync(
            ClanFightBattleView::SceneId,
            [&got](SceneMgr::Viewer v) {
                // The load ends in a later frame, so got is filled while StepUntil runs frames. A
                // viewer of another type casts to null and leaves got empty.
                got = Ref<ClanFightBattleView>(dynamic_cast<ClanFightBattleView*>(v.Get()));
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        // The caller gets the empty reference and ends its test with its own ASSERT_TRUE.
        if (!got) return got;
        // Element 11 of line object 202 is where the defender 11 stands. It is turned before the
        // record is handled, because the tank takes its facing from the site.
        if (siteTurn != 0)
            if (auto site = Site(got, 202, 11)) site->set_localEulerAngles({0, siteTurn, 0});
        // The point and clan are the ones TwoLines writes into its record.
        got->SetData(kPoint, 2);
        MapRecord opened;
        opened.set_RespType(ClanFightCtrl::EnterBattle);
        opened.set_Point_id(kPoint);
        opened.set_ClanFightPointResponse(point);
        // The record goes straight to the controller, without being framed and decoded as a server
        // message.
        C().Handle(opened);
        Frames(2);
        return got;
    }
    static Ref<engine::Transform> Site(const Ref<ClanFightBattleView>& view, int32_t line,
                                       int32_t site) {
        auto maps = view->RefData()->GetEngineElementSceneObject(ClanFightBattleView::kMaps);
        auto display = maps->GetComponent<QXRefData>()->GetEngineElementSceneObject(1);
        auto lineObject = display->GetComponent<QXRefData>()->GetEngineElementSceneObject(line);
        return lineObject ? lineObject->GetComponent<QXRefData>()->GetEngineElementTransform(site)
                          : Ref<engine::Transform>();
    }
    // An empty reference means either that the screen has no map or that the troop has no entry on
    // it.
    static Ref<Tank> TankOf(const Ref<ClanFightBattleView>& view, int32_t troop) {
        const auto* e = view->Map() ? view->Map()->Find(troop) : nullptr;
        return e ? e->TankSceneObject : Ref<Tank>();
    }
    static float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude(); }
};

TEST_F(ClanFightMapDisplayTest, TheLineTroopsBecomeTanksOnTheirSitesWithPlatesOverThem) {
    auto view = Open(TwoLines(), 30);
    ASSERT_TRUE(view);
    auto map = view->Map();
    ASSERT_TRUE(map) << "display 1, named by the point's template id";
    EXPECT_TRUE(map->gameObject().activeSelf());
    EXPECT_EQ(ClanFightMap::Instance(), map.Get());
    const int game = engine::LayerMask::NameToLayer("Game");
    ASSERT_GT(game, 0);
    // The line here is the element id of the line object, 201 or 202.
    struct Case {
        int32_t troop, line, element;
        bool plateShown;
    };
    // Two lines are addressed through elements 201 and 202; an attacker's site k is the line's
    // element k + 1, a defender's element k + 11, across the line.
    const Case cases[] = {
        {1, 201, 1, true}, {2, 202, 2, true}, {12, 201, 11, false}, {11, 202, 11, true}};
    ASSERT_EQ(map->Tanks().size(), 4u) << "the waiting troop has no tank";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.troop);
        auto tank = TankOf(view, c.troop);
        ASSERT_TRUE(tank);
        EXPECT_LT(Distance(tank->transform().position(), Site(view, c.line, c.element)->position()),
                  1e-3);
        EXPECT_EQ(tank->gameObject().layer(), game);
        EXPECT_NEAR(tank->transform().localScale().x, 0.5f, 1e-4) << "float element 444";
        const auto* e = map->Find(c.troop);
        ASSERT_TRUE(e->Cap);
        EXPECT_EQ(e->Cap->QXThriftData()->get_TroopsId(), c.troop);
        EXPECT_EQ(e->Cap->gameObject().activeSelf(), c.plateShown) << "neutral plates hide";
        // Tank and plate live on different layers: the tank on Game, the plate on whatever layer
        // the screen has taken.
        EXPECT_EQ(e->Cap->gameObject().layer(), view->gameObject().layer());
    }
    // A defender on a site turned 30 degrees faces -150 (210).
    EXPECT_NEAR(TankOf(view, 11)->transform().eulerAngles().y, 210, 1e-2);
    // Only the defender's element was turned. The attacker 2 stands on element 2 of the same line
    // and still faces 0.
    EXPECT_NEAR(TankOf(view, 2)->transform().eulerAngles().y, 0, 1e-2);
    EXPECT_NE(engine::SceneDump::Dump().find("layer Game"), std::string::npos);
}

TEST_F(ClanFightMapDisplayTest, ActionsMoveFireSendBackAndBringInTanks) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view);
    auto map = view->Map();
    ASSERT_TRUE(map);
    // The waiting troop 3 enters line 1 at site 2 (element 3); 2 drives to site 2 of line 2; 1
    // fires at the guard; 11 fires at a troop that has no tank.
    C().Handle(Actions({Act(1, 3, 4, 1, 2), Act(2, 2, 0, 2, 2), Act(3, 1, 1, 1, 0, 12, 700),
                        Act(4, 11, 1, 2, 0, 99, 300)}));
    ASSERT_TRUE(TankOf(view, 3));
    // No frame has run since Handle, so an entering tank stands on its site at once, where a
    // driving one first gets a target.
    EXPECT_LT(Distance(TankOf(view, 3)->transform().position(), Site(view, 201, 3)->position()),
              1e-3);
    // Site 2 of the attackers is element 3, one more than the site number.
    EXPECT_EQ(TankOf(view, 2)->MoveTarget(), Site(view, 202, 3));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    EXPECT_TRUE(view->Attackers().empty()) << "the entering troop left the queue";
    EXPECT_EQ(map->Find(1)->Cap->hp, 700) << "the shot landed on the shooter's plate";
    EXPECT_LT(map->Find(1)->Cap->LastDamage, 0);
    // The whole action is dropped when its target has no tank: its forces of 300 do not reach the
    // plate either.
    EXPECT_EQ(map->Find(11)->Cap->hp, 1000) << "no target, no shot";
    EXPECT_GT(map->EffectCount(), 0u);
    ::qx::testing::StepSeconds(3, scenetest::kFrame);
    EXPECT_FALSE(TankOf(view, 2)->MoveTarget()) << "arrived";
    EXPECT_LT(Distance(TankOf(view, 2)->transform().position(), Site(view, 202, 3)->position()),
              0.5f);
    // A defender moves along its own side of the line.
    C().Handle(Actions({Act(20, 11, 0, 2, 1)}));
    // A defender's site 1 is element 12, which is 11 plus the site.
    EXPECT_EQ(TankOf(view, 11)->MoveTarget(), Site(view, 202, 12));

    // 2 goes back to the queue: its tank returns to the pool and its troop waits again.
    auto back = TankOf(view, 2);
    // The plate is held before the action, since the map no longer finds an entry for troop 2
    // after it.
    auto plate = map->Find(2)->Cap;
    C().Handle(Actions({Act(5, 2, 3)}));
    EXPECT_FALSE(map->Find(2));
    // The reference is still valid, so the plate was hidden for later use and not destroyed.
    ASSERT_TRUE(plate);
    EXPECT_FALSE(plate->gameObject().activeSelf()) << "its plate is parked";
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->transform().IsChildOf(map->transform()));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    // Troop 3 emptied the queue when it entered, so the returned troop is the only one in it.
    ASSERT_EQ(view->Attackers().size(), 1u);
    EXPECT_EQ(view->Attackers()[0]->get_TroopsId(), 2);

    // A shooter left with no forces dies: its entry goes at once, its tank after its death.
    auto dying = TankOf(view, 11);
    // The last argument is the strength left. At 0 the shooter itself dies, not troop 1 that it
    // fires at.
    C().Handle(Actions({Act(6, 11, 1, 2, 0, 1, 0)}));
    ::qx::testing::StepSeconds(0.3, scenetest::kFrame);
    EXPECT_FALSE(map->Find(11));
    ASSERT_TRUE(dying);
    // The entry is gone after 0.3 seconds, but the tank stays under the map while its death plays
    // and leaves it within the next 1.5.
    EXPECT_TRUE(dying->transform().IsChildOf(map->transform()));
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    EXPECT_FALSE(dying->transform().IsChildOf(map->transform())) << "back in its pool";
}

TEST_F(ClanFightMapDisplayTest, ABattleStartedOverShowsOneTankAndPlatePerTroop) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view);
    auto map = view->Map();
    ASSERT_TRUE(map);
    // The troops a plate shows over the display, one entry per plate drawn.
    const auto shownPlates = [&map] {
        std::vector<int32_t> ids;
        for (const auto& plate : map->GetComponentsInChildren<ClanFightBattleTroopItem>())
            if (plate->QXThriftData()) ids.push_back(plate->QXThriftData()->get_TroopsId());
        // Sorting frees the check from the order of the children and keeps duplicates, so a second
        // plate for troop 1 would read 1, 1, 2 and fail.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto play = [] {
        // Troop 3 enters and troop 1 fires at the guard. The replay sends the same action ids 1
        // and 2 again.
        C().Handle(Actions({Act(1, 3, 4, 1, 2), Act(2, 1, 1, 1, 0, 12, 700)}));
        ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    };
    play();
    const std::vector<int32_t> once{1, 2, 3, 11};
    ASSERT_EQ(shownPlates(), once) << "the neutral guard's plate hides";
    // The four troops of the lines and troop 3, which has entered.
    ASSERT_EQ(map->Tanks().size(), 5u);
    auto entered = TankOf(view, 3);

    // The presentation starts over: nothing of the last play stays on the display.
    view->ResetBattle();
    // No frame is stepped after ResetBattle, so tanks, plates and effects have to be gone when it
    // returns.
    EXPECT_TRUE(map->Tanks().empty());
    EXPECT_TRUE(shownPlates().empty());
    EXPECT_EQ(map->EffectCount(), 0u);
    ASSERT_TRUE(entered);
    EXPECT_FALSE(entered->transform().IsChildOf(map->transform())) << "back in its pool";

    // The point's record comes again and the battle replays: one tank and one plate a troop.
    MapRecord opened;
    opened.set_RespType(ClanFightCtrl::EnterBattle);
    opened.set_Point_id(kPoint);
    opened.set_ClanFightPointResponse(TwoLines());
    C().Handle(opened);
    Frames(2);
    EXPECT_FALSE(view->Reseting());
    // In the fresh record troop 3 waits again, so there are four tanks until the actions are
    // played once more.
    EXPECT_EQ(map->Tanks().size(), 4u) << "the lines' troops stand again";
    play();
    EXPECT_EQ(shownPlates(), once);
    EXPECT_EQ(map->Tanks().size(), 5u);
    for (int32_t troop : {1, 2, 3, 11, 12}) {
        SCOPED_TRACE(troop);
        auto tank = TankOf(view, troop);
        ASSERT_TRUE(tank);
        EXPECT_TRUE(tank->transform().IsChildOf(map->transform()));
    }
}

TEST_F(ClanFightMapDisplayTest, PlatesOnEverySiteStandApartBetweenTheQueues) {
    using Lines = OrderedMap<int8_t, std::shared_ptr<std::vector<TroopPtr>>>;
    for (int8_t n = 1; n <= ClanFightMap::kMaxLines; ++n) {
        SCOPED_TRACE(static_cast<int>(n));
        // Every site of every line holds an attacker and a defender; nobody waits, so both
        // queues say so.
        auto p = TwoLines();
        p->set_FightLineNum(n);
        auto attack = std::make_shared<Lines>(), defend = std::make_shared<Lines>();
        for (int8_t line = 1; line <= n; ++line) {
            for (bool attacker : {true, false}) {
                auto troops = std::make_shared<std::vector<TroopPtr>>();
                for (int32_t site = 0; site < 3; ++site) {
                    const int32_t id = (attacker ? 0 : 100) + line * 10 + site;
                    auto t = Troop(id, attacker, line, site);
                    t->set_PlayerName(std::string("Commander ") + std::to_string(id));
                    troops->push_back(t);
                }
                (attacker ? attack : defend)->insert_or_assign(line, troops);
            }
        }
        p->set_AttackTroopsMap(attack);
        p->set_DefendTroopsMap(defend);
        auto view = Open(p);
        ASSERT_TRUE(view && view->Map());
        // Three sites on two sides make six tanks a line: 12 for two lines.
        EXPECT_EQ(view->Map()->Tanks().size(), static_cast<size_t>(6 * n));
        EXPECT_FALSE(view->LinesBuilt()) << "the display is the point's one presentation";
        Frames(2);
        std::vector<layouttest::Box> plates;
        for (const auto& part : layouttest::ShownParts(view->gameObject()))
            if (part.go->name() == "TroopPlate(Clone)") {
                // Each plate is compared with those gathered before it and added afterwards, so a
                // pair is checked once and no plate meets itself.
                for (const auto& other : plates)
                    EXPECT_FALSE(part.box.Overlaps(other))
                        << part.box.Text() << " covers the plate at " << other.Text();
                plates.push_back(part.box);
                EXPECT_TRUE(part.box.Inside({-350, -160, 350, 150}))
                    << part.box.Text() << " lies beside the queues, between header and buttons";
            }
        // Without this count the loop above would also pass when no plate is shown at all.
        EXPECT_EQ(plates.size(), static_cast<size_t>(6 * n));
        // Other layout faults of the screen are let through here; only those that name a plate
        // count.
        for (const auto& fault : layouttest::LayoutFaults(view->gameObject()))
            EXPECT_EQ(fault.find("TroopPlate"), std::string::npos) << fault;
        // The next round loads the same screen id, so this one has to be gone first.
        Stack().ClearAll();
        Frames(3);
    }
}

TEST_F(ClanFightMapDisplayTest, PlatesDrawOverTheBattleOpenedOverTheWarMap) {
    // The battle opens over the war map, which takes the lowest screen layer.
    loader->Add(ClanFightMapView::SceneId, uitest::ContentTemplate(ClanFightMapView::SceneId));
    bool mapShown = false;
    Stack().LoadAsync(
        ClanFightMapView::SceneId, [&mapShown](SceneMgr::Viewer v) { mapShown = v.Get(); }, false,
        false);
    ::qx::testing::StepUntil([&] { return mapShown; }, 30, scenetest::kFrame);
    ASSERT_TRUE(mapShown);
    auto view = Open(TwoLines());
    ASSERT_TRUE(view && view->Map());
    Frames(2);
    // The war map holds the lowest layer, so the battle must have another one. Otherwise plates
    // left on the lowest layer would go unnoticed below.
    ASSERT_NE(view->gameObject().layer(), engine::LayerMask::NameToLayer("UI-1"));
    auto back = view->transform().Find("Back");
    ASSERT_TRUE(back);
    std::vector<int> plates;
    for (const auto& e : view->Map()->Tanks())
        if (e.Cap && e.Cap->gameObject().activeSelf()) {
            EXPECT_EQ(e.Cap->gameObject().layer(), view->gameObject().layer());
            plates.push_back(e.Cap->gameObject().GetInstanceID());
        }
    ASSERT_EQ(plates.size(), 3u) << "the neutral guard's plate hides";
    // In the order the pictures and the device draw, every plate comes after the screen's back.
    const auto state = webdisplay::CaptureView();
    const auto order = webdisplay::DrawOrder(state);
    // Gives the place in the drawing order, where a later place lies in front. A node that is not
    // drawn gives -1, so a missing plate fails the comparison with the back as well.
    const auto rank = [&](int id) {
        for (size_t i = 0; i < order.size(); ++i)
            if (state.nodes[order[i]].id == id) return static_cast<long>(i);
        return -1L;
    };
    const long backAt = rank(back->gameObject().GetInstanceID());
    ASSERT_GE(backAt, 0);
    for (int id : plates) EXPECT_GT(rank(id), backAt) << "a plate lies under the battle's back";

    // The war map closes under the battle: the battle takes the lowest layer, its plates too.
    const int before = view->gameObject().layer();
    Stack().Remove(ClanFightMapView::SceneId, true, true);
    Frames(3);
    ASSERT_NE(view->gameObject().layer(), before);
    // Hidden plates are checked too this time: the guard's plate has to follow the change of layer
    // although it does not show.
    for (const auto& e : view->Map()->Tanks()) {
        if (!e.Cap) continue;
        EXPECT_EQ(e.Cap->gameObject().layer(), view->gameObject().layer());
    }
}

TEST_F(ClanFightMapDisplayTest, TheBattlesBackFillsScreensWiderThanTheDesign) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetResolution(w, h);
        auto view = Open(TwoLines());
        ASSERT_TRUE(view);
        EXPECT_EQ(layouttest::ShortOfScreen(view->gameObject(), "Back"), "");
        Stack().ClearAll();
        Frames(3);
    }
    // The resolution is shared by the whole run, so the design size is put back for the tests that
    // follow.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(ClanFightMapDisplayTest, ClosingTheScreenFreesEffectsAndReturnsTheTanks) {
    auto view = Open(TwoLines());
    ASSERT_TRUE(view);
    auto map = view->Map();
    ASSERT_TRUE(map);
    C().Handle(Actions({Act(1, 1, 1, 1, 0, 11, 900)}));
    ::qx::testing::StepSeconds(0.5, scenetest::kFrame);
    ASSERT_GT(map->EffectCount(), 0u);
    // The reference is taken while the battle is open, to see after the close whether the tank
    // still exists.
    auto tank = TankOf(view, 1);
    ASSERT_TRUE(tank);
    view->OnBack();
    Frames(5);
    // The display was destroyed with its screen, which empties the reference, and the static
    // instance is cleared with it.
    EXPECT_FALSE(map);
    EXPECT_EQ(ClanFightMap::Instance(), nullptr);
    EXPECT_TRUE(tank) << "the tank went back to its pool, not away with the screen";
    // Effects filed after the display is gone go nowhere.
    ClanFightMap::AddEffect(Ref<engine::GameObject>(&tank->gameObject()));
    // Filing an effect without a display must not bring a new one into being.
    EXPECT_EQ(ClanFightMap::Instance(), nullptr);
}

TEST(ClanFightMapDisplay, APlateDrawsItsDamageNumberFromItsStrength) {
    struct Case {
        int32_t hp, low, high;
    };
    // The range runs from 5 to 1 per cent of the strength, cut to whole numbers: 150 gives 7 and
    // 1. At 10 and at 0 it is the fixed -10 to -1, so there is still a number to draw. Two billion
    // times 5 does not fit an int32_t, so the last row guards the arithmetic against overflow.
    const Case cases[] = {{1000, -50, -10},
                          {150, -7, -1},
                          {10, -10, -1},
                          {0, -10, -1},
                          {2000000000, -100000000, -20000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        const auto [low, high] = ClanFightBattleTroopItem::DamageRange(c.hp);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
}

TEST_F(ClanFightMapDisplayTest, TheGroundImageKeyFollowsThePointKindAndState) {
    struct Case {
        const char* what;
        int32_t instance, type, npc, state, lines, want;
    };
    // The last two rows differ only in the state, so the state alone moves the key from 2 to 200.
    // The dungeon instance has three lines, like the point with guards, and still gets a key of
    // its own.
    const Case cases[] = {
        {"a dungeon instance", 9, 2, 0, 0, 3, 5},
        {"a point with guards", 0, 2, 4, 0, 3, 3},
        {"a point being fought over", 0, 2, 0, 2, 2, 2},
        {"a quiet garrisoned point", 0, 2, 0, 0, 2, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msg::ClanFightPointResponse r(1);
        r.set_InstanceId(c.instance);
        r.set_PointType(c.type);
        r.set_Npc_num(c.npc);
        r.set_State(c.state);
        r.set_FightLineNum(static_cast<int8_t>(c.lines));
        EXPECT_EQ(ClanFightBattleView::GroundKey(r), c.want);
    }
}

}  // namespace
}  // namespace qx::features::clanwar::test
