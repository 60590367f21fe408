/*
 * Tests how the city screen turns a dungeon answer into guards, chests and events on a single-city
 * map, and what it picks as the next thing to do. Guard, Map and MapsAnswer build an answer from
 * compact shapes; Show hands it to the open view and steps frames so that the points can arrive.
 * Later changes to one map go through updateDungeons, and a few answers come from the dev world or
 * through Route. The fixture opens the view and drains its requests first, because several tests
 * check exactly what was sent.
 */
#include <any>
#include <vector>

#include "app/QXGameInfo.h"
#include "features/city/map/DungeonCityDungeonItem.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXRefElement.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonGeneralEliteResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "protocol/QX8_DungeonRequest.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "tables/QXMapItem.h"
#include "testing/devserver/CityWorld.h"
#include "testing/devserver/DevServer.h"
#include "thrift/Protocol.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "utility/QXCiphers.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::city::test {
namespace {

using Point = DungeonCityDungeonItem;
using Type = Point::DungeonType;
using MapPtr = std::shared_ptr<msg::QX8_DungeonMapResponse>;
using GeneralPtr = std::shared_ptr<msg::QX8_DungeonGeneralResponse>;
// Region 11 is of the single-city kind, so the fixture's view accepts it without handing it to
// another screen. The short layout yields five points when eight guards are sent, which is how the
// missing slots are tested.
constexpr int32_t kSingleRegion = 11, kSingleLayout = 9002, kShortLayout = 9003;
// The single-city layouts' ground tile, 3200 x 1080 about the map's origin.
constexpr int32_t kSingleGround = 6801105;
// Half of 3200 and half of 1080: around the origin the ground runs from -1600 to 1600 across and
// from -540 to 540 upwards. The scroll bounds are compared with these edges.
constexpr float kGroundHalfWidth = 1600, kGroundHalfHeight = 540;

// The states used throughout are 0 for a locked guard, 1 for one open to fight and 2 for a beaten
// one. No boss icon is set here, so tests that need a boss add it to the returned object.
GeneralPtr Guard(int32_t id, int32_t state) {
    auto g = std::make_shared<msg::QX8_DungeonGeneralResponse>();
    g->set_Dungeon_general_id(id);
    g->set_State(state);
    g->set_Dungeon_general_name(std::string("Guard ") + std::to_string(id));
    return g;
}

// The shorthand for one map of an answer. Only the id and the guards have to be given: {1, {{101,
// 2}, {102, 1}}} is map 1 with guard 101 beaten, guard 102 open, no chest and no event.
struct MapShape {
    int32_t id;
    std::vector<std::pair<int32_t, int32_t>> guards;  // (id, state)
    bool award = false;
    // The ids of the map's events, each turned into an elite record with state 1.
    std::vector<int32_t> events = {};
};

// Stamps each map with region 11. A test that shows another region has to overwrite the dungeon id
// on the result before sending it.
MapPtr Map(const MapShape& s) {
    auto m = std::make_shared<msg::QX8_DungeonMapResponse>();
    m->set_Dungeon_id(kSingleRegion);
    m->set_Dungeon_map_id(s.id);
    auto list = std::make_shared<std::vector<GeneralPtr>>();
    // The list keeps the order of the shape, and the guards take their slots in that order, so
    // reordering them moves the expected slot numbers.
    for (auto [id, state] : s.guards) list->push_back(Guard(id, state));
    m->set_ListGeneral(list);
    // Without an award both fields stay unset, which the view reads as a map with no chest. The
    // template id is one of those the fixture registers with the loader.
    if (s.award) {
        m->set_AwardTemplateId(6801111);
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Num(100);
        m->set_Award(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    // The list is left unset rather than set to an empty one when the shape names no events.
    if (!s.events.empty()) {
        auto events =
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonGeneralEliteResponse>>>();
        for (int32_t id : s.events) {
            auto e = std::make_shared<msg::QX8_DungeonGeneralEliteResponse>();
            e->set_Id(id);
            e->set_State(1);
            e->set_Name(std::string("Raid"));
            events->push_back(e);
        }
        m->set_DungeonGeneralEliteList(events);
    }
    return m;
}

// The layout id decides which slots exist, while the maps decide what fills them. The vector is
// taken by value and moved, but its elements are shared pointers, so the answer refers to the same
// map objects the caller holds.
std::shared_ptr<msg::QX8_DungeonAllResponse> MapsAnswer(int32_t layout, std::vector<MapPtr> maps,
                                                        int8_t kind = 1) {
    auto r = std::make_shared<msg::QX8_DungeonAllResponse>();
    r->set_RespType(kind);
    r->set_MapId(layout);
    r->set_DungeonMapList(std::make_shared<std::vector<MapPtr>>(std::move(maps)));
    return r;
}

class DungeonPointsTest : public CityFixture {
  protected:
    engine::Ref<View> view;
    // A fatal failure here keeps the test body from running, so the tests can use the view without
    // checking it again.
    void SetUp() override {
        CityFixture::SetUp();
        // The templates have to be registered before Open, which loads the screen. The base SetUp
        // runs earlier still, since the loader is used here.
        for (int32_t id : {View::SingleSceneId, kSingleGround, 6801110, 6801111, 6801112})
            loader->Add(id, uitest::ContentTemplate(id));
        view = Open(kSingleRegion, View::SingleSceneId);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->isSingleDungeon());
        // Drops the requests that opening the screen has sent, so a test sees just those it causes
        // itself.
        Drain();
    }
    // Gives the answer straight to the view, without the network parser. The frames let the points
    // load, so that Dungeons can be read as soon as this returns.
    void Show(const std::shared_ptr<msg::QX8_DungeonAllResponse>& answer) {
        view->SetQXThriftData(answer);
        Frames(4);
    }
    // Lists the slot index of each point in the view's order, with -1 for an empty entry, so a gap
    // in the numbering shows up in a plain vector comparison.
    std::vector<int32_t> Slots() const {
        std::vector<int32_t> out;
        for (const auto& d : view->Dungeons()) out.push_back(d ? d->Index : -1);
        return out;
    }
};

// The publisher's switch of the cloud overlay, as the update service delivers it.
void CloudLoading(bool on) {
    auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(
        std::string(R"({"enableCloudLoading":)") + (on ? "true}" : "false}"),
        QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
}

TEST_F(DungeonPointsTest, EachRegionDrawsTheCloudOnceAndOnlyWhenThePublisherAllowsIt) {
    // A reference, not a copy: the clean-up at the end erases from the view class's own static
    // list.
    auto& shown = View::loadedSingleDungeonId_;
    auto count = [](int32_t region) {
        const auto& regions = View::loadedSingleDungeonId_;
        return std::count(regions.begin(), regions.end(), region);
    };
    constexpr int32_t kFirst = 12, kSecond = 13;
    CloudLoading(false);
    // With the switch off the region is shown without the cloud and is not recorded, so its first
    // time is still to come. That is why the same region counts once after the later visit with
    // the switch on.
    view->SetDungeonId(kSecond);
    EXPECT_EQ(count(kSecond), 0);
    EXPECT_FALSE(view->AddedCloudLoading());
    CloudLoading(true);
    view->SetDungeonId(kFirst);
    EXPECT_EQ(count(kFirst), 1);
    EXPECT_TRUE(view->AddedCloudLoading());
    view->SetDungeonId(kSecond);
    view->SetDungeonId(kFirst);
    EXPECT_EQ(count(kFirst), 1) << "once per region while the application runs";
    EXPECT_EQ(count(kSecond), 1) << "the switch on now, its first time with the cloud";
    CloudLoading(false);
    // The list is static and survives this test's view. Leaving 12 and 13 in it would make a later
    // test in the same process find their cloud already drawn.
    std::erase(shown, kFirst);
    std::erase(shown, kSecond);
}

// A single-city map opens with its content moved left while its view stays on the stage.
TEST_F(DungeonPointsTest, TheSingleCityMapOpensShiftedLeftWithItsViewOnTheStage) {
    auto map = view->RefData()->GetEngineElement<widgets::Panel>(View::kCamera);
    ASSERT_TRUE(map);
    // Displaces the map first, so the checks below show that setting the region restores the
    // opening position instead of merely finding it untouched.
    map->MoveContent(engine::Vector3(120, -40, 0));
    view->SetDungeonId(kSingleRegion);
    // The visible area is centred at the panel's position plus its clip centre. The two must
    // cancel out, so the content can sit kSingleShift to the left while the window stays at zero.
    const float viewCentre = map->transform().position().x + map->finalClipCenter().x;
    EXPECT_FLOAT_EQ(viewCentre, 0.f);
    EXPECT_FLOAT_EQ(map->transform().position().y + map->finalClipCenter().y, 0.f);
    EXPECT_FLOAT_EQ(map->transform().localPosition().x, -View::kSingleShift);
}

TEST_F(DungeonPointsTest, OpeningAsksForTheMapsAndThePointsTakeTheirSlotsInMapOrder) {
    Open(kSingleRegion, View::SingleSceneId);
    auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    // Message type 158 with request kind 1 asks for the maps of a single-city region. Only the
    // last request is compared, as opening may send others before it.
    EXPECT_EQ(sent.back(), (std::pair<int16_t, int32_t>{158, 1}));
    const int32_t before = view->MapsCompleted();
    // The first map's award slot stays empty; the second map's chest and event follow its guard.
    Show(MapsAnswer(kSingleLayout,
                    {Map({1, {{101, 2}, {102, 1}}}), Map({2, {{201, 0}}, true, {7}})}));
    // Slot 2 is skipped rather than closed up: the guards of map 1 hold 0 and 1, and map 2 starts
    // at 3 with its guard, followed by the chest at 4 and the event at 5.
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(view->DungeonsToArrive(), 0);
    EXPECT_GT(view->MapsCompleted(), before);
    std::vector<Type> types;
    for (const auto& d : view->Dungeons()) types.push_back(d->LType);
    EXPECT_EQ(types, (std::vector<Type>{Type::DungeonGeneral, Type::DungeonGeneral,
                                        Type::DungeonGeneral, Type::Award, Type::Event}));
    ASSERT_EQ(view->DungeonMapItems().count(1), 1u);
    // The per-map lists hold guards only. Map 2 has three points on screen, yet its list has one
    // entry, since the chest and the event are left out.
    EXPECT_EQ(view->DungeonMapItems().at(1).size(), 2u);
    EXPECT_EQ(view->DungeonMapItems().at(2).size(), 1u);
    EXPECT_EQ(view->getDungeonGeneral(4)->LType, Type::Award);
    EXPECT_FALSE(view->getDungeonGeneral(2));
    EXPECT_TRUE(view->isFirstDungeonGeneral(view->getDungeonGeneral(0)));
    EXPECT_FALSE(view->isFirstDungeonGeneral(view->getDungeonGeneral(1)));
    // The guard open to fight is the one to do next.
    EXPECT_EQ(view->CurrentDungeon(), view->getDungeonGeneral(1));

    // The same list again refreshes the points in place.
    auto first = view->getDungeonGeneral(0);
    // Guard 102 is now beaten and 201 open, so besides refreshing the points the view has to move
    // the current one from slot 1 to slot 3.
    Show(MapsAnswer(kSingleLayout,
                    {Map({1, {{101, 2}, {102, 2}}}), Map({2, {{201, 1}}, true, {7}})}));
    // Compares the pointers: the point must be the same object, not an equal one built anew, so
    // anything holding on to it stays valid across a refresh.
    EXPECT_EQ(view->getDungeonGeneral(0), first);
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(view->CurrentDungeon(), view->getDungeonGeneral(3));
}

// Eight guards are sent and five points appear. The three without a slot must still be counted as
// arrived, because otherwise the number left to arrive would never reach zero and the map would
// never complete.
TEST_F(DungeonPointsTest, SlotsTheLayoutLacksCountAsArrivedSoTheMapCompletes) {
    const int32_t before = view->MapsCompleted();
    std::vector<std::pair<int32_t, int32_t>> guards;
    for (int32_t i = 0; i < 8; ++i) guards.emplace_back(300 + i, 1);
    Show(MapsAnswer(kShortLayout, {Map({3, guards})}));
    EXPECT_EQ(view->Dungeons().size(), 5u);
    EXPECT_EQ(view->DungeonsToArrive(), 0);
    EXPECT_GT(view->MapsCompleted(), before);
}

// Each row gives one answer, the slot expected to be current and whether the chest can be taken.
// The order that emerges is an open guard first, then a full chest, then the last beaten guard,
// and nothing when there are only locked guards.
TEST_F(DungeonPointsTest, TheNextThingToDoAndWhetherAChestCanBeTaken) {
    struct Case {
        const char* what;
        std::vector<MapPtr> maps;
        int32_t currentSlot;  // -1: none
        // Compared only when the answer has a chest; in the rows without one the value is not
        // read.
        bool chestTakeable;
    };
    const std::vector<Case> cases = {
        {"a guard to fight", {Map({1, {{101, 2}, {102, 1}}, true})}, 1, false},
        // A chest still holding its award comes before beaten guards, whatever its guards.
        {"all beaten, the chest full", {Map({1, {{101, 2}, {102, 2}}, true})}, 2, true},
        {"locked guards, the chest full", {Map({1, {{101, 0}, {102, 0}}, true})}, 2, false},
        {"a chest without guards", {Map({1, {}, true})}, 0, true},
        {"all beaten, no chest: the last beaten",
         {Map({1, {{101, 2}, {102, 2}}}), Map({2, {}})},
         1,
         false},
        {"locked guards, no chest", {Map({1, {{101, 0}, {102, 0}}})}, -1, false},
    };
    // Incremented before use, so the six rows run in regions 12 to 17 and none meets the points of
    // the row before.
    int32_t region = kSingleRegion;
    for (const auto& c : cases) {
        // Another region each time, so each list builds its own map.
        view->SetDungeonId(++region);
        Frames(2);
        // Map has stamped region 11 on these, so the id is changed to the region just opened. The
        // vector is const, but the maps it points to are not.
        for (const auto& m : c.maps) m->set_Dungeon_id(region);
        Show(MapsAnswer(kSingleLayout, c.maps));
        DungeonCityView::DungeonItem chest;
        for (const auto& d : view->Dungeons())
            if (d->LType == Type::Award) chest = d;
        if (chest) {
            // The chest opens once no guard of its map is left unbeaten. A map without guards
            // meets that at once, whereas states 2 and 1 or 0 and 0 do not.
            EXPECT_EQ(view->IsCanGetAward(chest), c.chestTakeable) << c.what;
        }
        auto current = view->CurrentDungeon();
        // Being current and being takeable are separate: with both guards locked the full chest in
        // slot 2 is still the current point although it cannot be opened yet.
        EXPECT_EQ(current ? current->Index : -1, c.currentSlot) << c.what;
    }
}

// Without the hiding constant in the content, maps past the one after the current guard's hide,
// and they come back as the player moves on.
TEST_F(DungeonPointsTest, MapsPastTheNextOneHideUntilThePlayerGetsThere) {
    // Returns the map id of each active point. Every map in this test has one guard, so the result
    // reads directly as the list of visible maps.
    auto shown = [this] {
        std::vector<int32_t> maps;
        for (const auto& d : view->Dungeons())
            if (d->gameObject().activeSelf()) maps.push_back(d->MapId());
        return maps;
    };
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 1}}}), Map({2, {{201, 0}}}),
                                    Map({3, {{301, 0}}}), Map({4, {{401, 0}}})}));
    ASSERT_EQ(view->Dungeons().size(), 4u);
    // The open guard is on map 1, so maps 1 and 2 show and 3 and 4 hide. Once the open guard is on
    // map 3, the limit moves to map 4 and all of them show.
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2}));
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 2}}}), Map({2, {{201, 2}}}),
                                    Map({3, {{301, 1}}}), Map({4, {{401, 0}}})}));
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2, 3, 4}));
}

