/*
 * Checks the run of a single caravan first, then the city map that starts, turns round and drops
 * caravans. CaravanTest builds the objects by hand, gives them clips of chosen lengths and steps
 * the engine loop itself, while OnArrive collects the ended runs. CityCaravanTest opens the map
 * with two cities and drives it through trade lists, alliance events and a routed answer. In both,
 * a run lasts as long as its clip, and the horse record can outlive its game objects, so tests
 * keep a pointer to it to see whether they are gone.
 */
#include <algorithm>

#include "engine/Loop.h"
#include "features/city/map/CarAnimationMove.h"
#include "features/city/tests/CityFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "protocol/QX8_TradeCaravanListResponse.h"
#include "protocol/QX8_TradeCaravanRequest.h"
#include "protocol/QX8_TradeCaravanResponse.h"
#include "widgets/TweenKinds.h"

namespace qx::features::city::test {
namespace {

using engine::Ref;
using Car = CarAnimationMove;
using Pair = std::pair<int16_t, int32_t>;

// A caravan object under a parent under a holder, as the map has them.
struct CarShape {
    // The region decides the prefix looked for in clip names: 6 for region 1, 3 for region 3.
    int32_t region = 1;
    std::vector<std::pair<std::string, float>> clips;
    bool bubble = true;
    bool tip = true;
};

class CaravanTest : public CityFixture {
  protected:
    Ref<Car> MakeCar(const CarShape& s, const std::string& path = "AB") {
        // Holder and parent are made once per test, so several cars are siblings and their bubbles
        // land under the same holder.
        if (!holder) {
            holder = engine::GameObject::Create("Holder");
            parent = engine::GameObject::Create("Caravans");
            parent->transform().SetParent(&holder->transform(), false);
        }
        auto obj = engine::GameObject::Create("Caravan");
        obj->transform().SetParent(&parent->transform(), false);
        auto animator = obj->AddComponent<engine::Animator>();
        for (const auto& [name, length] : s.clips) animator->AddState(name, length);
        for (auto [wanted, name] :
             {std::pair{s.bubble, Car::kBubbleChild}, std::pair{s.tip, Car::kTipChild}}) {
            if (!wanted) continue;
            auto child = engine::GameObject::Create(name);
            child->AddComponent<widgets::Panel>();
            child->transform().SetParent(&obj->transform(), false);
        }
        auto car = obj->AddComponent<Car>();
        car->DungeonId = s.region;
        DungeonCityCtrl::TradePath p;
        p.UserId = kAlly;
        auto mapping = std::make_shared<DungeonCityCtrl::CityMapping>();
        mapping->Name = path;
        mapping->StartCityIndex = 1;
        mapping->EndCityIndex = 2;
        p.Mapping = mapping;
        car->Init(p);
        car->OnArrive = [this](const Car::HorsePtr& h) { arrived.push_back(h); };
        return car;
    }
    static void Step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
    }
    Ref<engine::GameObject> holder, parent;
    std::vector<Car::HorsePtr> arrived;
    // One list handed to each car of a test; its order gives the bubbles their depths.
    Car::BubbleList bubbles = std::make_shared<std::vector<Ref<widgets::Panel>>>();
};

TEST_F(CaravanTest, TheFirstClipHoldingPrefixAndPathPlaysAndAMissingOneLeavesItStanding) {
    struct Case {
        int32_t region;
        std::vector<std::pair<std::string, float>> clips;
        std::string path;
        std::string played;  // empty: nothing plays
    };
    // Prefix and path must stand together in the name. For region 3 and AB the clip 3BA is passed
    // over and 3AB plays; for region 1 with only 6BA nothing holds 6AB, so no clip plays and the
    // current name stays empty.
    const std::vector<Case> cases{
        // A plain substring test: in region 1 ("6") a clip of 16 matches before one of 6.
        {1, {{"16AB", 3}, {"6AB", 5}}, "AB", "16AB"},
        {3, {{"3BA", 4}, {"3AB", 6}}, "AB", "3AB"},
        {1, {{"6BA", 4}}, "AB", ""},
        // A region without a prefix: logged, the caravan stands (no exception in the frame).
        {42, {{"42AB", 4}}, "AB", ""},
    };
    for (const auto& c : cases) {
        auto car = MakeCar({c.region, c.clips, false, false}, c.path);
        EXPECT_NO_THROW(car->TriggerMove(false, bubbles));
        EXPECT_EQ(car->Moving(), !c.played.empty()) << c.region << c.path;
        EXPECT_EQ(car->runTimeHorse()->CurrentAnimationName, c.played);
        if (!c.played.empty()) {
            EXPECT_EQ(car->runTimeHorse()->Ani->GetCurrentAnimatorStateInfo(0).name, c.played);
        }
    }
}

TEST_F(CaravanTest, ARunLastsItsClipAndEndsOnTheFrameThatReachesZero) {
    auto car = MakeCar({1, {{"6AB", 12}}, false, false});
    car->TriggerMove(false, bubbles);
    Step(0.5f);  // the frame that starts it
    int frames = 0;
    // The 12 s clip takes 12 / 0.5 = 24 frames. One went by above, so 23 are counted here. The
    // limit of 100 ends the loop if the run never reports.
    while (arrived.empty() && frames < 100) {
        Step(0.5f);
        ++frames;
    }
    EXPECT_EQ(frames, 23) << "24 frames of 0.5 s in all, counting the first";
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], car->runTimeHorse());
    EXPECT_FALSE(car->Moving());
    Step(0.5f, 30);
    EXPECT_EQ(arrived.size(), 1u) << "an ended run reports once";
}

