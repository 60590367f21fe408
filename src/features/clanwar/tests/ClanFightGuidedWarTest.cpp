// The guided war as the tutorial plays it from the built guide table: the game manager carries
// the steps (traffic ignored, the guided map, answers injected, a dialog, the pointer at the
// finish, traffic back), the war screen draws the injected answers while the server's own frames
// are dropped, and the tutorial's skip during an injected step stops the steps there. A player
// saved inside the guided war ends it on the real map over the conquest map, and the real map's
// back key comes back to the conquest map.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppGuide.h"
#include "app/GameMgr.h"
#include "device/SdkPeer.h"
#include "features/clanwar/ClanwarAreas.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/map/ClanFightMapItem.h"
#include "features/clanwar/map/ClanFightMapView.h"
#include "features/clanwar/tests/CaptainClan.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/NetMgr.h"
#include "protocol/OprationRequest.h"
#include "protocol/QX8_ClanFightRequest.h"
#include "requests/RequestServices.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "shell/tutorial/GuideManager.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/ClanwarWorld.h"
#include "ui/framework/AppScreensService.h"
#include "ui/framework/GotoSeams.h"

namespace qx::features::clanwar::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::ClanwarWorld;
using engine::Ref;
using shell::tutorial::GuideManager;
using View = ClanFightMapView;

// The guided war's steps in the guide table.
constexpr int32_t kStart = 11600, kIgnore = 11610, kInjectMap = 11630, kDialog = 11640,
                  kInjectTaken = 11650, kPointer = 11660, kEnd = 11690;
constexpr int32_t kDialogScreen = 65001, kPointerScreen = 65008;
constexpr int32_t kFinishFunction = 68069001;
// The conquest map the game's entry opens under everything, stood in for by a plain screen (its
// own view is another feature's).
constexpr const char* kConquestStandIn = R"({"name": "ConquestMap", "layer": 5,
  "components": [{"type": "QXSceneViewer", "id": "screen"}],
  "children": [{"name": "Camera", "layer": 5,
    "components": [{"type": "Camera"}, {"type": "UICamera"}]}]})";

// What left the client: the tutorial's saves by step, the war's requests by kind.
struct Sent {
    std::vector<int32_t> saves;
    std::vector<int8_t> war;
};
Sent Take() {
    Sent out;
    for (const auto& rw : feed::TakeRequests()) {
        if (auto save = std::dynamic_pointer_cast<msg::OprationRequest>(rw->request))
            out.saves.push_back(save->get_Id());
        else if (auto war = std::dynamic_pointer_cast<msg::QX8_ClanFightRequest>(rw->request))
            out.war.push_back(war->get_ReqType());
    }
    return out;
}

class ClanFightGuidedWarTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        loader->Add(GameMgr::ConquerScreen, kConquestStandIn);
        BeCaptainInClan();
        AppScreensService::Install();
        // The game manager's saves go through the real request builders, as in the client.
        RegisterRequestServices();
        // The game manager as the tutorial's step controller, as the game's entry makes it; with
        // no SDK to answer its start it stays out of the client's start-up.
        ::device::SdkPeer::SetAvailable(false);
        mgr = GameMgr::Instance();
        ::device::SdkPeer::SetAvailable(true);
        ASSERT_TRUE(mgr);
        auto guide = QXServices::Instance().GetService<IAppGuide>();
        ASSERT_TRUE(guide);
        guide->SetController(mgr.Get());
        feed::DropRequests();
    }
    void TearDown() override {
        NetMgr::Instance().SetIgnoreReqResp(false);
        if (mgr) engine::DestroyImmediate(Ref<engine::Object>(&mgr->gameObject()));
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override {
        RegisterAll();
        GameMgr::RegisterComponentType();
    }
    std::vector<int32_t> Templates() const override {
        return {View::GuideSceneId, View::SceneId, kDialogScreen, kPointerScreen};
    }

    static int32_t Latest() { return GuideManager::Instance().LastestGuidId(); }
    static Ref<View> Guided() {
        return WaitFor<View>(View::GuideSceneId, [](View&) { return true; });
    }
    // The clan the guided map draws on a point.
    static int32_t DrawnClan(const Ref<View>& map, int32_t point) {
        auto item = map ? map->GetPoint(point) : Ref<ClanFightMapItem>();
        auto record = item ? item->QXThriftData() : nullptr;
        return record ? record->get_Clan_id() : -100;
    }
    // The step's screen read or pressed to its end, as the guide screens end their steps.
    static void Finish(int32_t guideId) {
        auto row = GuideManager::Instance().GetGuideItem(guideId);
        ASSERT_TRUE(row) << guideId;
        QXServices::Instance().GetService<IAppGuide>()->handleGuide(
            shell::tutorial::ToAppItem(*row), true);
    }
    static bool Until(const std::function<bool()>& done, int frames = 300) {
        return ::qx::testing::StepUntil(done, frames, scenetest::kFrame);
    }

    // The guided war's dialog and pointer played to the finish's press; then the real map.
    static Ref<View> PlayToTheRealMap() {
        if (!Until([] { return SceneMgr::Instance().Contain(kDialogScreen); }, 300)) return {};
        Finish(kDialog);
        if (!Until([] { return SceneMgr::Instance().Contain(kPointerScreen); }, 300)) return {};
        QXServices::Instance().GetService<IGotoGuide>()->PressFunction(kFinishFunction);
        Finish(kPointer);
        return WaitFor<View>(View::SceneId, [](View&) { return true; });
    }

    Ref<GameMgr> mgr;
};

