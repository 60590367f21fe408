/*
 * Tests the city screen of a region, the building items on its map, their count-downs and menus,
 * and the events and panels reached from them. Most tests open the screen through the fixture,
 * hand it a server answer directly, step frames until the loads have landed, and then compare what
 * is shown with the requests sent. Buildings are found by a position id made of city index and
 * building id, such as 10002 for building 2 of city 1. Reading the sent messages also takes them,
 * so each check sees just what was sent since the last one. Managers, services and the screen size
 * are shared by the process, which is why many tests put them back at the end.
 */
#include <algorithm>
#include <set>
#include <tuple>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/city/activities/BarbarianInvade.h"
#include "features/city/map/DungeonCitySpPosition.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "features/city/tests/CityFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_BuildFunctionRequest.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_ClanFightBarbariansRequest.h"
#include "protocol/QX8_DungeonBuildBuffResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "state/generals/GeneralMgr.h"
#include "state/generals/GeneralSeams.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StageCover.h"
#include "ui/toolkit/widgets/UIHint.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/UIRoot.h"

namespace qx::features::city::test {
namespace {

using Item = DungeonCityBuildingItem;
using Pair = std::pair<int16_t, int32_t>;

// A pair is a message type and its request kind. The order and number of sendings play no part, so
// this proves that a request went out, not that it went out once.
bool Has(const std::vector<Pair>& sent, Pair p) {
    return std::find(sent.begin(), sent.end(), p) != sent.end();
}

// Two cities of region 3: the player's (index 1) and the ally's (index 2).
std::shared_ptr<msg::QX8_DungeonAllResponse> TwoCities(int8_t kind = 0) {
    // The numbers after the owner are building id, type and level, optionally followed by time
    // left, full length and guard. These three buildings therefore land at positions 10001, 10002
    // and 20001.
    return Answer(kind, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2})})},
                         {2, City(kAlly, {Build({kAlly, 1, 0, 5})})}});
}

class DungeonCityViewTest : public CityFixture {};

TEST(BuildPosIdTest, CityIndexTimesTenThousandPlusTheLastFourDigitsWrappingAtSixteenBits) {
    struct Case {
        int32_t build, city, pos;
    };
    // 20005 in city 2 keeps its last four digits, 5, and gives 20005 again, so an id that is
    // already a position maps to itself. 2768 in city 3 makes 32768, one more than sixteen signed
    // bits hold, and becomes -32768; 12768 loses its leading 1 first and ends the same.
    for (const auto& c : std::vector<Case>{{1, 1, 10001},
                                           {5, 2, 20005},
                                           {20005, 2, 20005},
                                           {9999, 1, 19999},
                                           {2767, 3, 32767},
                                           {2768, 3, -32768},
                                           {12768, 3, -32768}})
        EXPECT_EQ(DungeonCityView::BuildPosIdOf(c.build, c.city), c.pos)
            << c.build << "@" << c.city;
}

TEST_F(DungeonCityViewTest, OpeningARegionAsksForItAndTheAnswerBuildsMapBuildingsAndPaths) {
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(Has(Sent(), Pair{158, View::kOpenCity}));
    // The answer is handed straight to the screen, as no server replies in the test. The region
    // counts as loaded at once, while the map pieces need some frames to arrive.
    view->SetQXThriftData(TwoCities());
    EXPECT_EQ(view->LoadedDungeonId(), kRegion);
    Frames(4);
    EXPECT_EQ(view->OutstandingPieces(), 0);
    EXPECT_EQ(view->MapsCompleted(), 1);
    for (int32_t pos : {10001, 10002, 20001}) {
        auto b = view->BuildingAt(pos);
        ASSERT_TRUE(b) << pos;
        EXPECT_TRUE(b->gameObject().activeSelf());
    }
    EXPECT_FALSE(view->BuildingAt(30001));
    // The outer table is keyed by owner, so three buildings of two players count as two entries.
    EXPECT_EQ(view->Buildings().size(), 2u);
    // The trade paths of both cities: AB and BA through.
    auto& ctrl = DungeonCityCtrl::Instance();
    EXPECT_TRUE(ctrl.IsSatisfyTradeCondition());
    EXPECT_EQ(ctrl.GetUserIdByCityIndex(2), kAlly);
    // Taken once into a local, because a second read would no longer find these messages.
    const auto sent = Sent();
    EXPECT_TRUE(Has(sent, Pair{177, -1}));
    // The map complete: the barbarian and bandit states are asked for.
    EXPECT_TRUE(Has(sent, Pair{222, -1}));
    EXPECT_TRUE(Has(sent, Pair{228, -1}));
    // The region's name is the player's own city's.
    EXPECT_EQ(view->DungeonName(), "Three Rivers");
}

TEST_F(DungeonCityViewTest, TheMapsWindowCoversTheWholeStageOnAWideScreen) {
    // Region 11 is shown on the other screen, whose template has to be in the loader before it can
    // be opened.
    loader->Add(View::SingleSceneId, uitest::ContentTemplate(View::SingleSceneId));
    struct Case {
        int width, height;
    };
    // The sizes cover 16:9 twice, the wider 20:9 and the narrower 16:10, so a window fitted to
    // just one side of the stage would leave a gap in one of them.
    for (const auto& c : std::vector<Case>{{1280, 720}, {1600, 720}, {1600, 900}, {1280, 800}}) {
        engine::Screen::SetResolution(c.width, c.height);
        // The literal 11 is spelled as int32_t so that both pairs have the same type; otherwise
        // the braced list could not be deduced.
        for (auto [region, screen] :
             {std::pair{kRegion, View::SceneId}, std::pair{int32_t{11}, View::SingleSceneId}}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " screen " +
                         std::to_string(screen));
            auto view = Open(region, screen);
            ASSERT_TRUE(view);
            auto map = view->RefData()->GetEngineElement<widgets::Panel>(View::kCamera);
            ASSERT_TRUE(map);
            EXPECT_TRUE(uitest::CoversStage(*map));
            // The screen must be gone before the next size is set, so that each round lays out a
            // newly opened one.
            Stack().ClearAll();
            Frames(3);
        }
    }
    // The resolution is global and would otherwise carry over into later tests.
    engine::Screen::SetResolution(1280, 720);
}

TEST_F(DungeonCityViewTest, AnAnswerWhoseFirstCityIsOfAnotherRegionChangesNothing) {
    auto view = Open();
    ASSERT_TRUE(view);
    // City 1 carries region 6 and city 2 the region that was opened. The first one decides for the
    // whole answer, so the player's valid city is not taken either.
    view->SetQXThriftData(Answer(0, {{1, City(kAlly, {Build({kAlly, 1, 0, 5})}, 6)},
                                     {2, City(kPlayer, {Build({kPlayer, 1, 0, 3})})}}));
    Frames(4);
    EXPECT_EQ(view->LoadedDungeonId(), 0);
    EXPECT_TRUE(view->Buildings().empty());
    EXPECT_TRUE(view->DungeonName().empty());
}

TEST_F(DungeonCityViewTest, FailedPiecesCountAsArrivedAndAStaleBuildIsDropped) {
    // This one piece fails to load. Were it not counted as arrived, the outstanding count would
    // stay above zero and the map would never complete.
    loader->failing.insert(6801100);
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetQXThriftData(TwoCities());
    Frames(4);
    EXPECT_EQ(view->OutstandingPieces(), 0);
    EXPECT_EQ(view->MapsCompleted(), 1);

    // A second build starts before the first one's pieces arrive: only the second completes.
    loader->hold = true;
    view->loadDungeonMap(kLayout);
    view->loadDungeonMap(kLayout);
    loader->Release();
    Frames(4);
    EXPECT_EQ(view->MapsCompleted(), 2);
    EXPECT_EQ(view->OutstandingPieces(), 0);
}

TEST_F(DungeonCityViewTest, AnUnknownLayoutCompletesAtOnce) {
    auto view = Open();
    ASSERT_TRUE(view);
    // No frame is stepped after this call: with no pieces to wait for, completion has to be
    // reported inside it.
    view->loadDungeonMap(424242);
    EXPECT_EQ(view->MapsCompleted(), 1);
    EXPECT_EQ(view->OutstandingPieces(), 0);
    EXPECT_FALSE(view->MapData());
}