// Once far maps hide, the map scrolls within its ground area: a piece sticking out past the
// ground's edge cannot be dragged into view, and the window springs back onto the ground.
// A new map, or no point to go to, has the scroll follow the whole content again.
TEST_F(DungeonPointsTest, HiddenFarMapsHoldTheDragWithinTheGround) {
    auto table = view->RefData();
    auto scroll = table->GetEngineElement<widgets::ScrollView>(View::kDungeonScroll);
    auto area = table->GetEngineElementTransform(View::kDungeonContent);
    auto pieces = table->GetEngineElementTransform(View::kDungeonMount);
    auto camera = table->GetEngineElementTransform(View::kCamera);
    ASSERT_TRUE(scroll && area && pieces && camera);
    auto stray = engine::GameObject::Create("stray");
    stray->transform().SetParent(pieces.Get(), false);
    // The piece is centred at 1800, 200 past the ground's edge, and is 200 wide, so it reaches
    // about 1900. Bounds measured from the whole content would include it, while bounds held to
    // the ground stop at 1600.
    stray->transform().set_localPosition({kGroundHalfWidth + 200, 0, 0});
    stray->AddComponent<widgets::Widget>()->set_width(200);

    // With the open guard on map 1, maps 3 and 4 hide, and it is this hiding that makes the view
    // fix the scroll bounds.
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 1}}}), Map({2, {{201, 0}}}),
                                    Map({3, {{301, 0}}}), Map({4, {{401, 0}}})}));
    ASSERT_TRUE(scroll->HasFixedBounds());
    const auto held = scroll->bounds();
    EXPECT_FLOAT_EQ(held.min.x, -kGroundHalfWidth);
    EXPECT_FLOAT_EQ(held.max.x, kGroundHalfWidth);
    EXPECT_FLOAT_EQ(held.max.y, kGroundHalfHeight);

    auto ground = widgets::SimulatedInput::Find("#city-ground");
    ASSERT_TRUE(ground);
    // Read afresh on each call, because the ground's world rectangle moves with the map.
    auto groundRect = [&ground] {
        auto [lo, hi] = ground->GetComponent<widgets::BoxCollider>()->WorldRect();
        return std::pair{lo, hi};
    };
    auto panel = camera->gameObject().GetComponent<widgets::Panel>();
    // Takes the corners of the clip area, its centre plus and minus half its size, into world
    // space, where they can be compared with the ground's rectangle.
    auto window = [&] {
        const auto c = panel->finalClipCenter();
        const auto h = panel->clipSize * 0.5f;
        return std::pair{camera->TransformPoint({c.x - h.x, c.y - h.y, 0}),
                         camera->TransformPoint({c.x + h.x, c.y + h.y, 0})};
    };
    // Each drag is longer than the ground's half size in its direction, 2500 against 1600 and 900
    // against 540, so it would pull the ground's edge into the window if nothing held it.
    for (const engine::Vector2 by : {engine::Vector2{-2500, 0}, engine::Vector2{0, 900}}) {
        // The ground is wider than the window: its middle is brought into view to be taken.
        view->MoveTo(ground, false, nullptr, true, 12);
        const auto [glo, ghi] = groundRect();
        const engine::Vector2 mid{(glo.x + ghi.x) / 2, (glo.y + ghi.y) / 2};
        const auto moved = widgets::SimulatedInput::DragTo(
            "#city-ground", engine::Vector2{mid.x + by.x, mid.y + by.y},
            widgets::DragSteps{8, 0, [] { Frames(1); }});
        EXPECT_TRUE(moved) << moved.blockedBy;
        // Gives the spring time to bring the map back after the release; the edges are compared
        // only once it has come to rest.
        Frames(90);
        const auto [lo, hi] = groundRect();
        const auto [wlo, whi] = window();
        // The ground has to cover the window on all four sides. Half a unit of slack allows for a
        // spring that stops just short of its target.
        EXPECT_LE(lo.x, wlo.x + 0.5f) << "dragged by " << by.x << "," << by.y;
        EXPECT_GE(hi.x, whi.x - 0.5f) << "dragged by " << by.x << "," << by.y;
        EXPECT_LE(lo.y, wlo.y + 0.5f) << "dragged by " << by.x << "," << by.y;
        EXPECT_GE(hi.y, whi.y - 0.5f) << "dragged by " << by.x << "," << by.y;
    }

    // Another region whose maps all show: the held bounds go with the map they were held for.
    constexpr int32_t other = kSingleRegion + 2;
    // Changes the map in place and returns the same pointer, so it can be wrapped around Map
    // inside an answer.
    auto of = [](MapPtr m) {
        m->set_Dungeon_id(other);
        return m;
    };
    view->SetDungeonId(other);
    Frames(2);
    Show(MapsAnswer(kSingleLayout, {of(Map({1, {{101, 1}}}))}));
    EXPECT_FALSE(scroll->HasFixedBounds());
    // Three maps with the open guard on the first: map 3 hides again, so the bounds are fixed for
    // this region too. The next step needs that state in order to show them being released.
    Show(MapsAnswer(kSingleLayout, {of(Map({1, {{101, 1}}})), of(Map({2, {{201, 0}}})),
                                    of(Map({3, {{301, 0}}}))}));
    ASSERT_TRUE(scroll->HasFixedBounds());
    // Locked guards and no chest: nothing to go to, so the bounds are measured again.
    Show(MapsAnswer(kSingleLayout, {of(Map({1, {{101, 0}}})), of(Map({2, {{201, 0}}})),
                                    of(Map({3, {{301, 0}}}))}));
    EXPECT_FALSE(scroll->HasFixedBounds());
    // The stray piece reaches about 1900, so a limit of at least 1850 proves that it is counted
    // again.
    EXPECT_GE(scroll->bounds().max.x, kGroundHalfWidth + 250) << "the whole content again";
}