TEST_F(CaravanTest, BubblesStackInStartOrderAndAreRenumberedWhenOneArrives) {
    std::vector<Ref<Car>> cars;
    // The middle car's clip of 1 s is over within the 6 * 0.25 = 1.5 s stepped below, while the
    // others still run. Its bubble leaves the list, and the third car's bubble moves from depth 3
    // to depth 2.
    for (float length : {5.0f, 1.0f, 5.0f}) {
        cars.push_back(MakeCar({1, {{"6AB", length}}}));
        cars.back()->TriggerMove(false, bubbles);
    }
    ASSERT_EQ(bubbles->size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*bubbles)[i]->depth, i + 1);
    // Bubble and tip float beside the caravan, under the caravans' parent's parent.
    EXPECT_EQ(cars[0]->runTimeHorse()->Tanhao->transform().parent().Get(), &holder->transform());
    Step(0.25f, 6);
    ASSERT_EQ(arrived.size(), 1u);
    ASSERT_EQ(bubbles->size(), 2u);
    EXPECT_EQ((*bubbles)[0], cars[0]->runTimeHorse()->Tanhao->GetComponent<widgets::Panel>());
    EXPECT_EQ((*bubbles)[0]->depth, 1);
    EXPECT_EQ((*bubbles)[1]->depth, 2);
    const auto raised = cars[0]->transform().position().y + cars[0]->hourseIconOffset;
    EXPECT_FLOAT_EQ(cars[0]->runTimeHorse()->Tanhao->transform().position().y, raised);
}

TEST_F(CaravanTest, TheFirstTimeTipShowsAndFadesOnlyOnTheFirstVisit) {
    // The tip object is there in both rounds. With first false it is merely hidden and gets no
    // fade; with first true it is shown, and a TweenAlpha takes it from 1 to 0 after the delay.
    for (bool first : {false, true}) {
        auto car = MakeCar({1, {{"6AB", 5}}});
        car->TriggerMove(first, bubbles);
        const auto& tip = car->runTimeHorse()->FirstTimeTip;
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->activeSelf(), first);
        auto fade = tip->GetComponent<widgets::TweenAlpha>();
        EXPECT_EQ(static_cast<bool>(fade), first);
        if (fade) {
            EXPECT_FLOAT_EQ(fade->delay, Car::kTipDelay);
            EXPECT_FLOAT_EQ(fade->duration, Car::kTipFade);
            EXPECT_FLOAT_EQ(fade->from, 1.0f);
            EXPECT_FLOAT_EQ(fade->to, 0.0f);
        }
    }
}

TEST_F(CaravanTest, AStoppedCaravanEndsItsRunHiddenThenGoesWithoutArriving) {
    auto car = MakeCar({1, {{"6AB", 2}}});
    car->TriggerMove(false, bubbles);
    auto horse = car->runTimeHorse();
    Step(0.5f, 2);
    // Marking does not cut the run short. 1 s of the 2 s clip has passed; the 2 s stepped next go
    // beyond its end, where the objects and the bubble go and OnArrive stays silent.
    horse->WaitDelete = true;
    Step(0.5f, 4);
    EXPECT_TRUE(arrived.empty());
    EXPECT_TRUE(bubbles->empty());
    EXPECT_FALSE(horse->Template);
    EXPECT_FALSE(horse->Tanhao);
    EXPECT_FALSE(horse->FirstTimeTip);
}