TEST_F(DungeonCityViewTest, LaterAnswersReuseBuildingsAndAnOwnerWhoLeftIsHidden) {
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetQXThriftData(TwoCities());
    Frames(4);
    // Kept from before the second answer, so that the check below looks at the same object and not
    // at a new lookup.
    auto allyHall = view->BuildingAt(20001);
    ASSERT_TRUE(allyHall);
    // The ally's city is missing from this answer. His hall is switched off rather than destroyed,
    // his entry leaves the table and his trade paths go with it.
    view->SetQXThriftData(Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 4})})}}));
    EXPECT_FALSE(allyHall->gameObject().activeSelf());
    EXPECT_EQ(view->Buildings().size(), 1u);
    EXPECT_EQ(view->BuildingAt(10001)->QXThriftData()->get_Level(), 4);
    EXPECT_EQ(DungeonCityCtrl::Instance().GetPathByUserId(kAlly), nullptr);
}

TEST_F(DungeonCityViewTest, BuildingsAreKeptByTheirOwnersUserIdWhateverTheRecordsId) {
    // The record's own id need not be the owner's: the server may fill it with anything.
    auto stray = [](BuildShape s) {
        // The user id stays right and just the record's own id is replaced, so code that keyed
        // buildings by the latter would put both players under 555.
        auto b = Build(s);
        b->set_Id(555);
        return b;
    };
    auto answer = [&](int32_t hallLevel) {
        return Answer(
            0, {{1, City(kPlayer, {stray({kPlayer, 1, 0, hallLevel}), stray({kPlayer, 2, 1, 2})})},
                {2, City(kAlly, {stray({kAlly, 1, 0, 5})})}});
    };
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetQXThriftData(answer(3));
    Frames(4);
    auto hall = view->BuildingAt(10001);
    auto allyHall = view->BuildingAt(20001);
    ASSERT_TRUE(hall);
    ASSERT_TRUE(allyHall);
    EXPECT_TRUE(hall->IsSelf);
    EXPECT_FALSE(allyHall->IsSelf);
    ASSERT_EQ(view->Buildings().size(), 2u);
    EXPECT_EQ(view->Buildings().at(kPlayer).size(), 2u);
    EXPECT_TRUE(view->GetBuildingOf(kAlly, 0));
    // A later answer updates the same objects instead of hiding them as a departed owner's.
    view->SetQXThriftData(answer(4));
    EXPECT_TRUE(hall->gameObject().activeSelf());
    EXPECT_TRUE(allyHall->gameObject().activeSelf());
    EXPECT_EQ(hall->QXThriftData()->get_Level(), 4);
    EXPECT_EQ(view->Buildings().at(kPlayer).size(), 2u);
    // So does a single building's answer.
    auto one = std::make_shared<msg::QX8_DungeonAllResponse>();
    // An answer of this kind carries one building in a field of its own instead of a table of
    // cities, so it takes another way into the same map.
    one->set_RespType(View::kUpdateAnswer);
    one->set_DungeonBuildResponse(stray({kPlayer, 2, 1, 7}));
    view->SetQXThriftData(one);
    EXPECT_EQ(view->BuildingAt(10002)->QXThriftData()->get_Level(), 7);
}

TEST_F(DungeonCityViewTest, AFightAnswerWhileCoveredWaitsUntilTheScreenIsOnTop) {
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetQXThriftData(TwoCities());
    Frames(4);
    // Stands for another screen lying on top, without having to open one.
    view->IsTopViewer = false;
    auto fight = Answer(View::kFightAnswer, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 9})})},
                                             {2, City(kAlly, {Build({kAlly, 1, 0, 5})})}});
    view->SetQXThriftData(fight);
    // The old level stays visible here, which shows that the answer is held back. Coming to the
    // front then applies it without a new request.
    EXPECT_EQ(view->BuildingAt(10001)->QXThriftData()->get_Level(), 3);
    view->_OnForceground(true);
    EXPECT_EQ(view->BuildingAt(10001)->QXThriftData()->get_Level(), 9);
}

TEST_F(DungeonCityViewTest, DestroyingTheScreenLeavesOthersHandlersOfItsEvents) {
    auto& events = GameEventManager::Instance();
    auto token = std::make_shared<int>(0);
    int pressed = 0;
    GameEventHandler other(std::weak_ptr<const void>(token), [&pressed](const InputPtr&) {
        ++pressed;
        return OutPtr{};
    });
    events.Register(GameEventConst::WIDGET_MODEL_PRESS, other);
    auto view = Open();
    ASSERT_TRUE(view);
    // One handler is the test's and one the screen's. After the screen is destroyed the count must
    // fall to 1, and the dispatch below proves that the one left is the test's.
    EXPECT_EQ(events.Count(GameEventConst::WIDGET_MODEL_PRESS), 2u);
    Stack().ClearAll();
    Frames(3);
    EXPECT_EQ(events.Count(GameEventConst::WIDGET_MODEL_PRESS), 1u);
    events.Dispatch(GameEventConst::WIDGET_MODEL_PRESS,
                    std::make_shared<InputEventParam>(std::vector<std::any>{true}));
    EXPECT_EQ(pressed, 1);
    // The handler refers to the local counter, so it may not stay in the shared manager after the
    // test.
    events.UnRegister(GameEventConst::WIDGET_MODEL_PRESS, other);
}

// ---- the building item on the map

class BuildingItemTest : public CityFixture {
  protected:
    engine::Ref<View> view;
    void SetUp() override {
        CityFixture::SetUp();
        view = Open();
        ASSERT_TRUE(view);
        view->SetQXThriftData(TwoCities());
        Frames(4);
        // Opening the screen and building the map send requests of their own. Dropping them here
        // lets the tests compare exact counts of what their own steps cause.
        Drain();
    }
    // Feeds a record to one item without going through the screen's answers. A position with no
    // building returns an empty reference, which the caller has to check.
    engine::Ref<Item> Set(int32_t pos, BuildPtr record) {
        auto item = view->BuildingAt(pos);
        if (item) item->SetQXThriftData(record);
        return item;
    }
};

TEST_F(BuildingItemTest, MenuEntriesFollowOwnerLevelGuardAndCountDown) {
    struct Case {
        const char* what;
        int32_t pos;
        BuildShape shape;
        std::vector<int32_t> entries;
    };
    // Ownership is decided first, then the level, where 0 means unbuilt. On an unbuilt site a
    // guard (55) replaces the build entry by the fight. On a built one, time left (600 of 900)
    // adds the clear entry to the usual two.
    const std::vector<Case> cases = {
        {"own built", 10002, {kPlayer, 2, 1, 2}, {Item::kInformation, Item::kUpgrade}},
        {"own counting",
         10002,
         {kPlayer, 2, 1, 2, 600, 900},
         {Item::kInformation, Item::kUpgrade, Item::kClear}},
        {"other's built", 20001, {kAlly, 1, 0, 5}, {Item::kProfile, Item::kMail}},
        {"unbuilt guarded", 10002, {kPlayer, 2, 1, 0, -1, 0, 55}, {Item::kFightGuard}},
        {"unbuilt free", 10002, {kPlayer, 2, 1, 0}, {Item::kBuild}},
    };
    for (const auto& c : cases) {
        auto item = Set(c.pos, Build(c.shape));
        ASSERT_TRUE(item) << c.what;
        EXPECT_EQ(item->MenuEntries(), c.entries) << c.what;
    }
}

