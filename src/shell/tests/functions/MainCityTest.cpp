// The main city as the player meets it: built on entering the game server from the function
// table, fed by the server's operation pushes, shown over the city map, clicked through.
#include "engine/Camera.h"
#include "framework/QXGameLifeCycle.h"
#include "shell/functions/DailyTrace.h"
#include "shell/tests/functions/MainCityFixture.h"
#include "shell/tutorial/GuideManager.h"
#include "shell/tutorial/GuideScenes.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/Events.h"

namespace qx::shell::functiontest {
namespace {

using Ids = std::vector<int32_t>;

// The tutorial as far as the city asks it: whether a step waits to be shown.
class WaitingLesson final : public ISceneGuideReport {
  public:
    bool waits = false;
    bool IsHasNextGuide() override { return waits; }
    void UpdateGuideCondition(int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool) override {}
};

class MainCityTest : public MainCityFixture {
  protected:
    // The HUD shown, with the real tutorial and its pointer screen's template at hand.
    engine::Ref<QXMainUI> EnterShownWithTheTutorial() {
        QXServices::Instance().Regist<IGuideButtons>(nullptr);
        tutorial::Register();
        guidescreens::Register();
        loader->Add(65008, uitest::ContentTemplate(65008));
        return EnterShown();
    }
};

TEST_F(MainCityTest, EnteringBuildsTheBarsFromTheFunctionTableHiddenUntilAScreenShowsThem) {
    auto hud = Enter();
    ASSERT_TRUE(hud);
    EXPECT_FALSE(hud->gameObject().activeSelf());
    Frames(2);
    // Larger function ids first, as the bar's own order asks.
    EXPECT_EQ(BarIds(*hud, 20), (Ids{1010, 1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001}));
    // The return button (row 100001, whose own row opens nothing) goes where the default map
    // kind's does until a map names its kind: the dungeon city.
    EXPECT_EQ(BarIds(*hud, 99), (Ids{FunctionManager::DungeonCity}));
    EXPECT_TRUE(hud->GetFunc(QXMainUI::kReturnFunction));
    EXPECT_EQ(BarIds(*hud, 22),
              (Ids{973020, 97218, 97216, 97213, 97212, 97211, 97210, 97202, 97201, 3002, 3001}));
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

TEST_F(MainCityTest, TheTutorialFindsTheButtonsAndALinkedStepLocksTheOverlayUntilHandled) {
    // The tutorial's own registry instead of the recorder.
    QXServices::Instance().Regist<IGuideButtons>(nullptr);
    tutorial::Register();
    auto hud = EnterShown();
    ASSERT_TRUE(hud);
    Frames(2);
    auto* quests = tutorial::GuideManager::Instance().FindFunction(1001);
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(quests->GetFunctionId(), 1001);
    auto trigger = hud->GetFunc(1001)->gameObject().GetComponent<mainui::QXMenuEventTrigger>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(static_cast<IGuide*>(trigger.Get()), quests);
    EXPECT_FALSE(overlay->InputLocked());
    trigger->LinkGuide();
    EXPECT_TRUE(overlay->InputLocked());
    trigger->HandleGuide();
    EXPECT_FALSE(overlay->InputLocked());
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

// Every button the city shows, with the dev world's operation buttons, lies inside the stage and
// is the one a click at its centre lands on: on a stage of the HUD's own size and a wider one.
TEST_F(MainCityTest, EveryShownButtonLiesOnTheStageAndTakesAClickAtItsCentre) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine::Screen::SetResolution(width, height);
        Route(125, Push(0, {Entry(4001, 21, 2), Entry(4002, 21, 1)}));
        auto hud = EnterShown();
        ASSERT_TRUE(hud);
        Seconds(1);
        // UI space is world space here: one unit a pixel around the screen's centre.
        auto& root = hud->transform();
        ASSERT_EQ(root.position(), engine::Vector3::zero());
        const float halfW = static_cast<float>(width) / 2, halfH = static_cast<float>(height) / 2;
        std::vector<std::string> seen;
        for (auto& item : hud->gameObject().GetComponentsInChildren<QXMainMenuItem>(false)) {
            if (!item || !item->gameObject().activeInHierarchy()) continue;
            const std::string name = item->gameObject().name();
            seen.push_back(name);
            auto widget = item->gameObject().GetComponent<widgets::Widget>();
            ASSERT_TRUE(widget) << name;
            const auto box = widgets::CalculateRelativeWidgetBounds(root, *widget);
            EXPECT_TRUE(box.min.x >= -halfW && box.max.x <= halfW && box.min.y >= -halfH &&
                        box.max.y <= halfH)
                << name << " lies at x " << box.min.x << ".." << box.max.x << ", y " << box.min.y
                << ".." << box.max.y;
            const auto centre = box.center();
            auto hit = widgets::SimulatedInput::At({centre.x, centre.y});
            EXPECT_EQ(hit.receiver, engine::Ref<engine::GameObject>(&item->gameObject()))
                << name << ": " << (hit.receiver ? hit.receiver->name() : hit.blockedBy);
        }
        for (const char* name : {"Function1001", "Function1010", "Function100001", "Function2001",
                                 "Function3001", "Function4001", "Function4002"})
            EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
        GameEventManager::Instance().Dispatch(GameEventConst::DELETE_MAINUI);
        Stack().ClearAll();
        Frames(3);
    }
    engine::Screen::SetResolution(1280, 720);
}

// The lesson's pointer, from the real tutorial and its screen, lies on the city's button it names.
TEST_F(MainCityTest, TheTutorialsPointerLiesOnTheButtonItNames) {
    auto hud = EnterShownWithTheTutorial();
    ASSERT_TRUE(hud);
    Seconds(1);
    for (int32_t function : {1001, 1010, 100001}) {
        SCOPED_TRACE(function);
        GuideItem step;
        step.GuideId = 110;
        step.TemplateId = 65008;
        step.FunctionId = function;
        step.message = "Open it";
        engine::Ref<GuideFunctionScene> pointer;
        Stack().LoadAsync(
            65008,
            [&](SceneMgr::Viewer screen) {
                pointer = engine::Ref<GuideFunctionScene>(
                    dynamic_cast<GuideFunctionScene*>(screen.Get()));
                if (pointer) pointer->SetGuide(step, nullptr);
            },
            false, false);
        ::qx::testing::StepUntil([&] { return static_cast<bool>(pointer); }, 30, scenetest::kFrame);
        ASSERT_TRUE(pointer);
        Seconds(1.5f);
        auto table = pointer->RefData();
        auto frame = table->GetEngineElementTransform(GuideFunctionScene::kFrame);
        ASSERT_TRUE(frame && frame->gameObject().activeInHierarchy());
        auto button = hud->GetFunc(function);
        ASSERT_TRUE(button);
        const auto at = button->transform().position();
        EXPECT_NEAR(frame->position().x, at.x, 0.5f);
        EXPECT_NEAR(frame->position().y, at.y, 0.5f);
        // The frame is on the stage, where a person can tap it.
        EXPECT_LE(std::abs(frame->position().x) + 48, 640.0f);
        EXPECT_LE(std::abs(frame->position().y) + 48, 360.0f);
        pointer->OnBack();
        Frames(3);
    }
}

// The template's show animation loads the daily trace panel under element 50 once: a hidden HUD
// that shows again keeps the one panel.
TEST_F(MainCityTest, TheFirstShowLoadsTheTracePanelOnce) {
    RegisterDailyTraceComponents();
    loader->Add(QXMainUI::kTracePanelTemplate,
                uitest::ContentTemplate(QXMainUI::kTracePanelTemplate));
    auto hud = Enter();
    ASSERT_TRUE(hud);
    auto parent = hud->RefData()->GetEngineElementTransform(QXMainUI::kTraceParent);
    ASSERT_TRUE(parent);
    Seconds(1);
    EXPECT_EQ(parent->childCount(), 0) << "nothing before the HUD shows";
    for (int round = 0; round < 2; ++round) {
        hud->Active(true);
        Seconds(1);
        EXPECT_EQ(parent->childCount(), 1) << round;
        hud->Active(false);
        Seconds(1);
    }
}

// The HUD coming back while the pointer guide is open puts that guide's camera above it.
TEST_F(MainCityTest, ShowingTheHudRaisesAnOpenPointerGuideAboveIt) {
    auto hud = EnterShownWithTheTutorial();
    ASSERT_TRUE(hud);
    Seconds(1);
    engine::Ref<GuideFunctionScene> pointer;
    Stack().LoadAsync(
        65008,
        [&](SceneMgr::Viewer screen) {
            pointer =
                engine::Ref<GuideFunctionScene>(dynamic_cast<GuideFunctionScene*>(screen.Get()));
        },
        false, false);
    ::qx::testing::StepUntil([&] { return static_cast<bool>(pointer); }, 30, scenetest::kFrame);
    ASSERT_TRUE(pointer);
    auto camera = pointer->GetCam();
    ASSERT_TRUE(camera);
    hud->Active(false);
    Seconds(1);
    camera->depth = 40;
    hud->Active(true);
    Seconds(1);
    EXPECT_EQ(camera->depth, 90);
    pointer->OnBack();
    Frames(3);
}

// A lesson's screens draw over the HUD and the conquest map may not open under them: while only
// they stand, the HUD lies on a ground of its own; a screen of the city under it takes its place.
TEST_F(MainCityTest, TheHudStandsOnAGroundOfItsOwnWhileOnlyALessonsScreensStand) {
    auto hud = EnterShownWithTheTutorial();
    ASSERT_TRUE(hud);
    Seconds(1);
    const int32_t map = FunctionManager::ConquestMapScreen;
    const auto open = [&](int32_t id) {
        Stack().LoadAsync(id, nullptr, false, false);
        ASSERT_TRUE(
            ::qx::testing::StepUntil([&] { return Stack().Contain(id); }, 30, scenetest::kFrame));
        // The pointer's step asks for the HUD; this bare screen has none.
        Frames(2);
        hud->Active(true);
        Seconds(1);
    };
    struct Case {
        const char* name;
        std::vector<int32_t> opened;
        bool ground;
    };
    const std::vector<Case> cases = {
        {"the lesson's pointer alone", {65008}, true},
        {"the conquest map", {map}, false},
        {"the pointer over the map", {map, 65008}, false},
        {"the map closed under the pointer", {65008}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.opened.front() != map && Stack().Contain(map)) {
            Stack().Get(map)->OnBack();
            ASSERT_TRUE(::qx::testing::StepUntil([&] { return !Stack().Contain(map); }, 60,
                                                 scenetest::kFrame));
        }
        for (int32_t id : c.opened) open(id);
        EXPECT_EQ(Stack().OpenScreens(), c.opened);
        EXPECT_EQ(hud->StandsOnGround(), c.ground);
    }
}

// The customer-service screen opened from the city has a frame with a Back button; leaving by it
// brings the city's HUD back, as the last screen over the city has closed.
TEST_F(MainCityTest, TheServiceScreenIsLeftByItsBackButtonAndTheHudShowsAgain) {
    for (int32_t id : {3001, 50002, 50002002}) loader->Add(id, uitest::ContentTemplate(id));
    auto hud = Enter();
    ASSERT_TRUE(hud);
    GameEventManager::Instance().Dispatch(
        GameEventConst::MAINUI_VISIBLE,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(true)}));
    Seconds(1);
    ASSERT_TRUE(hud->isShowUI());
    ASSERT_TRUE(widgets::SimulatedInput::Click("Function1010"));
    ::qx::testing::StepUntil([&] { return Stack().TopSceneId() == 60042; }, 30, scenetest::kFrame);
    ASSERT_EQ(Stack().TopSceneId(), 60042);
    Seconds(1);
    EXPECT_FALSE(hud->isShowUI()) << "the full screen hides the HUD";
    auto service = Stack().Get(60042);
    ASSERT_TRUE(service && service->GetSceneObject());
    auto frame = service->GetSceneObject()->GetComponentInChildren<IQXUIBackground>();
    ASSERT_TRUE(frame) << "the screen has its window frame";
    auto* window = dynamic_cast<QXUIBackground*>(frame.Get());
    ASSERT_TRUE(window && window->RefData());
    auto title = window->RefData()->GetEngineElement<widgets::Label>(QXUIBackground::TitleLabel);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->gameObject().activeInHierarchy());
    EXPECT_EQ(title->text(), "Customer service");
    auto back = window->RefData()->GetEngineElementTransform(QXUIBackground::BackButton);
    ASSERT_TRUE(back && back->gameObject().activeInHierarchy());
    const auto p = back->position();
    EXPECT_LE(std::abs(p.x) + 40, 640.0f);
    EXPECT_LE(std::abs(p.y) + 40, 360.0f);
    auto hit = widgets::SimulatedInput::At({p.x, p.y});
    ASSERT_TRUE(hit) << hit.blockedBy;
    EXPECT_EQ(hit.receiver, engine::Ref<engine::GameObject>(&back->gameObject()));
    widgets::SimulatedInput::SendClick(hit);
    ::qx::testing::StepUntil([&] { return !Stack().Contain(60042); }, 60, scenetest::kFrame);
    EXPECT_FALSE(Stack().Contain(60042));
    Seconds(1);
    EXPECT_TRUE(hud->isShowUI()) << "the HUD shows again once the last screen over it closed";
    EXPECT_TRUE(widgets::SimulatedInput::At({hud->GetFunc(1001)->transform().position().x,
                                             hud->GetFunc(1001)->transform().position().y}));

    // On the bare city a function that opens nothing says so, one message after the other: the
    // closed dialog host's threshold does not hold the next one back.
    for (int32_t function : {1012, 1013}) {
        SCOPED_TRACE(function);
        EXPECT_FALSE(FunctionManager::OnFunction(function));
        ASSERT_TRUE(::qx::testing::StepUntil(
            [&] { return Stack().TopSceneId() == DialogMgr::HostSceneId; }, 60, scenetest::kFrame));
        Seconds(2.5f);
        EXPECT_FALSE(Stack().Contain(DialogMgr::HostSceneId)) << "the message closed by itself";
    }
}