TEST_F(CaravanTest, ReawakingResumesTheClipWhereItStood) {
    auto car = MakeCar({1, {{"6AB", 4}, {"6BA", 4}}});
    car->TriggerMove(false, bubbles);
    auto horse = car->runTimeHorse();
    horse->CurrentAnimationDuration = 2;
    // Puts the animator on another clip, so 6AB can only come back through AwakeAnimator. With 2 s
    // of the 4 s clip the position must be 2 / 4 = 0.5.
    horse->Ani->Play("6BA");
    horse->AwakeAnimator();
    const auto info = horse->Ani->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "6AB");
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4);
}

// ---- the city map's caravans

std::shared_ptr<msg::QX8_DungeonAllResponse> TwoCities() {
    return Answer(0, {{1, City(kPlayer, {Build({kPlayer, 1, 0, 3}), Build({kPlayer, 2, 1, 2})})},
                      {2, City(kAlly, {Build({kAlly, 1, 0, 5})})}});
}

// A carriage state of 1 makes a member a traveller; the cases use 0 and 2 for members who are not.
// The region goes on both the record and the ally inside it, because the alliance events are fed
// with the inner record alone.
std::shared_ptr<msg::QX8_TradeCaravanResponse> Trade(int32_t user, int8_t carriage,
                                                     int32_t region = kRegion) {
    auto t = std::make_shared<msg::QX8_TradeCaravanResponse>();
    t->set_Dungeon_id(region);
    auto ally = std::make_shared<msg::QX8_DungeonAllyUserResponse>();
    ally->set_User_id(user);
    ally->set_Dungeon_id(region);
    t->set_AllyPlayer(ally);
    t->set_CarriageState(carriage);
    return t;
}

dispatch::steps::TradeList Trades(std::vector<std::shared_ptr<msg::QX8_TradeCaravanResponse>> l) {
    return std::make_shared<std::vector<std::shared_ptr<msg::QX8_TradeCaravanResponse>>>(
        std::move(l));
}

class CityCaravanTest : public CityFixture {
  protected:
    Ref<View> Opened() {
        auto view = Open();
        if (!view) return view;
        view->SetQXThriftData(TwoCities());
        Frames(4);
        Drain();
        return view;
    }
    static std::string Playing(const View::Horse& h) {
        return h && h->Ani ? h->Ani->GetCurrentAnimatorStateInfo(0).name : std::string();
    }
};

TEST_F(CityCaravanTest, TravellingMembersOfTheShownRegionGetOneCaravanEach) {
    auto view = Opened();
    ASSERT_TRUE(view);
    struct Case {
        const char* what;
        dispatch::steps::TradeList list;
        std::vector<int32_t> running;  // members with a caravan afterwards
    };
    // The cases run in order on one view and build on each other. The list that starts with a
    // record of region 6 starts nothing, though its second record is of this region. A list
    // without travellers leaves the ally's caravan running, while a list with only the player
    // travelling replaces it.
    const std::vector<Case> cases{
        {"nobody travels", Trades({Trade(kAlly, 0), Trade(kPlayer, 2)}), {}},
        {"another region's list", Trades({Trade(kAlly, 1, 6), Trade(kAlly, 1)}), {}},
        {"the ally travels", Trades({Trade(kAlly, 1), Trade(kPlayer, 0)}), {kAlly}},
        {"the ally again", Trades({Trade(kAlly, 1)}), {kAlly}},
        {"nobody travels now: the running one keeps running", Trades({Trade(kAlly, 0)}), {kAlly}},
        {"the player alone: the ally's goes", Trades({Trade(kPlayer, 1)}), {kPlayer}},
    };
    View::Horse first;
    for (const auto& c : cases) {
        view->AllyTradeState(c.list);
        std::vector<int32_t> running;
        for (const auto& [user, h] : view->StartedCaravans()) running.push_back(user);
        EXPECT_EQ(running, c.running) << c.what;
        if (running == std::vector<int32_t>{kAlly}) {
            if (!first) first = view->StartedCaravans().begin()->second;
            EXPECT_EQ(view->StartedCaravans().begin()->second, first) << c.what;
        }
    }
    Frames(1);
    EXPECT_FALSE(first->Template) << "the dropped member's caravan is destroyed at once";
    // The member's entry stays in the map with an empty list; only its caravan is gone.
    ASSERT_TRUE(view->Caravans().count(kAlly));
    EXPECT_TRUE(view->Caravans().find(kAlly)->second.empty());
}