TEST_F(BuildingItemTest, TapsClearCollectOrRemoveADisaster) {
    // Own site counting down: the tap clears the count-down.
    auto own = Set(10002, Build({kPlayer, 2, 1, 2, 600, 900}));
    own->OnFunction();
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 8);
    EXPECT_EQ(sent[0]->get_Build_id(), 2);
    EXPECT_EQ(sent[0]->get_Dungeon_id(), kRegion);

    // Output ready on the own site: collected, the counts restart.
    auto ready = Build({kPlayer, 2, 1, 2, 0, 900});
    // The output count runs upwards: 3599 of 3600 is one second short, so a single tick makes the
    // site ready to collect.
    ready->set_Output_period(3600);
    ready->set_Output_cd_time(3599);
    own = Set(10002, ready);
    own->OutputTick();
    EXPECT_EQ(own->state, Item::kCollect);
    own->OnFunction();
    sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 9);
    // Collecting resets the count locally at once, without waiting for the server's reply, so a
    // second tap cannot collect the same output again.
    EXPECT_EQ(own->outputCDTime, 0);
    EXPECT_EQ(own->state, Item::kIdle);

    // Another player's site with a disaster: removed in the owner's name, the list emptied.
    auto ally = Build({kAlly, 1, 0, 5});
    // A non-empty buff list on the record is what marks a disaster, and it takes precedence over
    // the plain tap on another player's building.
    auto buff = std::make_shared<msg::QX8_DungeonBuildBuffResponse>();
    buff->set_Resource(std::make_shared<msg::QX8_ResourceResponse>(1));
    ally->set_BuffList(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonBuildBuffResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_DungeonBuildBuffResponse>>{buff}));
    auto other = Set(20001, ally);
    other->OnFunction();
    sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 25);
    EXPECT_EQ(sent[0]->get_User_id(), kAlly);
    // The item empties the list of the very record it was given, so the change is visible through
    // the test's own pointer.
    EXPECT_TRUE(ally->get_BuffList()->empty());
    // Without a disaster another player's farm does nothing.
    auto farm = Build({kAlly, 2, 1, 1});
    farm->set_Id(kAlly);
    view->BuildingAt(20001)->SetQXThriftData(Build({kAlly, 1, 1, 1}));
    view->BuildingAt(20001)->OnFunction();
    EXPECT_TRUE(SentOf<msg::QX8_DungeonRequest>().empty());
}

// A site the barbarians broke or besiege still takes its tap: the owner's menu opens over it
// (the siege and broken displays are buttons of their own).
TEST_F(BuildingItemTest, ABrokenOrBesiegedSiteStillOpensItsMenu) {
    auto broken = Build({kPlayer, 2, 1, 2});
    // Record state 10 is the destroyed one and puts the item into the blocked state, which must
    // not swallow the tap.
    broken->set_State(10);
    auto item = Set(10002, broken);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->state, Item::kBlocked);
    item->OnFunction();
    EXPECT_TRUE(item->MenuShown());
    EXPECT_EQ(item->MenuEntries(), (std::vector<int32_t>{Item::kInformation, Item::kUpgrade}));
    item->HideMenu();
    item = Set(10002, Build({kPlayer, 2, 1, 2}));
    // The fresh record clears the broken state, so the blocked state is set by hand here to cover
    // the siege as well.
    item->SetBuildingState(Item::kBlocked);
    item->OnFunction();
    EXPECT_TRUE(item->MenuShown());
    EXPECT_TRUE(SentOf<msg::QX8_DungeonRequest>().empty());
}

std::shared_ptr<msg::QX8_BuildFunctionResponse> TreeAnswer(int8_t kind, int32_t build, int32_t type,
                                                           int32_t stock) {
    // The kind tells the answers apart: 2 reports the fruit left on the tree, 1 answers a pick.
    // The stock decides whether the flag shows.
    auto r = std::make_shared<msg::QX8_BuildFunctionResponse>(kind);
    r->set_Dungeon_id(kRegion);
    r->set_Build_id(build);
    r->set_Build_type(type);
    r->set_Not_peach_exp(stock);
    return r;
}

TEST_F(BuildingItemTest, ThePeachTreeShowsItsFlagFromTheAnswersAndATapPicksTheFruit) {
    using Ask = std::tuple<int8_t, int32_t, int32_t, int32_t>;
    // Every call also empties the list of requests, so an empty result means that nothing was
    // asked since the previous call.
    auto asked = [] {
        std::vector<Ask> out;
        for (const auto& r : SentOf<msg::QX8_BuildFunctionRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Dungeon_id(), r->get_Build_id(),
                             r->get_Build_type());
        return out;
    };
    // Another's tree asks nothing and a tap on it does nothing.
    auto others = Set(20001, Build({kAlly, 1, Item::kTree, 1}));
    others->OnFunction();
    EXPECT_TRUE(asked().empty());
    // The own tree asks for its flag after each record.
    auto tree = Set(10002, Build({kPlayer, 2, Item::kTree, 1}));
    ASSERT_TRUE(tree);
    EXPECT_EQ(asked(), (std::vector<Ask>{{Item::kAskFlag, kRegion, 2, Item::kTree}}));
    EXPECT_FALSE(tree->FlagShown());

    struct Case {
        const char* what;
        int8_t kind;
        int32_t build, type, stock;
        bool flag;
    };
    // The order matters, as the flag carries over from row to row. Once it is up, three answers
    // with stock 0 each miss in one respect (kind, building or type) and must leave it alone. The
    // fifth matches in all of them and takes it down.
    for (const auto& c : std::vector<Case>{
             {"fruit to pick", 2, 2, Item::kTree, 40, true},
             {"an answer of another kind", 0, 2, Item::kTree, 0, true},
             {"a building not on the map", 2, 3, Item::kTree, 0, true},
             {"another type at that place", 2, 2, 1, 0, true},
             {"nothing left", 2, 2, Item::kTree, 0, false},
             {"fruit again", 2, 2, Item::kTree, 15, true},
         }) {
        Route(349, *TreeAnswer(c.kind, c.build, c.type, c.stock));
        EXPECT_EQ(tree->FlagShown(), c.flag) << c.what;
    }
    // The flag is the item cell with the fruit's sprite, not a count.
    auto cell = tree->RefData()->GetEngineElement<QXRefData>(Item::kOutput);
    ASSERT_TRUE(cell);
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(*cell, Item::kCellIcon),
              std::to_string(Item::kGrowthIcon));

    // With the flag up the tap sends the pick. The same tap further down, with the flag gone,
    // sends nothing.
    tree->OnFunction();
    EXPECT_EQ(asked(), (std::vector<Ask>{{Item::kPickFruit, kRegion, 2, Item::kTree}}));
    // The pick's answer: the amount picked and the level reached; the flag goes.
    auto picked = TreeAnswer(1, 2, Item::kTree, 15);
    picked->set_Level(2);
    picked->set_Images(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1302}));
    Route(349, *picked);
    EXPECT_FALSE(tree->FlagShown());
    // No growth widget in this run's loader: the level, picture and name change once its load
    // has failed.
    Frames(3);
    // The growth widget is decoration: when its load fails, the result of the pick still has to
    // reach the record and the name.
    EXPECT_FALSE(tree->GrowthWidget());
    EXPECT_EQ(tree->QXThriftData()->get_Level(), 2);
    EXPECT_EQ(tree->QXThriftData()->get_Image(), 1302);
    EXPECT_EQ(QXRefDataExtension::GetText(*tree->RefData(), Item::kName), "Peach Tree Lv.2");
    // Without a flag the tap opens the building view and picks nothing.
    tree->OnFunction();
    EXPECT_TRUE(asked().empty());

    // With the widget: it grows under the anchor, fills once per level gained, hands each
    // level's picture on, names the new level when it ends and goes a second later.
    for (int32_t id :
         {DungeonCityBuildUpgradItem::TemplateId, DungeonCityBuildUpgradItem::kGainTemplate})
        loader->Add(id, uitest::ContentTemplate(id));
    // The tree goes from level 2 to level 4, so there are two fillings and two pictures, 1303 for
    // level 3 and 1304 for level 4.
    auto grown = TreeAnswer(1, 2, Item::kTree, 9);
    grown->set_Level(4);
    grown->set_Peach_exp(30);
    grown->set_Max_peach_exp(120);
    grown->set_Images(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1303, 1304}));
    Route(349, *grown);
    Frames(3);
    auto growth = tree->GrowthWidget();
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->transform().parent().Get(),
              tree->RefData()->GetEngineElementTransform(Item::kAnchor).Get());
    EXPECT_EQ(QXRefDataExtension::GetText(*tree->RefData(), Item::kName), "Peach Tree Lv.2")
        << "named when the growth ends";
    ::qx::testing::StepSeconds(0.3, scenetest::kFrame);
    // The 0.3 seconds are enough for the first filling but not for the second, so the intermediate
    // picture can be seen. Another 0.8 seconds finish the growth.
    EXPECT_EQ(tree->QXThriftData()->get_Image(), 1303) << "the first level's picture";
    ::qx::testing::StepSeconds(0.8, scenetest::kFrame);
    EXPECT_EQ(tree->QXThriftData()->get_Image(), 1304);
    EXPECT_EQ(tree->QXThriftData()->get_Level(), 4);
    EXPECT_EQ(QXRefDataExtension::GetText(*tree->RefData(), Item::kName), "Peach Tree Lv.4");
    // The tree lets go of the widget as soon as the growth has ended, while its object stays a
    // little longer.
    EXPECT_FALSE(tree->GrowthWidget());
    // A reference turns false once its object is destroyed, so it can be used to watch the widget
    // go after the tree has dropped it.
    engine::Ref<engine::GameObject> left(&growth->gameObject());
    ::qx::testing::StepSeconds(1.2, scenetest::kFrame);
    EXPECT_FALSE(left) << "gone a second after the growth";
}