// The city is never left bare in the game: once the last screen over it has closed (here the
// conquest map itself, as the back key closes it), the map stands under the HUD again; a lesson
// step waiting leads the player on from the bare city, and the road in fills the stack itself.
TEST_F(MainCityTest, TheConquestMapStandsAgainOnceTheLastScreenHasClosed) {
    struct Case {
        const char* name;
        GameLifeCycle phase;
        bool lessonWaits, mapAgain;
    };
    const std::vector<Case> cases = {
        {"in the game", GameLifeCycle::Game, false, true},
        {"a lesson step waits", GameLifeCycle::Game, true, false},
        {"on the road in", GameLifeCycle::ForceLoad, false, false},
    };
    auto lesson = std::make_shared<WaitingLesson>();
    QXServices::Instance().Regist<ISceneGuideReport>(lesson);
    const auto before = QXGameLifeCycle::Instance().LifeCycle();
    auto hud = EnterShown();
    ASSERT_TRUE(hud && hud->isShowUI());
    const int32_t map = FunctionManager::ConquestMapScreen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXGameLifeCycle::Instance().SetLifeCycle(c.phase);
        lesson->waits = c.lessonWaits;
        if (!Stack().Contain(map)) Stack().LoadAsync(map, nullptr, false, false);
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return Stack().TopSceneId() == map; }, 30,
                                             scenetest::kFrame));
        Stack().TopScene()->OnBack();
        ASSERT_TRUE(::qx::testing::StepUntil([&] { return Stack().OpenScreens().empty(); }, 60,
                                             scenetest::kFrame));
        Seconds(1);
        EXPECT_EQ(Stack().OpenScreens(), c.mapAgain ? Ids{map} : Ids{});
        EXPECT_TRUE(hud->isShowUI());
    }
    QXGameLifeCycle::Instance().SetLifeCycle(before);
}

}  // namespace
}  // namespace qx::shell::functiontest