TEST_F(CityCaravanTest, ACaravanRunsToTheAllysCityAndBackAlongTheReturnPath) {
    auto view = Opened();
    ASSERT_TRUE(view);
    view->AllyTradeState(Trades({Trade(kAlly, 1)}));
    ASSERT_EQ(view->StartedCaravans().size(), 1u);
    // One horse serves both directions: on arrival its user and its start and end cities change,
    // so h can be followed throughout. Each wait of 4.2 s outlasts one run but not two.
    auto h = view->StartedCaravans().begin()->second;
    // The ally holds city 2: its only through path is BA, to the player's city.
    EXPECT_EQ(Playing(h), "3BA");
    EXPECT_EQ(h->UserId, kAlly);
    ::qx::testing::StepSeconds(4.2, scenetest::kFrame);
    EXPECT_EQ(h->UserId, kPlayer);
    EXPECT_EQ(Playing(h), "3AB");
    EXPECT_EQ(h->StartCity, 1);
    EXPECT_EQ(h->EndCity, 2);
    ::qx::testing::StepSeconds(4.2, scenetest::kFrame);
    EXPECT_EQ(h->UserId, kAlly);
    EXPECT_EQ(Playing(h), "3BA");
}

TEST_F(CityCaravanTest, ArrivingWithTheOtherCityGoneEndsTheCaravan) {
    auto view = Opened();
    ASSERT_TRUE(view);
    view->AllyTradeState(Trades({Trade(kAlly, 1)}));
    auto h = view->StartedCaravans().begin()->second;
    // The player's city leaves the map before the caravan gets there.
    view->SetQXThriftData(Answer(0, {{2, City(kAlly, {Build({kAlly, 1, 0, 5})})}}));
    ::qx::testing::StepSeconds(4.2, scenetest::kFrame);
    // With the player's city gone there is no way back to start on, so arrival ends the run and
    // its object is destroyed.
    EXPECT_TRUE(view->StartedCaravans().empty());
    EXPECT_FALSE(h->Template);
}

TEST_F(CityCaravanTest, TheSecondToLastMemberLeavingStopsEveryCaravanSoftly) {
    auto view = Opened();
    ASSERT_TRUE(view);
    view->AllyTradeState(Trades({Trade(kAlly, 1), Trade(kPlayer, 1)}));
    ASSERT_EQ(view->StartedCaravans().size(), 2u);
    // Taken before the event, since the map forgets its caravans at once and these pointers are
    // what can show what becomes of them.
    std::vector<View::Horse> all;
    for (const auto& [u, h] : view->StartedCaravans()) all.push_back(h);
    auto left = std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>();
    left->push_back(Trade(kAlly, 1)->get_AllyPlayer());
    // Another region's leaving changes nothing here.
    auto elsewhere =
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>();
    // The event carries a list of ally records, and their region decides: region 6 leaves both
    // caravans running and sends nothing.
    elsewhere->push_back(Trade(kAlly, 1, 6)->get_AllyPlayer());
    GameEventManager::Instance().Dispatch(
        GameEventConst::LEAVE_ALLY_RESPONSE,
        std::make_shared<InputEventParam>(std::vector<std::any>{elsewhere}));
    EXPECT_EQ(view->StartedCaravans().size(), 2u);
    EXPECT_TRUE(Sent().empty());
    GameEventManager::Instance().Dispatch(
        GameEventConst::LEAVE_ALLY_RESPONSE,
        std::make_shared<InputEventParam>(std::vector<std::any>{left}));
    EXPECT_TRUE(view->StartedCaravans().empty());
    EXPECT_TRUE(view->Caravans().empty());
    // A soft stop: the caravans are out of the map's lists, marked and hidden, but their objects
    // live on until the clips end.
    for (const auto& h : all) {
        EXPECT_TRUE(h->WaitDelete);
        ASSERT_TRUE(h->Template);
        EXPECT_FALSE(h->Template->activeSelf());
    }
    EXPECT_EQ(Sent(), (std::vector<Pair>{{158, View::kOpenCity}}));
    // They finish their runs hidden, then go.
    ::qx::testing::StepSeconds(4.2, scenetest::kFrame);
    for (const auto& h : all) EXPECT_FALSE(h->Template);
}