// Two pick answers before the growth widget has arrived: the tree ends at the later one's level,
// whether the widget comes or its load fails (then with the later picture too).
TEST_F(BuildingItemTest, ASecondGrowthAnswerWhileTheWidgetLoadsKeepsTheLaterLevel) {
    // The round without the widget has to come first, since templates added to the loader stay
    // there for the rest of the test.
    for (const bool withWidget : {false, true}) {
        if (withWidget)
            for (int32_t id : {DungeonCityBuildUpgradItem::TemplateId,
                               DungeonCityBuildUpgradItem::kGainTemplate})
                loader->Add(id, uitest::ContentTemplate(id));
        const char* what = withWidget ? "with the widget" : "without it";
        // A new record at level 1 puts the tree back to its start, so the second round does not
        // begin at the level reached in the first.
        auto tree = Set(10002, Build({kPlayer, 2, Item::kTree, 1}));
        ASSERT_TRUE(tree) << what;
        auto first = TreeAnswer(1, 2, Item::kTree, 5);
        first->set_Level(2);
        first->set_Images(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1302}));
        auto second = TreeAnswer(1, 2, Item::kTree, 5);
        second->set_Level(3);
        second->set_Images(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1303}));
        Route(349, *first);
        // No frame runs between the two answers, so the second arrives while the load begun by the
        // first is still pending.
        Route(349, *second);
        ::qx::testing::StepSeconds(3, scenetest::kFrame);
        EXPECT_EQ(tree->QXThriftData()->get_Level(), 3) << what;
        // The item keeps a level of its own beside the record's, and both have to end at the later
        // answer's value.
        EXPECT_EQ(tree->level, 3) << what;
        if (!withWidget) {
            EXPECT_EQ(tree->QXThriftData()->get_Image(), 1303) << what;
        }
        EXPECT_EQ(QXRefDataExtension::GetText(*tree->RefData(), Item::kName), "Peach Tree Lv.3")
            << what;
        EXPECT_FALSE(tree->GrowthWidget()) << what << ": gone once the growth ended";
    }
}

// What a site shows of its record: the cues of an unbuilt main hall, the privilege marks, the
// marks of record states 0, 3 and 4 with the required level, the guard's badge and the level-0
// site's look by type, the destroyed and hidden-name states, and the hint anchor.
TEST_F(BuildingItemTest, ASiteDrawsItsCuesMarksAndLevelZeroLookFromTheRecord) {
    // These are the looks that the level-0 sites and the hall's picture load. Without their
    // templates the checks for a picture would find nothing.
    for (int32_t id : {9110200, 9110300, 9110301}) loader->Add(id, uitest::ContentTemplate(id));
    struct Case {
        const char* what;
        int32_t pos;
        BuildShape shape;
        int8_t state;
        int8_t privilege;
        std::vector<int32_t> shown, hidden;
        std::string site;      // the level-0 site's sprite, when one shows
        float nameChildScale;  // -1: not looked at
    };
    // Each row lists just the parts that matter for it: what has to be visible and what has to be
    // hidden. An empty sprite name or a scale of -1 skips that check.
    const std::vector<Case> cases = {
        {"own unbuilt hall",
         10001,
         {kPlayer, 1, 0, 0},
         0,
         0,
         {Item::kUnbuiltMainCue, Item::kMainZeroCue, Item::kSite},
         {Item::kMarkState0, Item::kRequiredLevel, Item::kPicture, Item::kLevelZeroCue},
         "9110300",
         0},
        {"own hall with a privilege card",
         10001,
         {kPlayer, 1, 0, 3},
         0,
         1,
         {Item::kMainPrivilege, Item::kMarkState0, Item::kPicture},
         {Item::kUnbuiltMainCue, Item::kMainZeroCue, Item::kSite, Item::kLevelZeroCue},
         "",
         1},
        {"guarded farm site",
         10002,
         {kPlayer, 2, 1, 0, -1, 0, 55},
         0,
         0,
         {Item::kLevelZeroCue, Item::kSite, Item::kMarkState0},
         {Item::kPicture, Item::kPortrait, Item::kUnbuiltMainCue},
         "9110301",
         -1},
        {"state 3: the required level",
         10002,
         {kPlayer, 2, 1, 2},
         3,
         0,
         {Item::kRequiredLevel, Item::kMarkState3},
         {Item::kMarkState0, Item::kMarkState4},
         "",
         -1},
        {"state 4",
         10002,
         {kPlayer, 2, 1, 2},
         4,
         0,
         {Item::kMarkState4},
         {Item::kRequiredLevel, Item::kMarkState3, Item::kMarkState0},
         "",
         -1},
        {"own barracks with a privilege card",
         10002,
         {kPlayer, 2, 3, 2},
         0,
         1,
         {Item::kPrivilege, Item::kMarkState0},
         {},
         "",
         -1},
        {"name hidden",
         10002,
         {kPlayer, 2, 1, 2},
         100,
         0,
         {},
         {Item::kName, Item::kRequiredLevel, Item::kMarkState3, Item::kMarkState4,
          Item::kMarkState0},
         "",
         -1},
        {"destroyed",
         10002,
         {kPlayer, 2, 1, 2},
         10,
         0,
         {Item::kDestroyed},
         {Item::kName, Item::kPortrait, Item::kOutput, Item::kBarbarian, Item::kBarbarianAward,
          Item::kMarkState0},
         "",
         -1},
    };
    for (const auto& c : cases) {
        auto item = view->BuildingAt(c.pos);
        ASSERT_TRUE(item) << c.what;
        // Most rows reuse the building at 10002. Without the reset, a mark left from one row could
        // pass or fail the next.
        item->ResetData();
        auto record = Build(c.shape);
        record->set_State(c.state);
        record->set_IsPrivilegeCard(c.privilege);
        // The level is set in every row, so its text staying hidden outside state 3 comes from the
        // state and not from a missing value.
        record->set_RequiredLevel(30);
        record->set_Danger_level(2);
        item->SetQXThriftData(record);
        Frames(2);
        auto& t = *item->RefData();
        for (int32_t id : c.shown)
            EXPECT_TRUE(QXRefDataExtension::GetVisiable(t, id)) << c.what << " shows " << id;
        for (int32_t id : c.hidden)
            EXPECT_FALSE(QXRefDataExtension::GetVisiable(t, id)) << c.what << " hides " << id;
        if (!c.site.empty()) {
            EXPECT_EQ(QXRefDataExtension::GetSpriteName(t, Item::kSite), c.site) << c.what;
            EXPECT_TRUE(item->Picture(Item::kSite)) << c.what << ": the site's picture";
        }
        if (c.nameChildScale >= 0) {
            // The name's first child is switched by scale instead of visibility: 0 over the
            // unbuilt hall, 1 over the built one.
            EXPECT_FLOAT_EQ(t.GetEngineElementTransform(Item::kName)->GetChild(0)->localScale().x,
                            c.nameChildScale)
                << c.what;
        }
        if (c.state == 3) {
            EXPECT_EQ(QXRefDataExtension::GetText(t, Item::kRequiredLevel), "Needs Lv.30");
        }
        // Just the guarded farm row has a guard, so the badge and the half-transparent site are
        // checked there alone.
        if (c.shape.guard != 0) {
            EXPECT_EQ(QXRefDataExtension::GetSpriteName(t, Item::kBadge),
                      std::to_string(Item::kGuardBadge));
            EXPECT_FLOAT_EQ(QXRefDataExtension::GetAlpha(t, Item::kSite), 0.5f)
                << "a producing site under guard is half drawn";
        }
        // A destroyed site is left out of the hint check. For the others the hint carries the
        // building id, which is 1 for the hall and 2 for the rest, not the position id.
        if (c.state != 10) {
            auto anchor = t.GetEngineElementSceneObject(Item::kAnchor);
            auto hint =
                anchor ? anchor->GetComponent<UIHintPosition>() : engine::Ref<UIHintPosition>{};
            ASSERT_TRUE(hint) << c.what;
            EXPECT_EQ(hint->index, c.shape.buildId) << c.what;
            EXPECT_TRUE(hint->faster);
        }
    }
    // The built hall's picture is the tiled-map look its record names, replaced with it.
    auto hall = view->BuildingAt(10001);
    auto record = Build({kPlayer, 1, 0, 3});
    record->set_Image(9110200);
    hall->SetQXThriftData(record);
    Frames(2);
    auto look = hall->Picture(Item::kPicture);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->transform().parent().Get(),
              hall->RefData()->GetEngineElementTransform(Item::kPicture).Get());
    // On the building's layer, so the city's camera draws it rather than an empty frame.
    EXPECT_EQ(look->layer(), hall->gameObject().layer());
    ASSERT_GT(look->transform().childCount(), 0);
    EXPECT_EQ(look->transform().GetChild(0)->gameObject().layer(), hall->gameObject().layer());
    // Giving the same record again loads the look anew. The old object has to be destroyed in
    // exchange, or each refresh would stack another picture on the building.
    hall->SetQXThriftData(record);
    Frames(2);
    EXPECT_FALSE(look) << "the earlier look went";
    EXPECT_TRUE(hall->Picture(Item::kPicture));
}

