// The main city as the player meets it: built on entering the game server from the function
// table, fed by the server's operation pushes, shown over the city map, clicked through.
#include "shell/tests/functions/MainCityFixture.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"

namespace qx::shell::functiontest {
namespace {

using Ids = std::vector<int32_t>;

class MainCityTest : public MainCityFixture {};

TEST_F(MainCityTest, EnteringBuildsTheBarsFromTheFunctionTableHiddenUntilAScreenShowsThem) {
    auto hud = Enter();
    ASSERT_TRUE(hud);
    EXPECT_FALSE(hud->gameObject().activeSelf());
    Frames(2);
    // Larger function ids first, as the bar's own order asks.
    EXPECT_EQ(BarIds(*hud, 20), (Ids{1010, 1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001}));
    EXPECT_EQ(BarIds(*hud, 99), (Ids{100001}));
    EXPECT_EQ(BarIds(*hud, 22), (Ids{3002, 3001}));
    // Every button with a guide id registered under it.
    for (int32_t id = 1001; id <= 1010; ++id)
        EXPECT_NE(std::find(buttons->registered.begin(), buttons->registered.end(), id),
                  buttons->registered.end())
            << id;

    // The city map shows the HUD.
    Stack().LoadAsync(FunctionManager::ConquestMapScreen, nullptr, false, false);
    ::qx::testing::StepUntil([&] { return hud->isShowUI(); }, 30, scenetest::kFrame);
    EXPECT_TRUE(hud->isShowUI());
    EXPECT_TRUE(hud->gameObject().activeSelf());
}

TEST_F(MainCityTest, OperationPushesReachTheBarsWhetherTheHudExistsOrNot) {
    // A full list and an add before the game server is entered: the kept list and the queue.
    Route(125, Push(0, {Entry(5001, 21, 2), Entry(5002, 21, 1)}));
    Route(125, Push(1, {}, Entry(5003, 21, 3)));
    EXPECT_EQ(FunctionManager::Instance().MissingCount(), 1u);
    // The kept list reaches the HUD as it registers; the queued add its first check.
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);
    EXPECT_EQ(BarIds(*hud, 21), (Ids{5003, 5002, 5001}));
    EXPECT_EQ(FunctionManager::Instance().MissingCount(), 0u);

    Route(125, Push(1, {}, Entry(5004, 21)));
    Frames(2);
    EXPECT_EQ(BarIds(*hud, 21), (Ids{5004, 5003, 5002, 5001}));
    Route(125, Push(2, {}, Entry(5002, 21)));
    Frames(2);
    EXPECT_EQ(BarIds(*hud, 21), (Ids{5004, 5003, 5001}));
    auto changed = Entry(5003, 21);
    changed->set_FuncName("Renamed");
    Route(125, Push(3, {}, changed));
    ASSERT_TRUE(hud->GetFunc(5003));
    EXPECT_EQ(hud->GetFunc(5003)->QXThriftData()->get_FuncName().value_or(""), "Renamed");
}

TEST_F(MainCityTest, LeavingDestroysTheHudAndLaterAddsWaitForTheNextOne) {
    auto hud = Enter();
    ASSERT_TRUE(hud);
    GameEventManager::Instance().Dispatch(GameEventConst::DELETE_MAINUI);
    Frames(2);
    EXPECT_FALSE(hud);
    EXPECT_EQ(overlay->MainUI(), nullptr);
    Route(125, Push(1, {}, Entry(6001, 23)));
    EXPECT_EQ(FunctionManager::Instance().MissingCount(), 1u);

    auto next = EnterShown();
    ASSERT_TRUE(next);
    Frames(2);
    EXPECT_EQ(BarIds(*next, 23), (Ids{6001}));
}

TEST_F(MainCityTest, OneHudPerStayAndNoneFromALoadThatArrivesAfterLeaving) {
    auto& bus = GameEventManager::Instance();
    bus.Dispatch(GameEventConst::CREATE_MAINUI);
    bus.Dispatch(GameEventConst::DELETE_MAINUI);
    Frames(3);
    EXPECT_TRUE(engine::FindObjectsOfType<QXMainUI>(true).empty());
    EXPECT_FALSE(overlay->MainUIObject());

    bus.Dispatch(GameEventConst::CREATE_MAINUI);
    bus.Dispatch(GameEventConst::CREATE_MAINUI);
    Frames(3);
    EXPECT_EQ(engine::FindObjectsOfType<QXMainUI>(true).size(), 1u);
}

TEST_F(MainCityTest, ClickingAButtonOpensItsFunction) {
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Seconds(1);
    auto service = hud->GetFunc(1010);
    ASSERT_TRUE(service);
    auto hit = widgets::SimulatedInput::Click("Function1010");
    ASSERT_TRUE(hit) << hit.blockedBy;
    EXPECT_EQ(buttons->handled, (Ids{1010}));

    ::qx::testing::StepUntil([&] { return Stack().TopSceneId() == 60042; }, 30, scenetest::kFrame);
    EXPECT_EQ(Stack().TopSceneId(), 60042);
}

}  // namespace
}  // namespace qx::shell::functiontest