TEST_F(DungeonPointsTest, ACheckWhileCoveredRunsOnceTheScreenIsOnTopAgain) {
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 1}}})}));
    view->IsTopViewer = false;
    // While another screen is on top the check is only noted. It runs when the view returns to the
    // foreground, and the flag must be cleared then.
    view->CheckDungeonProgress(false);
    EXPECT_TRUE(view->ProgressDeferred());
    view->IsTopViewer = true;
    view->_OnForceground(true);
    EXPECT_FALSE(view->ProgressDeferred());
    EXPECT_EQ(view->CurrentDungeon(), view->getDungeonGeneral(0));
}

TEST_F(DungeonPointsTest, AGuardBeatenNowRaisesThePassEventButOneBeatenBeforeDoesNot) {
    auto& events = GameEventManager::Instance();
    std::vector<std::vector<std::any>> raised;
    auto token = std::make_shared<int>(0);
    // The handler writes into a local vector and the manager is a singleton, so it has to be
    // unregistered before the test ends. It holds just a weak pointer to the token.
    GameEventHandler h(std::weak_ptr<const void>(token), [&raised](const InputPtr& in) {
        if (in) raised.push_back(in->param);
        return OutPtr{};
    });
    events.Register(GameEventConst::DUNGEON_PASS_EVENT, h);
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 2}, {102, 1}}})}));
    // Guard 101 arrives already beaten in the first answer. Only a change to beaten seen by an
    // existing point raises the event.
    EXPECT_TRUE(raised.empty());
    auto map = Map({1, {{101, 2}, {102, 2}}});
    (*map->get_ListGeneral())[1]->set_BossGeneralIcon(55);
    (*map->get_ListGeneral())[1]->set_BossGeneralTalk(std::string("You win"));
    view->updateDungeons(map);
    // The one change is guard 102 going from 1 to 2. Guard 101 is beaten in both records and must
    // not raise a second event.
    ASSERT_EQ(raised.size(), 1u);
    ASSERT_EQ(raised[0].size(), 5u);
    EXPECT_EQ(std::any_cast<int32_t>(raised[0][0]), 55);
    EXPECT_EQ(std::any_cast<std::string>(raised[0][1]), "You win");
    EXPECT_TRUE(view->getDungeonGeneral(1)->HasAnimation);
    EXPECT_EQ(view->getDungeonGeneral(1)->cacheState, 2);
    events.UnRegister(GameEventConst::DUNGEON_PASS_EVENT, h);
}