TEST_F(CityCaravanTest, JoiningAsksTheRegionAndTheCaravansUnlessItIsTheFirstTime) {
    auto view = Opened();
    ASSERT_TRUE(view);
    auto joined =
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>>();
    joined->push_back(Trade(kAlly, 1)->get_AllyPlayer());
    struct Case {
        // The optional second value is written as int8_t because std::any keeps the exact type.
        // With 0 or no value the caravans are asked for as well; with 1 that is left to the
        // separate first-time event, which sends only that request.
        std::vector<std::any> params;
        std::vector<Pair> sent;
    };
    for (const auto& c :
         std::vector<Case>{{{joined}, {{158, View::kOpenCity}, {177, -1}}},
                           {{joined, int8_t{0}}, {{158, View::kOpenCity}, {177, -1}}},
                           {{joined, int8_t{1}}, {{158, View::kOpenCity}}}}) {
        GameEventManager::Instance().Dispatch(GameEventConst::JION_ALLY_RESPONSE,
                                              std::make_shared<InputEventParam>(c.params));
        EXPECT_EQ(Sent(), c.sent) << c.params.size();
    }
    GameEventManager::Instance().Dispatch(GameEventConst::THE_FIRST_TIME_ALIGNMENT,
                                          std::make_shared<InputEventParam>());
    EXPECT_EQ(Sent(), (std::vector<Pair>{{177, -1}}));
}

TEST_F(CityCaravanTest, TheOwnCaravansMarkFollowsItsStateAndTimer) {
    auto view = Opened();
    ASSERT_TRUE(view);
    view->AllyTradeState(Trades({Trade(kAlly, 1)}));
    auto h = view->StartedCaravans().begin()->second;
    ASSERT_TRUE(h->Tanhao);
    auto own = [](int state, int times) {
        auto t = std::make_shared<msg::QX8_TradeCaravanResponse>();
        t->set_Dungeon_id(kRegion);
        if (state >= 0) t->set_State(static_cast<int8_t>(state));
        t->set_Times(times);
        return t;
    };
    struct Case {
        int state, times;
        bool mark;
        int32_t tick;
    };
    // The count carries over from case to case. State 3 marks at once with the count at -1; state
    // 1 with 2 takes over the 2, which then stays through state 2 and through a record with no
    // state, despite its 9. State 1 with 0 marks at once.
    for (const auto& c : std::vector<Case>{{3, 0, true, -1},
                                           {1, 2, false, 2},
                                           {2, 0, false, 2},
                                           // No state: marks off, the count as it was.
                                           {-1, 9, false, 2},
                                           {1, 0, true, 0}}) {
        view->CurrentTradeData(own(c.state, c.times));
        EXPECT_EQ(h->Tanhao->activeSelf(), c.mark) << c.state << "/" << c.times;
        EXPECT_EQ(view->IsCollection(), c.mark);
        EXPECT_EQ(view->TradeTickTime(), c.tick);
    }
    // Under way with 2 seconds: the marks come 3 ticks later.
    view->CurrentTradeData(own(1, 2));
    // The count goes 2, 1, 0, -1, and the marks appear on the tick that takes it below zero. Each
    // round checks before it ticks, so the mark is still off after two.
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(h->Tanhao->activeSelf()) << tick;
        view->SecondTick();
    }
    EXPECT_TRUE(h->Tanhao->activeSelf());
    EXPECT_EQ(view->TradeTickTime(), -1);
    // Another region's record is not ours.
    auto other = own(1, 5);
    // If taken, state 1 with 5 would switch the mark off, as state 1 with 2 did above.
    other->set_Dungeon_id(6);
    view->CurrentTradeData(other);
    EXPECT_TRUE(h->Tanhao->activeSelf());
}

TEST_F(CityCaravanTest, TheTradeAnswerReachesTheMapAndARebuildClearsTheCaravans) {
    auto view = Opened();
    ASSERT_TRUE(view);
    msg::QX8_TradeCaravanListResponse answer(4);
    answer.set_TradeCaravanResponseList(Trades({Trade(kAlly, 1)}));
    Route(339, answer);
    ASSERT_EQ(view->StartedCaravans().size(), 1u);
    auto h = view->StartedCaravans().begin()->second;
    // Loading the layout again is a hard end: lists and bubbles are emptied and the object is
    // destroyed within two frames, without waiting for the clip as after a member's leaving.
    view->loadDungeonMap(kLayout);
    Frames(2);
    EXPECT_TRUE(view->StartedCaravans().empty());
    EXPECT_TRUE(view->Caravans().empty());
    EXPECT_TRUE(view->CaravanBubbles()->empty());
    EXPECT_FALSE(h->Template);
}

}  // namespace
}  // namespace qx::features::city::test