// The own tree carries an effect holder under its anchor; its effect follows the shakes left
// and is loaded again only when they cross between none and some. Another's tree has none.
TEST_F(BuildingItemTest, TheOwnTreesEffectFollowsItsShakesLeft) {
    for (int32_t id : {Item::kTreeEffectEmpty, Item::kTreeEffectFull})
        loader->Add(id, uitest::ContentTemplate(id));
    auto others = Set(20001, Build({kAlly, 1, Item::kTree, 1}));
    EXPECT_FALSE(others->EffectHolder(false));
    auto tree = Set(10002, Build({kPlayer, 2, Item::kTree, 1}));
    auto holder = tree->EffectHolder(false);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->name(), "effect");
    EXPECT_EQ(holder->transform().parent().Get(),
              tree->RefData()->GetEngineElementTransform(Item::kAnchor).Get());
    EXPECT_TRUE(QXRefDataExtension::GetVisiable(*tree->RefData(), Item::kFinishedAnim));
    // Remembers the effect of the previous row. It starts empty, so the first row counts as a
    // load.
    engine::Ref<engine::Transform> shown;
    struct Case {
        int32_t shakes, effect;
        bool reloaded;
    };
    // From 0 to 3 the tree goes from none to some and changes its effect. From 3 to 5 it keeps the
    // running one, and back at 0 it loads the empty one again.
    for (const auto& c : std::vector<Case>{{0, Item::kTreeEffectEmpty, true},
                                           {3, Item::kTreeEffectFull, true},
                                           {5, Item::kTreeEffectFull, false},
                                           {0, Item::kTreeEffectEmpty, true}}) {
        auto answer = TreeAnswer(2, 2, Item::kTree, 0);
        answer->set_ShakeNum(c.shakes);
        Route(349, *answer);
        Frames(2);
        EXPECT_EQ(tree->treeEffectId, c.effect) << c.shakes;
        // Exactly one child means that the old effect was removed when the new one came.
        ASSERT_EQ(holder->transform().childCount(), 1) << c.shakes;
        auto now = holder->transform().GetChild(0);
        // Comparing instance ids tells a kept effect from a reloaded one, which the effect's id
        // alone could not show.
        EXPECT_EQ(now.InstanceId() != shown.InstanceId(), c.reloaded) << c.shakes;
        shown = now;
    }
}

TEST_F(BuildingItemTest, MenuBuildAndUpgradeSendTheirKinds) {
    auto item = Set(10002, Build({kPlayer, 2, 1, 0}));
    item->OnFunction();
    EXPECT_TRUE(item->MenuShown());
    item->OnHandleMenu(Item::kBuild);
    // Choosing an entry closes the menu in the same step as it sends the request, before any
    // answer.
    EXPECT_FALSE(item->MenuShown());
    item->OnUpgrade(true);
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->get_ReqType(), 7);
    EXPECT_EQ(sent[1]->get_ReqType(), 14);
    // Opening one menu closes the other.
    auto hall = view->BuildingAt(10001);
    // The farm's menu is opened again so that the hall's tap has something to close. At most one
    // of the two may be open.
    item->OnFunction();
    hall->OnFunction();
    EXPECT_TRUE(hall->MenuShown());
    EXPECT_FALSE(item->MenuShown());
}

TEST_F(BuildingItemTest, AFinishedBuildPlaysItsFinishAndARunningOneItsCue) {
    // A part missing from the item counts as not shown, so a wrong id fails the positive checks
    // instead of crashing.
    auto shown = [](const engine::Ref<Item>& item, int32_t id) {
        auto go = item->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    };
    // The farm at level 2 starts its upgrade: the count-down's cue runs.
    auto farm = Set(10002, Build({kPlayer, 2, 1, 2, 60, 120}));
    ASSERT_TRUE(farm);
    EXPECT_TRUE(shown(farm, Item::kCountDownAnim));
    EXPECT_FALSE(shown(farm, Item::kFinishedAnim));
    // The same level again while counting: no finish.
    Set(10002, Build({kPlayer, 2, 1, 2, 59, 120}));
    EXPECT_FALSE(shown(farm, Item::kFinishedAnim));
    // Level 3 with the count-down over: the cue goes, the finish plays once and ends.
    Set(10002, Build({kPlayer, 2, 1, 3, 0, 0}));
    EXPECT_FALSE(shown(farm, Item::kCountDownAnim));
    EXPECT_TRUE(shown(farm, Item::kFinishedAnim));
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_FALSE(shown(farm, Item::kFinishedAnim));
    // A level change without a count-down field (a plain refresh) shows no finish.
    Set(10002, Build({kPlayer, 2, 1, 4}));
    EXPECT_FALSE(shown(farm, Item::kFinishedAnim));
}

// The built tables, with the tutorial's steps from rows of the test's own.
class GuideRows final : public IThriftDataLoad {
  public:
    // Wraps the service that was registered before, so every table except the tutorial's still
    // comes from the built data.
    GuideRows(std::shared_ptr<IThriftDataLoad> built, std::vector<shell::tutorial::GuideRow> rows)
        : built_(std::move(built)),
          rows_(std::make_shared<msg::GuideItemList>(
              std::make_shared<std::vector<shell::tutorial::GuideRow>>(std::move(rows)))) {}
    std::shared_ptr<thrift::Record> OnLoadThrfitData(const std::string& name,
                                                     const thrift::RecordInfo& type) override {
        // The one name is replaced here and the same record is returned on each load.
        return name == "GuideItemList" ? rows_ : built_->OnLoadThrfitData(name, type);
    }
    // Asynchronous loads pass straight through, so the test's rows are seen by synchronous loads
    // alone.
    void OnLoadThrfitDataAsync(const std::string& name, const thrift::RecordInfo& type,
                               Completion done) override {
        built_->OnLoadThrfitDataAsync(name, type, std::move(done));
    }