TEST_F(DungeonPointsTest, AStandingBossShowsItsPortraitWithTheTrailsMark) {
    struct Case {
        const char* name;
        int32_t state, icon;
        bool shown;
    };
    // The second row differs from the first only in state and the third only in the icon, so each
    // shows that one condition alone is enough to hide the portrait.
    const Case cases[] = {{"open boss", 1, 55, true},
                          {"beaten boss", 2, 55, false},
                          {"open guard without a boss", 1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = Map({1, {{101, c.state}}});
        (*map->get_ListGeneral())[0]->set_BossGeneralIcon(c.icon);
        (*map->get_ListGeneral())[0]->set_BossGeneralTrail(2);
        Show(MapsAnswer(kSingleLayout, {map}));
        auto guard = view->getDungeonGeneral(0);
        ASSERT_TRUE(guard);
        auto portrait = guard->RefData()->GetEngineElementSceneObject(Point::kBoss);
        ASSERT_TRUE(portrait);
        EXPECT_EQ(portrait->activeSelf(), c.shown);
        if (!c.shown) continue;
        auto icon = portrait->GetComponent<QXRefData>();
        ASSERT_TRUE(icon);
        // The trail set above is 2, and the mark's sprite is expected to be named 1002.
        EXPECT_EQ(QXRefDataExtension::GetSpriteName(*icon, Point::kBossTrailMark), "1002");
    }
}

TEST_F(DungeonPointsTest, ChestKeysAndTaps) {
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 1}, {102, 1}}, true})}));
    auto chest = view->getDungeonGeneral(2);
    ASSERT_TRUE(chest);
    // A general soul takes key 200, the others 100, 101 in order.
    auto soul = std::make_shared<msg::QX8_ResourceResponse>(1);
    soul->set_Resource_id(12);
    auto detail = std::make_shared<msg::QX8_ItemDetailResponse>();
    detail->set_SingleGoodsType(Point::kSoulGoods);
    detail->set_Trait(3);
    soul->set_ItemDetail(detail);
    soul->set_Icon(4100);
    chest->SetAwards({soul, std::make_shared<msg::QX8_ResourceResponse>(1),
                      std::make_shared<msg::QX8_ResourceResponse>(1)});
    // The keys of ordinary awards count only ordinary awards: the soul comes first in the list,
    // yet the next one still gets 100.
    EXPECT_EQ(chest->AwardKeys(), (std::vector<int32_t>{200, 100, 101}));
    // Derived from the soul's resource id: 12 gives 90012.
    EXPECT_EQ(chest->GeneralSoulId, 90012);
    // The soul's cell: the frame shows in the quality's colour, the mark is the quality's.
    auto table = chest->RefData();
    auto frame = table->GetEngineElement<widgets::Widget>(Point::kSoulFrame);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->gameObject().activeSelf());
    EXPECT_EQ(frame->color(), ColorDict::GetColor(Point::kQualityColours, 3, 1));
    // Guards against a colour that ignores the trait: quality 3 must not look like quality 1.
    EXPECT_NE(frame->color(), ColorDict::GetColor(Point::kQualityColours, 1, 1));
    auto cell = table->GetEngineElementSceneObject(Point::kSoulAward);
    ASSERT_TRUE(cell && cell->activeSelf());
    auto icon = cell->GetComponent<QXRefData>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(*icon, Point::kSoulQuality), "1003");
    // The tutorial finds the chest by its layout slot's function id.
    auto slot = std::make_shared<msg::QXMapItem>(*chest->mapData);
    slot->set_FunctionId(68010042);
    chest->mapData = slot;
    chest->SetAwards({std::make_shared<msg::QX8_ResourceResponse>(1)});
    auto trigger = chest->gameObject().GetComponentInChildren<QXUIEventTrigger>(true);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->Guid(), 68010042);
    // Puts the three awards back, as the check above replaced them with a single one.
    chest->SetAwards({soul, std::make_shared<msg::QX8_ResourceResponse>(1),
                      std::make_shared<msg::QX8_ResourceResponse>(1)});
    // Guards still standing: the tap takes nothing and says why.
    Drain();
    // The refusal is seen as one more queued dialog, so the count is taken after the drain and
    // just before the tap.
    const size_t queued = DialogMgr::Instance().Items().size();
    chest->OnFunction(0);
    EXPECT_TRUE(SentOf<msg::QX8_DungeonRequest>().empty());
    EXPECT_EQ(DialogMgr::Instance().Items().size(), queued + 1);
    // All beaten: the tap takes the award.
    view->updateDungeons(Map({1, {{101, 2}, {102, 2}}, true}));
    chest->OnFunction(0);
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // Request kind 6 takes the chest of the named map. No answer has been delivered at this point,
    // so HasAward is cleared by the tap itself.
    EXPECT_EQ(sent[0]->get_ReqType(), 6);
    EXPECT_EQ(sent[0]->get_Dungeon_map_id(), 1);
    EXPECT_FALSE(chest->HasAward);
    // The region's last chest: the screen waits for the award dialog.
    EXPECT_TRUE(view->IsGetLastAward());
}