TEST_F(ClanFightGuidedWarTest, TheGuideStepsPlayTheGuidedWarToTheRealMap) {
    auto& ctrl = ClanFightCtrl::Instance();
    // The entry activates the step a saved player is corrected to.
    GuideManager::Instance().ActiveGuide(kStart, nullptr);
    auto sent = Take();
    EXPECT_EQ(sent.saves, (std::vector<int32_t>{kStart})) << "saved before traffic is ignored";
    EXPECT_GE(Latest(), kIgnore);
    EXPECT_TRUE(NetMgr::Instance().IgnoreReqResp());

    // The goto opens the guided map; its entry request is dropped; the injected map arrives.
    auto map = Guided();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Until([&] { return ctrl.IsGuidWar(); }));
    EXPECT_EQ(Latest(), kInjectMap);
    EXPECT_EQ(ctrl.Points().size(), 9u);
    EXPECT_EQ(DrawnClan(map, 4), GuidEnemyClanId(ClanwarWorld::kCaptainClan));
    EXPECT_EQ(DrawnClan(map, 1), ClanwarWorld::kCaptainClan);
    ASSERT_TRUE(ctrl.GetTroop(1));
    EXPECT_EQ(ctrl.GetTroop(1)->get_User_id(), devserver::LoginRoad::kUserId);
    sent = Take();
    EXPECT_TRUE(sent.war.empty() && sent.saves.empty()) << "requests are dropped";

    // The server's own war, framed as it comes, is dropped whole while traffic is ignored.
    ClanwarWorld world;
    devserver::WorldRecords real;
    msg::QX8_ClanFightRequest enter;
    enter.set_ReqType(ClanwarWorld::kEnter);
    ASSERT_TRUE(devserver::AskWorld(world, devserver::LoginRoad::kCaptainRole,
                                    ClanwarWorld::kWarRequest, enter, real));
    ASSERT_TRUE(scenetest::FeedAnswers(real, false));
    Frames(5);
    EXPECT_TRUE(ctrl.IsGuidWar());
    EXPECT_EQ(ctrl.Points().size(), 9u) << "the real map did not get through";

    // The hand-over comes after the step's delay: the dialog, read to its end.
    ::qx::testing::StepSeconds(1.0, scenetest::kFrame);
    EXPECT_EQ(Latest(), kInjectMap);
    ASSERT_TRUE(Until([] { return SceneMgr::Instance().Contain(kDialogScreen); }, 60));
    EXPECT_EQ(Latest(), kDialog);
    Finish(kDialog);
    // The second answer: the watchtower falls to the player's clan, the vanguard stands on it.
    ASSERT_TRUE(Until([&] { return DrawnClan(map, 4) == ClanwarWorld::kCaptainClan; }, 30));
    EXPECT_EQ(Latest(), kInjectTaken);
    EXPECT_EQ(ctrl.GetTroop(1)->get_Point_id(), 4);
    EXPECT_EQ(ctrl.Points().size(), 9u);

    // The pointer at the finish: the avatar marches home, the war is left for the real map.
    ASSERT_TRUE(Until([] { return SceneMgr::Instance().Contain(kPointerScreen); }, 90));
    EXPECT_EQ(Latest(), kPointer);
    ASSERT_TRUE(GuideManager::Instance().FindFunction(kFinishFunction));
    EXPECT_TRUE(QXServices::Instance().GetService<IGotoGuide>()->PressFunction(kFinishFunction));
    Finish(kPointer);
    EXPECT_FALSE(NetMgr::Instance().IgnoreReqResp());
    EXPECT_EQ(Latest(), kEnd);
    ASSERT_TRUE(Until([] { return SceneMgr::Instance().Contain(View::SceneId); }, 600));
    Frames(10);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::GuideSceneId));
    EXPECT_FALSE(ctrl.IsGuidWar());
    sent = Take();
    EXPECT_EQ(sent.saves, (std::vector<int32_t>{kEnd}));
    EXPECT_EQ(sent.war, (std::vector<int8_t>{ClanFightCtrl::ExitMap, ClanFightCtrl::EnterMap}))
        << "the guided war is left and the real one entered";
}