  private:
    std::shared_ptr<IThriftDataLoad> built_;
    std::shared_ptr<msg::GuideItemList> rows_;
};

// The building tells the tutorial its level (20) and what just happened to it (21: 1 the guard
// gone, 2 a build finished, 3 a build still counting down): each report, once, when it happens.
TEST_F(BuildingItemTest, TheBuildingReportsItsLevelAndWhatHappenedToTheTutorial) {
    using shell::tutorialtest::Step;
    constexpr int8_t kSide = shell::tutorial::SideStep;
    // One side step per report; the city's farm is build 2, its main building build 1.
    const std::vector<shell::tutorial::GuideRow> steps = {
        Step(1, 0, {{20, 2, 3}}, kSide),  // the farm at level 3 or more
        Step(2, 0, {{21, 2, 3}}, kSide),  // the farm's build still counting
        Step(3, 0, {{21, 2, 2}}, kSide),  // the farm's build finished
        Step(4, 0, {{21, 2, 1}}, kSide),  // the farm's guard gone
        Step(5, 0, {{21, 1, 1}}, kSide),  // the main building's guard gone
        Step(6, 0, {{20, 1, 1}}, kSide),  // the main building at level 1 or more
    };
    // Fetched before the replacement is registered, since the wrapper needs the real service to
    // forward to.
    auto built = QXServices::Instance().GetService<IThriftDataLoad>();
    ASSERT_TRUE(built);
    QXServices::Instance().Regist<IThriftDataLoad>(std::make_shared<GuideRows>(built, steps));
    shell::tutorialtest::Journal journal;
    shell::tutorialtest::RecordingController ctrl(journal);
    QXGameInfo::IsConnectedToGameServer() = true;
    auto& guide = shell::tutorial::GuideManager::Instance();
    guide.Unload();
    // The guide keeps the address of a local controller, so it has to be unset again before the
    // test returns.
    guide.RegistCtrl(&ctrl);
    // Swapping empties the journal, so each comparison covers what was told since the last one,
    // and a repeated report would show up as an extra entry.
    const auto take = [&journal] {
        shell::tutorialtest::Journal taken;
        taken.swap(journal);
        return taken;
    };
    using J = shell::tutorialtest::Journal;

    // An unbuilt farm site held by a guard: nothing to tell yet.
    Set(10002, Build({kPlayer, 2, 1, 0, -1, 0, 55}));
    EXPECT_EQ(take(), J{});
    // The guard leaves: told once its leave has played.
    Set(10002, Build({kPlayer, 2, 1, 0, -1, 0, 0}));
    ::qx::testing::StepSeconds(2.0, scenetest::kFrame);
    EXPECT_EQ(take(), J{"ctrl active 4"});
    Set(10002, Build({kPlayer, 2, 1, 2, 60, 120}));
    // Two records bring one report. The first raises the level from 0 to 2 and starts the
    // count-down; the second has the same level with 59 seconds left and is the one that says the
    // build is still counting.
    Set(10002, Build({kPlayer, 2, 1, 2, 59, 120}));
    EXPECT_EQ(take(), J{"ctrl active 2"}) << "the same level while counting";
    // Level 3 with its count-down over: the level at once, the finish when its animation ends.
    Set(10002, Build({kPlayer, 2, 1, 3, 0, 0}));
    // Level 3 meets the first step's condition right away. The finish is missing from this
    // comparison on purpose, as it may be told only when its animation has played.
    EXPECT_EQ(take(), J{"ctrl active 1"});
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(take(), J{"ctrl active 3"});

    // The main building's guard leaves without an animation: told at once, with its level.
    Set(10001, Build({kPlayer, 1, 0, 0, -1, 0, 56}));
    Set(10001, Build({kPlayer, 1, 0, 0, -1, 0, 0}));
    // Step 6 is absent here because the level is still 0. It comes with the next record, which
    // brings level 1.
    EXPECT_EQ(take(), J{"ctrl active 5"});
    Set(10001, Build({kPlayer, 1, 0, 1}));
    EXPECT_EQ(take(), J{"ctrl active 6"});
    guide.RegistCtrl(nullptr);
}