TEST_F(DungeonPointsTest, AfterTheLastAwardTheConquestMapComesRightAfterTheAwardDialog) {
    Show(MapsAnswer(kSingleLayout, {Map({1, {{101, 2}}, true})}));
    view->SetIsGetLastAward(true);
    auto& dialogs = DialogMgr::Instance();
    auto other = std::make_shared<QXDialogItem>();
    // A dialog that is not the award must leave the screen waiting, even after it has had frames
    // to appear.
    other->componentId = 50002002;
    dialogs.Append(other);
    Frames(2);
    EXPECT_TRUE(view->IsGetLastAward());
    auto award = std::make_shared<QXDialogItem>();
    award->componentId = DialogMgr::DialogComponentId_Award;
    dialogs.Append(award);
    // The flag falls within Append itself, before any frame is stepped, so a second award dialog
    // cannot trigger the conquest map again.
    EXPECT_FALSE(view->IsGetLastAward());
    Frames(2);
    int after = 0;
    // The conquest step is recognised as an entry with no component and a priority one below the
    // award's, which places it right behind the award dialog.
    for (const auto& item : dialogs.Items())
        if (item && item->componentId == 0 && item->priority == DialogMgr::Priority_Award - 1)
            ++after;
    EXPECT_EQ(after, 1);
    // A second award dialog adds nothing: the screen stopped waiting.
    dialogs.Append(std::make_shared<QXDialogItem>(*award));
    Frames(2);
    int again = 0;
    for (const auto& item : dialogs.Items())
        if (item && item->componentId == 0 && item->priority == DialogMgr::Priority_Award - 1)
            ++again;
    EXPECT_EQ(again, 1);
}