TEST_F(ClanFightGuidedWarTest, TheSkipDuringAnInjectedStepStopsTheStepsThere) {
    auto& ctrl = ClanFightCtrl::Instance();
    GuideManager::Instance().ActiveGuide(kStart, nullptr);
    auto map = Guided();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Until([&] { return ctrl.IsGuidWar(); }));
    ASSERT_EQ(Latest(), kInjectMap);
    feed::DropRequests();
    GameEventManager::Instance().Dispatch(GameEventConst::GUIDE_SKIP);
    EXPECT_TRUE(map->GuideEnded());
    EXPECT_FALSE(ctrl.IsGuidWar());
    EXPECT_FALSE(NetMgr::Instance().IgnoreReqResp()) << "leaving the war lets traffic through";
    ::qx::testing::StepSeconds(3.0, scenetest::kFrame);
    EXPECT_EQ(Latest(), kInjectMap) << "the pending hand-over never came";
    EXPECT_FALSE(SceneMgr::Instance().Contain(kDialogScreen));
    EXPECT_TRUE(SceneMgr::Instance().Contain(View::SceneId));
    EXPECT_EQ(Take().war, (std::vector<int8_t>{ClanFightCtrl::ExitMap, ClanFightCtrl::EnterMap}));
}

// The game's entry for a player saved inside the guided war opens only the steps' screens; the
// war's end puts the conquest map under the real map, so the real map's back key returns to it.
TEST_F(ClanFightGuidedWarTest, AnEntryInsideTheGuidedWarEndsOnTheRealMapOverTheConquestMap) {
    GuideManager::Instance().SetLastestGuidId(kStart);
    mgr->StartRoutine(mgr->GotoGame(true, ""));
    // The entry waits out its force load first.
    ASSERT_TRUE(Until([] { return SceneMgr::Instance().Contain(View::GuideSceneId); }, 900));
    auto guided = Guided();
    ASSERT_TRUE(guided);
    Frames(2);
    EXPECT_EQ(SceneMgr::Instance().OpenScreens().back(), View::GuideSceneId);

    auto map = PlayToTheRealMap();
    ASSERT_TRUE(map);
    Frames(10);
    EXPECT_EQ(SceneMgr::Instance().OpenScreens(),
              (std::vector<int32_t>{GameMgr::ConquerScreen, View::SceneId}));
    mgr->ProcessBackKey();
    Frames(5);
    EXPECT_EQ(SceneMgr::Instance().OpenScreens(), (std::vector<int32_t>{GameMgr::ConquerScreen}));
    EXPECT_EQ(SceneMgr::Instance().TopSceneId(), GameMgr::ConquerScreen);
}

}  // namespace
}  // namespace qx::features::clanwar::test