TEST_F(BuildingItemTest, TheBarbarianDisplaysFightTellTheStoryOrListTheHelpers) {
    loader->Add(BarbarianInvadeView::SceneId,
                uitest::ContentTemplate(BarbarianInvadeView::SceneId));
    using Ask = std::tuple<int8_t, int32_t, int32_t, int32_t>;
    auto asked = [] {
        std::vector<Ask> out;
        for (const auto& r : SentOf<msg::QX8_ClanFightBarbariansRequest>())
            out.emplace_back(r->get_ReqType(), r->get_DungeonId(), r->get_InstanceId(),
                             r->get_Dungeon_build_id());
        return out;
    };
    auto farm = view->BuildingAt(10002);
    ASSERT_TRUE(farm);
    // Goes through the real hit test at the centre of the collider, so it fails when something
    // else lies on top. A failed assertion leaves just this lambda, and the test itself goes on.
    auto tap = [&](int32_t id) {
        auto go = farm->RefData()->GetEngineElementSceneObject(id);
        ASSERT_TRUE(go && go->activeInHierarchy()) << id;
        auto collider = go->GetComponent<widgets::BoxCollider>();
        ASSERT_TRUE(collider) << id;
        auto [lo, hi] = collider->WorldRect();
        auto hit = widgets::SimulatedInput::At({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
        ASSERT_EQ(hit.receiver.Get(), go.Get()) << id;
        widgets::SimulatedInput::SendClick(hit);
    };
    // The screen loads over several frames, so this steps until it is on the stack. It returns an
    // empty reference if the screen has not come within the limit.
    auto story = [&]() -> engine::Ref<BarbarianInvadeView> {
        engine::Ref<BarbarianInvadeView> got;
        ::qx::testing::StepUntil(
            [&] {
                got = Stack().Get<BarbarianInvadeView>(BarbarianInvadeView::SceneId);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        Frames(2);
        return got;
    };
    auto panel = [](const engine::Ref<BarbarianInvadeView>& v, int32_t id) {
        auto go = v->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    };
    auto& consts = ConstDict::Instance();
    // Besieged: the fight enters the siege's instance.
    farm->BararianProcess(7002);
    Frames(2);
    tap(Item::kBarbarian);
    EXPECT_EQ(asked(), (std::vector<Ask>{{Item::kEnterFight, kRegion, 7002, 0}}));
    // Broken: the story of the loss, asked for this place.
    farm->DisplayBararianWarfare(false);
    farm->DisplayBuildingDestroy(true);
    tap(Item::kDestroyed);
    // The place is given as the position id 10002, not as the building id 2, and the instance is 0
    // because no siege is running.
    EXPECT_EQ(asked(), (std::vector<Ask>{{Item::kDestroyStory, kRegion, 0, 10002}}));
    auto told = story();
    ASSERT_TRUE(told);
    EXPECT_TRUE(panel(told, BarbarianInvadeView::kStory));
    EXPECT_EQ(QXRefDataExtension::GetText(*told->RefData(), BarbarianInvadeView::kStoryText),
              consts.Get(Item::kStoryText));
    EXPECT_EQ(QXRefDataExtension::GetText(*told->RefData(), BarbarianInvadeView::kTips),
              consts.Get(Item::kStoryTips));
    told->OnFunction(0);
    Frames(4);
    // Held: the helpers' panel, its award asked once the panel is there.
    farm->DisplayBuildingDestroy(false);
    farm->DisplayBararianAward(true);
    tap(Item::kBarbarianAward);
    auto helpers = story();
    ASSERT_TRUE(helpers);
    // Read after the panel has been waited for, as the request goes out when the panel has arrived
    // and not at the tap.
    EXPECT_EQ(asked(), (std::vector<Ask>{{Item::kDefenceAward, kRegion, 0, 10002}}));
    EXPECT_TRUE(panel(helpers, BarbarianInvadeView::kAllies));
    EXPECT_FALSE(panel(helpers, BarbarianInvadeView::kStory));
    EXPECT_EQ(QXRefDataExtension::GetText(*helpers->RefData(), BarbarianInvadeView::kAlliesText),
              consts.Get(Item::kAllyStoryText));
}

TEST_F(BuildingItemTest, AnOpenMenuTakesTouchesOverTheBuildingsBelowIt) {
    // The captain's whole city: the farm's and the barracks' menus open over the peach tree and
    // the watchtower in the row below.
    view->SetQXThriftData(
        Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2}),
                                      Build({kPlayer, 3, 3, 2}), Build({kPlayer, 4, 13, 1}),
                                      Build({kPlayer, 5, 4, 1})})}}));
    Frames(4);
    for (int32_t pos : {10002, 10003}) {
        SCOPED_TRACE(pos);
        auto item = view->BuildingAt(pos);
        ASSERT_TRUE(item);
        item->OnFunction();
        ASSERT_TRUE(item->MenuShown());
        for (int32_t entry : {Item::kInformation, Item::kUpgrade}) {
            // Menu entries are found by object name, which is built from the entry's own number.
            auto go = widgets::SimulatedInput::Find("#menu-" + std::to_string(entry));
            ASSERT_TRUE(go) << entry;
            auto [lo, hi] = go->GetComponent<widgets::BoxCollider>()->WorldRect();
            auto hit = widgets::SimulatedInput::At({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
            // The topmost receiver at the entry's centre has to be the entry itself. If a building
            // from the row below were hit instead, a tap on the menu would act on that building.
            EXPECT_EQ(hit.receiver.Get(), go.Get())
                << entry << " under " << (hit.receiver ? hit.receiver->name() : "nothing");
        }
    }
}

// The player's own main building follows the owner's new name and portrait; another player's
// does not, and a building that went no longer listens.
TEST_F(BuildingItemTest, TheOwnMainBuildingFollowsTheOwnersNameAndPortrait) {
    // Stores an atlas under the id the icon loader uses for this icon, so the portrait resolves at
    // once and can be recognised by comparing atlases.
    auto portraits = [](int32_t icon) {
        auto atlas = engine::GameObject::Create("Portraits")->AddComponent<widgets::Atlas>();
        QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), icon, atlas);
        return atlas;
    };
    auto oldLook = portraits(3), newLook = portraits(4);
    // Imitates the server's push of one player attribute. A text goes into the string field,
    // otherwise the number is used, so each call fills just one of the two.
    auto push = [](int32_t id, std::optional<std::string> text, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        if (text)
            r->set_Attribute_str(std::move(text));
        else
            r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    };
    auto own = Build({kPlayer, 1, 0, 3});
    // Icon 3 matches the first atlas, so the portrait starts with the old look and the change to 4
    // can be seen.
    own->set_User_icon(3);
    auto mine = Set(10001, own);
    auto ally = Set(20001, Build({kAlly, 1, 0, 5}));
    ASSERT_TRUE(mine && ally);
    auto owner = [](const engine::Ref<Item>& item) {
        return item->RefData()->GetEngineElement<widgets::Label>(Item::kOwner)->text();
    };
    // Looked up again on every call, so the check sees the part as it is after the update.
    auto portrait = [&] {
        return mine->RefData()->GetEngineElement<widgets::Sprite>(Item::kPortrait);
    };
    EXPECT_EQ(owner(mine), "Captain");
    EXPECT_EQ(portrait()->atlas(), oldLook);
    EXPECT_TRUE(portrait()->gameObject().activeSelf());

    push(Item::kOwnerName, "Captain [b]Rook[/b]", 0);
    // Brackets in a player's name are escaped and appear as typed. Unescaped, a name could switch
    // the label to bold.
    EXPECT_EQ(owner(mine), widgets::EscapeMarkup("Captain [b]Rook[/b]"));
    EXPECT_EQ(owner(ally), "Ally");
    push(Item::kOwnerIcon, std::nullopt, 4);
    EXPECT_EQ(portrait()->atlas(), newLook);

    // Gone from the map, it is told nothing more (a dangling listener would be called here).
    engine::DestroyImmediate(engine::Ref<engine::Object>(&mine->gameObject()));
    push(Item::kOwnerName, "Captain Wren", 0);
    push(Item::kOwnerIcon, std::nullopt, 3);
    EXPECT_EQ(owner(ally), "Ally");
}

TEST_F(BuildingItemTest, CountDownTurnsFreeOnceAndAsksWhenItEnds) {
    auto item = Set(10002, Build({kPlayer, 2, 1, 2}));
    auto cd = item->CountDown();
    ASSERT_TRUE(cd);
    cd->ParentView = item;
    cd->ShowCDItem(true);
    cd->SetData(5, 10);
    // Five seconds are left and clearing becomes free at 3, so the change falls within the five
    // ticks below.
    cd->clearCDTime = 3;
    EXPECT_EQ(item->state, Item::kCounting);
    int turnedFree = 0;
    for (int s = 0; s < 5; ++s) {
        const bool was = cd->IsFreeClear;
        cd->Tick();
        // Counts the changes from not free to free. A flag that flickered on later ticks would
        // give more than 1.
        turnedFree += !was && cd->IsFreeClear;
    }
    EXPECT_EQ(turnedFree, 1);
    EXPECT_FALSE(cd->IsCDTime);
    // Further ticks after the end ask nothing more.
    cd->Tick();
    auto sent = SentOf<msg::QX8_DungeonRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 12);
    EXPECT_EQ(item->state, Item::kIdle);
}

// A privilege holder's own count-down tells the early finishes left and shows their mark while
// the time left is above the free clearing's; nobody else sees them.
TEST_F(BuildingItemTest, APrivilegeHoldersCountDownShowsItsEarlyFinishes) {
    auto attribute = [](int32_t id, int32_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    };
    struct Case {
        const char* what;
        bool mine;
        int32_t privilege, builds, left;
        bool mark;
        std::string text;
    };
    // The expected text is built from the same format the item uses, so the test does not depend
    // on its wording.
    const std::string two = Format(ConstDict::Instance().Get(DCBCDItem::kPrivilegeFormat), 2);
    // The free clearing is set to 300 seconds below. With 600 left the mark shows, with 100 it
    // does not, while the text stays in both. Having no finishes left removes the mark but still
    // writes a 0 into the text.
    for (const auto& c :
         std::vector<Case>{{"holder, time above the free clearing", true, 1, 2, 600, true, two},
                           {"holder, within the free clearing", true, 1, 2, 100, false, two},
                           {"holder without finishes", true, 1, 0, 600, false,
                            Format(ConstDict::Instance().Get(DCBCDItem::kPrivilegeFormat), 0)},
                           {"no privilege", true, 0, 2, 600, false, ""},
                           {"another's site", false, 1, 2, 600, false, ""}}) {
        attribute(DCBCDItem::kClearCdAttribute, 300);
        attribute(DCBCDItem::kPrivilegeAttribute, c.privilege);
        attribute(DCBCDItem::kPrivilegeBuildsAttribute, c.builds);
        auto item = Set(10002, Build({kPlayer, 2, 1, 2}));
        auto cd = item->CountDown();
        ASSERT_TRUE(cd) << c.what;
        auto& t = *cd->RefData();
        // The same count-down item serves all rows, and rows without a privilege write no text.
        // Without this, the text of the row before would still be there.
        QXRefDataExtension::SetText(t, DCBCDItem::kPrivilegeText, "");
        cd->ParentView = item;
        cd->ShowCDItem(c.mine);
        cd->SetData(c.left, 900);
        EXPECT_EQ(QXRefDataExtension::GetVisiable(t, DCBCDItem::kPrivilegeMark), c.mark) << c.what;
        EXPECT_EQ(QXRefDataExtension::GetText(t, DCBCDItem::kPrivilegeText), c.text) << c.what;
    }
}