TEST_F(DungeonPointsTest, TheDevWorldsRegionFillsEverySlotOfItsLayout) {
    // The dev world's answers as the server sends them, decoded.
    devserver::CityWorld world;
    // Serializes a request, passes it to the dev world as a client's message and decodes the
    // single record that comes back. The assertions inside the callback leave only the callback,
    // so a failure there still returns an answer, though an empty one.
    auto ask = [&](int8_t kind, int32_t map, int32_t general) {
        msg::QX8_DungeonRequest r;
        r.set_ReqType(kind);
        r.set_Dungeon_id(devserver::CityWorld::kSingleRegion);
        r.set_Dungeon_map_id(map);
        r.set_Dungeon_general_id(general);
        ParsedRequest parsed;
        parsed.type = devserver::CityWorld::kDungeonRequest;
        parsed.body = thrift::Serialize(r);
        auto answer = std::make_shared<msg::QX8_DungeonAllResponse>();
        EXPECT_TRUE(world.OnRequest("Captain", parsed, [&](const auto& records) {
            ASSERT_EQ(records.size(), 1u);
            ASSERT_EQ(records[0].first, devserver::CityWorld::kDungeonResponse);
            thrift::Deserialize(*answer, records[0].second.data(), records[0].second.size());
        }));
        return answer;
    };
    ASSERT_EQ(view->DungeonId(), devserver::CityWorld::kSingleRegion);
    Show(ask(1, 0, 0));
    // Two guards, a chest and the event on the first map; two guards and a chest on the second.
    EXPECT_EQ(Slots(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(view->DungeonsToArrive(), 0);
    EXPECT_EQ(view->CurrentDungeon(), view->getDungeonGeneral(0));
    // The open guard beaten: the map's record moves the next thing to do on.
    auto won = ask(2, 1, 1101);
    ASSERT_TRUE(won->get_DungeonMapList());
    // The beaten guard's animation plays first; the progress follows its end, with the record's
    // next guard open.
    auto next = [&](int32_t slot) {
        return ::qx::testing::StepUntil(
            [&] { return view->CurrentDungeon() == view->getDungeonGeneral(slot); }, 1200,
            scenetest::kFrame);
    };
    view->updateDungeons(won->get_DungeonMapList()->front());
    EXPECT_TRUE(next(1));
    view->updateDungeons(ask(2, 1, 1102)->get_DungeonMapList()->front());
    // Both guards down: the chest is the next thing, and can be taken.
    EXPECT_TRUE(next(2));
    auto chest = view->getDungeonGeneral(2);
    ASSERT_TRUE(chest);
    EXPECT_TRUE(view->IsCanGetAward(chest));
    // Taken: its map comes back without the award and the chest is empty.
    view->updateDungeons(ask(6, 1, 0)->get_DungeonMap());
    EXPECT_FALSE(chest->HasAward);
}

// The shipped single-city screen (97418) and the multi-city one (68010) hand each other the
// regions of the other kind, so whichever an opener names, the region shows on its own variant.
TEST_F(DungeonPointsTest, EachVariantHandsARegionOfTheOtherKindToTheOthersScreen) {
    // Waits for the screen to join the stack and returns an empty reference if it does not, so the
    // caller's assertion reports it.
    auto shown = [&](int32_t screen) {
        ::qx::testing::StepUntil([&] { return Stack().Contain(screen); }, 30, scenetest::kFrame);
        Frames(3);
        return Stack().Contain(screen) ? Stack().Get<View>(screen) : engine::Ref<View>{};
    };
    // Keeps only the kinds of the dungeon requests, type 158. Each call sees what was sent since
    // the previous one, which is why the second check expects 1 alone and not 0 and 1.
    auto kinds = [&] {
        std::vector<int32_t> out;
        for (const auto& [type, kind] : Sent())
            if (type == 158) out.push_back(kind);
        return out;
    };
    // The multi-city region on the single-city screen: 68010 replaces it and asks for the cities.
    Drain();
    view->SetDungeonId(kRegion);
    auto multi = shown(View::SceneId);
    ASSERT_TRUE(multi);
    EXPECT_FALSE(multi->isSingleDungeon());
    EXPECT_EQ(multi->DungeonId(), kRegion);
    EXPECT_FALSE(Stack().Contain(View::SingleSceneId)) << "one city screen at a time";
    EXPECT_EQ(kinds(), (std::vector<int32_t>{0}));
    // And back: the single-city region asks for its maps, and the parser brings their answer.
    multi->SetDungeonId(kSingleRegion);
    auto single = shown(View::SingleSceneId);
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->isSingleDungeon());
    EXPECT_EQ(single->DungeonId(), kSingleRegion);
    EXPECT_FALSE(Stack().Contain(View::SceneId));
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));
    // Goes through the message route instead of Show, so the parser and the delivery to the newly
    // opened screen are tested as well. One guard and a chest make two points.
    Route(319, *MapsAnswer(kSingleLayout, {Map({1, {{101, 1}}, true})}));
    Frames(4);
    EXPECT_EQ(single->Dungeons().size(), 2u);
    // Another region's maps (the level map asks the same kind) leave the points alone.
    auto other = Map({1, {{101, 1}, {102, 1}, {103, 1}}});
    other->set_Dungeon_id(kSingleRegion + 1);
    // The layout and the number of guards both differ from what is shown, so accepting this answer
    // would change the count from 2.
    Route(319, *MapsAnswer(kShortLayout, {other}));
    Frames(4);
    EXPECT_EQ(single->Dungeons().size(), 2u);
}

}  // namespace
}  // namespace qx::features::city::test