TEST(CountDownBarTest, ShareDoneWithAnEmptyBarForAZeroLength) {
    struct Case {
        int32_t left, total;
        float share;
    };
    // The share is the time gone: 5 of 10 left gives 0.5 and 0 left gives 1. More time left than
    // the full length, 12 of 10, is held at 0 instead of going to -0.2. A length of 0 gives 0
    // without dividing.
    for (const auto& c : std::vector<Case>{{5, 10, 0.5f},
                                           {0, 10, 1.0f},
                                           {10, 10, 0.0f},
                                           {3, 0, 0.0f},
                                           {0, 0, 0.0f},
                                           {12, 10, 0.0f}})
        EXPECT_FLOAT_EQ(DCBCDItem::Progress(c.left, c.total), c.share) << c.left << "/" << c.total;
}

}  // namespace
}  // namespace qx::features::city::test

namespace qx::features::city::test {
namespace {

// The general freed from a building comes on a visit: the effect plays, then its dialog.
class PassEventTest : public CityFixture {
  protected:
    // Stands in for the screens that would show the general and records just the queued dialogs.
    // The other two calls do nothing.
    struct Screens final : IGeneralScreens {
        std::vector<std::pair<int32_t, int32_t>> queued;  // (general, dialog)
        void OpenNotOwned(const GeneralRecordPtr&) override {}
        void OpenInformation(const GeneralRecordPtr&,
                             const std::vector<GeneralRecordPtr>&) override {}
        void QueueGeneralDialog(const GeneralRecordPtr& g, int32_t component, const std::string&,
                                int8_t) override {
            queued.emplace_back(g->get_General_id(), component);
        }
    };
    std::shared_ptr<Screens> screens = std::make_shared<Screens>();
    void SetUp() override {
        CityFixture::SetUp();
        QXServices::Instance().Regist<IGeneralScreens>(screens);
        // Registers the controller's handler for the pass event; without it the dispatch in the
        // test would reach nobody.
        DungeonCityCtrl::Instance().Start();
    }
    void TearDown() override {
        QXServices::Instance().Regist<IGeneralScreens>(nullptr);
        CityFixture::TearDown();
    }
};

TEST_F(PassEventTest, AnEffectWithNothingToPlayGoesAndTheDialogComesAtOnce) {
    // An effect without a tween group.
    loader->Add(DungeonCityCtrl::kPassEffectTemplate,
                R"({"name": "PassEffect", "components": [{"type": "Widget"}]})");
    struct Case {
        int32_t general, state, dialog;
    };
    // The dialog follows the general's state: 0 gives the recruited one, any visit in state 1 the
    // other.
    const std::vector<Case> cases = {{31, 0, DungeonCityCtrl::kRecruitedDialog},
                                     {32, 1, DungeonCityCtrl::kOtherDialog}};
    auto parent = engine::GameObject::Create("Site");
    for (const auto& c : cases) {
        auto general = std::make_shared<msg::QX8_GeneralResponse>();
        general->set_General_id(c.general);
        general->set_State(c.state);
        // The event carries just the general's id, so the record has to be known to the manager
        // before the dispatch.
        GeneralMgr::Instance().Update(general);
        screens->queued.clear();
        GameEventManager::Instance().Dispatch(
            GameEventConst::DUNGEON_PASS_EVENT,
            std::make_shared<InputEventParam>(
                std::vector<std::any>{c.general, std::string("free at last"),
                                      engine::Ref<engine::Transform>(&parent->transform()),
                                      engine::Vector3(), int8_t{1}}));
        Frames(3);
        EXPECT_EQ(screens->queued,
                  (std::vector<std::pair<int32_t, int32_t>>{{c.general, c.dialog}}))
            << c.general;
        // The effect has to be gone from its parent as well; otherwise one that cannot play would
        // stay on the map.
        EXPECT_EQ(parent->transform().childCount(), 0) << c.general;
    }
    engine::DestroyImmediate(engine::Ref<engine::Object>(parent.Get()));
}

TEST_F(DungeonCityViewTest, TheIdleMenusPollingAsksASecondInThenEveryThreeSecondsOnce) {
    auto view = Open();
    ASSERT_TRUE(view);
    Frames(3);
    Drain();
    // Counts the messages of type 174 since the last call, as reading takes them.
    auto polls = [] {
        int n = 0;
        for (const auto& [type, kind] : Sent()) n += type == 174 ? 1 : 0;
        return n;
    };
    EXPECT_FALSE(view->HookGameRunning());
    view->UpdateHookGame();
    // The second start must not add a second timer.
    view->UpdateHookGame();
    EXPECT_TRUE(view->HookGameRunning());
    ::qx::testing::StepSeconds(0.8, scenetest::kFrame);
    EXPECT_EQ(polls(), 0);
    ::qx::testing::StepSeconds(0.3, scenetest::kFrame);
    EXPECT_EQ(polls(), 1);
    // Started twice, still one poll every three seconds.
    ::qx::testing::StepSeconds(6.1, scenetest::kFrame);
    // Polls fall at about 1, 4 and 7 seconds. The first was counted above, so the 6.1 seconds up
    // to about 7.2 bring two more; two timers would bring four.
    EXPECT_EQ(polls(), 2);
}

// The dungeon panel as the special places reach it: the titles it was given.
class TitledPanel : public QXSceneViewerNoneResponse, public IDungeonPanelTitle {
  public:
    // The loader creates the panel, so the test has no instance to ask. The titles are therefore
    // static and must be cleared before each row.
    static inline std::vector<std::string> titles;
    void SetTitle(const std::string& text) override { titles.push_back(text); }
};

TEST_F(DungeonCityViewTest, OnlyPlacesFiftyToFiftyNineOpenTheRegionsDungeonPanel) {
    // The screen's template names its component by this string, so the type has to be registered
    // before the screen loads.
    engine::ComponentTypes::RegisterOnce<TitledPanel>("TitledPanel");
    loader->Add(IDungeonPanelTitle::ScreenId, scenetest::ScreenJson("TitledPanel"));
    auto view = Open();
    ASSERT_TRUE(view);
    view->SetQXThriftData(TwoCities());
    Frames(4);
    ASSERT_EQ(view->DungeonName(), "Three Rivers");
    auto holder = engine::GameObject::Create("Place");
    auto place = holder->AddComponent<DungeonCitySpPosition>();
    place->ParentView = view;
    struct Case {
        int32_t place;
        bool opens;
    };
    // Both ends of the range are inside it: 50 and 59 open the panel, their neighbours 49 and 60
    // do not.
    for (const auto& c : std::vector<Case>{{49, false}, {50, true}, {59, true}, {60, false}}) {
        // A panel left open by the row before would make a closed place look as if it had opened
        // one.
        Stack().Remove(IDungeonPanelTitle::ScreenId, true, true);
        Frames(2);
        Drain();
        TitledPanel::titles.clear();
        place->BuildPosId = c.place;
        place->OnFunction();
        ::qx::testing::StepUntil([&] { return Stack().Contain(IDungeonPanelTitle::ScreenId); }, 20,
                                 scenetest::kFrame);
        Frames(3);
        // For the places that open nothing, the wait above runs to its limit, so a late panel
        // would still be noticed.
        EXPECT_EQ(Stack().Contain(IDungeonPanelTitle::ScreenId), c.opens) << c.place;
        EXPECT_EQ(Has(Sent(), {158, 1}), c.opens) << c.place;
        EXPECT_EQ(TitledPanel::titles,
                  c.opens ? std::vector<std::string>{"Three Rivers"} : std::vector<std::string>{})
            << c.place;
    }
    // Without its city map a place does nothing.
    place->ParentView = {};
    // Place 50 opened the panel above, so the missing city map is the one thing that stops it
    // here.
    place->BuildPosId = 50;
    Stack().Remove(IDungeonPanelTitle::ScreenId, true, true);
    Frames(2);
    place->OnFunction();
    Frames(5);
    EXPECT_FALSE(Stack().Contain(IDungeonPanelTitle::ScreenId));
    engine::DestroyImmediate(engine::Ref<engine::Object>(holder.Get()));
}

}  // namespace
}  // namespace qx::features::city::test
