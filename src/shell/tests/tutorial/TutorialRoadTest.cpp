// The first lesson of the tutorial as a new player meets it, against the loopback login and game
// servers: the game manager carries the steps, the built step and correction tables decide them,
// the main city's buttons are real click triggers registered under their function ids. The test
// plays the guide screens (a dialog is read to its end, a pointer presses its button), sees the
// saved step kept by the game server, returns to login and finds the lesson resumed there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppNetHost.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/tests/GameMgrTestSupport.h"
#include "dispatch/RegisterDispatch.h"
#include "engine/GameObject.h"
#include "framework/QXGameLifeCycle.h"
#include "network/NetHost.h"
#include "network/NetSetting.h"
#include "network/ResponseParseHelper.h"
#include "network/SocketClient.h"
#include "network/tests/NetTestSupport.h"
#include "network/tests/TableFiles.h"
#include "protocol/ServerListResponse.h"
#include "requests/RequestFactory.h"
#include "shell/ShellAreas.h"
#include "shell/tutorial/GuideManager.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/LoginRoad.h"
#include "tools/client/DefaultLogin.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "widgets/Widget.h"

namespace qx::shell::tutorialtest {
namespace {

using namespace gametest;
using devserver::LoginRoad;
using tutorial::GuideManager;

constexpr int32_t kDialogScreen = 65001;
constexpr int32_t kPointerScreen = 65008;
// The screens the lesson's buttons open.
constexpr int32_t kQuestScreen = 60401, kBagScreen = 97101;
// A screen has stayed on top for half a second.
constexpr int8_t kOnTopCondition = 6;
// The fight's guide condition, and its advance once the result screen is left after a victory.
constexpr int8_t kFightCondition = 4;
constexpr int8_t kResultLeftAfterVictory = 4;

class Host final : public AppNetHost {
  public:
    void Relogin() override {}
};

// The server list's part: the first server is entered as soon as the list comes.
class ServerChoice final : public IResponseParser {
  public:
    void OnParseResponse(const ResponseWrapper& rw) override {
        auto list = rw.As<com::tolvo::messages::ServerListResponse>();
        if (list && list->get_RespType() == 0) RequestFactory::SendServerRequest(1, 1, 0);
    }
};

// The main city's buttons of the lesson, made as the city makes them: one click trigger each.
class CityButtons {
  public:
    CityButtons() {
        for (int32_t id : {1001, 1002, 1003}) {
            auto go = engine::GameObject::Create("button " + std::to_string(id));
            auto trigger = go->AddComponent<QXUIEventTrigger>();
            trigger->SetGuid(id);
            buttons_[id] = trigger;
        }
    }
    ~CityButtons() {
        for (auto& [id, trigger] : buttons_)
            if (trigger)
                engine::DestroyImmediate(engine::Ref<engine::GameObject>(&trigger->gameObject()));
    }
    bool Shown(int32_t id) { return buttons_.at(id)->gameObject().activeSelf(); }
    QXUITriggerState State(int32_t id) { return buttons_.at(id)->State(); }

  private:
    std::map<int32_t, engine::Ref<QXUIEventTrigger>> buttons_;
};

// The loopback servers with the content's first fight.
devserver::LoginRoadOptions FightRoad() {
    devserver::LoginRoadOptions options;
    options.firstFight = devserver::TutorialFight::BuiltScript(QX_CONTENT_DIR);
    return options;
}

class TutorialRoadTest : public GameMgrFixture {
  protected:
    void SetUp() override {
        GameMgrFixture::SetUp();
        nettest::UseQuickSocketPasses();
        NetHost::Set(host_);
        widgets::RegisterComponents();
        dispatch::RegisterDispatchServices();
        // The tutorial of the shell instead of the app tests' recorder.
        QXServices::Instance().Regist<IAppGuide>(nullptr);
        tutorial::Register();
        mgr_ = Settled();
        ResponseParseHelper::Instance().Regist(3, &choice_);
        tables_ = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                             "thrift");
    }
    void TearDown() override {
        if (ResponseParseHelper::HasInstance())
            ResponseParseHelper::Instance().Unregist(3, &choice_);
        SocketClient::instance().Quit();
        road_.Stop();
    }

    void LogIn() {
        GameMgr::ConnectToLoginServer("127.0.0.1", road_.LoginPort());
        RequestFactory::GetLoginRequest(0, client::kDefaultUser, client::kDefaultPassword, "0");
    }
    // Frames until `done`, the overlay, the server choice and the screens answered as they come.
    bool Run(const std::function<bool()>& done) {
        return testing::FramesUntil([&] {
            AnswerScreens();
            return done();
        });
    }
    void AnswerScreens() {
        overlay->Show();
        overlay->Faded();
        // The emoji set of the forced load is ready at once.
        if (auto emoji = std::move(widgets->emojiDone)) emoji();
    }
    // The guide screen the game manager opened last, once it is `screen`: its step.
    std::optional<GuideItem> Opened(int32_t screen, int32_t guideId) {
        if (!Run([&] {
                return !screens->guideItems.empty() &&
                       screens->guideItems.back().GuideId == guideId;
            }))
            return std::nullopt;
        EXPECT_NE(std::find(screens->calls.begin(), screens->calls.end(),
                            "guide scene " + std::to_string(screen)),
                  screens->calls.end());
        return screens->guideItems.back();
    }
    // The dialog screen read to its end.
    void ReadDialog(const GuideItem& step) {
        QXServices::Instance().GetService<IAppGuide>()->handleGuide(step, true);
    }
    // The pointer screen: the player taps the highlighted button, the screen presses it.
    void TapPointed(const GuideItem& step) {
        auto row = GuideManager::Instance().GetGuideItem(step.GuideId);
        ASSERT_TRUE(row);
        EXPECT_TRUE(
            QXServices::Instance().GetService<IGotoGuide>()->PressFunction(row->get_FunctionId()))
            << "no button for function " << row->get_FunctionId();
        QXServices::Instance().GetService<IAppGuide>()->handleGuide(step, true);
    }

    // What the screen stack reports once a screen stayed on top.
    static void OnTop(int32_t screen) {
        GuideManager::Instance().UpdateGuideCondition(kOnTopCondition, screen, 0, 0, 0, true,
                                                      false);
    }

    LoginRoad road_{NetSetting::EncodeKey(), FightRoad()};
    std::shared_ptr<Host> host_ = std::make_shared<Host>();
    std::shared_ptr<nettest::TableFiles> tables_;
    engine::Ref<GameMgr> mgr_;
    ServerChoice choice_;
};

TEST_F(TutorialRoadTest, ANewPlayerLearnsTheMainCityAndResumesAfterTheSavedStep) {
    auto city = std::make_unique<CityButtons>();
    LogIn();

    // A new account enters at step 0: the correction table starts the tutorial at its first
    // fight, a goto step whose request opens the fight at the dungeon's first point. The list
    // runs on the real runner; the game server answers with the fight.
    ASSERT_TRUE(Run([&] { return !screens->gotos.empty(); }))
        << " errors: " << (road_.Errors().empty() ? "" : road_.Errors().front());
    EXPECT_EQ(GuideManager::Instance().LastestGuidId(), 10);
    const std::string fightStep = screens->gotos.back();
    ASSERT_TRUE(GotoRunner::Goto(fightStep, GotoSource::Config,
                                 [&] { screens->Complete("goto " + fightStep); }));
    ASSERT_TRUE(Run([&] { return road_.Fight().Opened() == 1; }));
    // The step is saved once its request went out: a later entry does not fight it again.
    ASSERT_TRUE(Run([&] { return road_.Guides().Saves() == 1; }));
    EXPECT_EQ(road_.Guides().Latest(client::kDefaultUser), 10);
    // Nothing opens while the fight plays; the lesson begins once its result screen is left
    // after the victory, which the battle reports as the fight's guide condition.
    for (int i = 0; i < 10; ++i) {
        AnswerScreens();
        engine::Loop::Step(1.0f / 30);
    }
    EXPECT_TRUE(screens->guideItems.empty());
    GuideManager::Instance().UpdateGuideCondition(kFightCondition, road_.Fight().GeneralId(),
                                                  kResultLeftAfterVictory, 0, 0, false, false);

    // The lesson starts at 100, with the bag hidden and the forge greyed until their unlock
    // steps.
    auto welcome = Opened(kDialogScreen, 100);
    ASSERT_TRUE(welcome) << "calls: " << (screens->calls.empty() ? "" : screens->calls.back())
                         << " / errors: " << (road_.Errors().empty() ? "" : road_.Errors().front());
    EXPECT_EQ(GuideManager::Instance().LastestGuidId(), 100);
    EXPECT_FALSE(city->Shown(1002));
    EXPECT_EQ(city->State(1003), QXUITriggerState::ShowButDisable);
    ReadDialog(*welcome);

    auto quests = Opened(kPointerScreen, 110);
    ASSERT_TRUE(quests);
    TapPointed(*quests);

    // The press opened the quests; the lesson goes on over them once they stayed on top, not
    // before: a screen opened after a guide screen closes it.
    for (int i = 0; i < 10; ++i) {
        AnswerScreens();
        engine::Loop::Step(1.0f / 30);
    }
    EXPECT_EQ(screens->guideItems.back().GuideId, 110);
    EXPECT_FALSE(city->Shown(1002));
    OnTop(kQuestScreen);
    auto aboutQuests = Opened(kDialogScreen, 115);
    ASSERT_TRUE(aboutQuests);
    ReadDialog(*aboutQuests);

    // The quests are left by their own close before the pointer moves on: the bag's pointer
    // then stands over the bare city, not over the quests with the city's bar drawn across them.
    const int32_t questsClose = sceneviewer::BackButtonGuid(kQuestScreen);
    auto closeTrigger =
        engine::GameObject::Create("quests close")->AddComponent<QXUIEventTrigger>();
    closeTrigger->SetGuid(questsClose);
    auto leave = Opened(kPointerScreen, 117);
    ASSERT_TRUE(leave);
    EXPECT_EQ(GuideManager::Instance().GetGuideItem(117)->get_FunctionId(), questsClose);
    EXPECT_FALSE(leave->ShowMainUI) << "the city's bar stays hidden under the quests";
    TapPointed(*leave);
    engine::DestroyImmediate(engine::Ref<engine::GameObject>(&closeTrigger->gameObject()));
    // The content's quests screen carries that close.
    const auto quests60401 = nlohmann::json::parse(uitest::ContentTemplate(kQuestScreen));
    bool carried = false;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.contains("type") && node["type"] == "QXUIEventTrigger" &&
                node.contains("fields") && node["fields"].value("guid", 0) == questsClose)
                carried = true;
            for (const auto& [key, value] : node.items()) walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node) walk(value);
        }
    };
    walk(quests60401);
    EXPECT_TRUE(carried) << "screen " << kQuestScreen << " has no close the pointer can find";

    // The unlock step ran by itself: the bag is there, and the next pointer aims at it.
    auto bag = Opened(kPointerScreen, 130);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(city->Shown(1002));
    EXPECT_EQ(city->State(1002), QXUITriggerState::Normal);
    EXPECT_EQ(road_.Guides().Latest(client::kDefaultUser), 10);
    TapPointed(*bag);

    // Step 130 is saved on the game server; step 200 follows once the bag it opened stayed on
    // top.
    ASSERT_TRUE(Run([&] { return road_.Guides().Saves() == 2; }));
    EXPECT_EQ(road_.Guides().Latest(client::kDefaultUser), 130);
    EXPECT_EQ(screens->guideItems.back().GuideId, 130);
    OnTop(kBagScreen);
    auto lessonOver = Opened(kDialogScreen, 200);
    ASSERT_TRUE(lessonOver);
    EXPECT_FALSE(widgets::UICamera::inputLocked(widgets::InputLock::Guide));

    // Back to login before 200 is read: the account's progress goes with the reset.
    city.reset();
    mgr_->Relogin(false);
    ASSERT_TRUE(Run([] { return !QXGameInfo::IsConnectedToGameServer(); }));
    EXPECT_EQ(GuideManager::Instance().LastestGuidId(), 0);
    EXPECT_FALSE(GuideManager::Instance().ContainFunctionId(1001));

    // The second entry brings 130 back; the lesson goes on at 200 with the bag open.
    city = std::make_unique<CityButtons>();
    ResponseParseHelper::Instance().Regist(3, &choice_);
    screens->guideItems.clear();
    LogIn();
    auto resumed = Opened(kDialogScreen, 200);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(GuideManager::Instance().LastestGuidId(), 200);
    EXPECT_TRUE(city->Shown(1002));
    EXPECT_EQ(city->State(1003), QXUITriggerState::ShowButDisable);
    ReadDialog(*resumed);

    // 200 unlocks the forge and saves 210.
    ASSERT_TRUE(Run([&] { return road_.Guides().Saves() == 3; }));
    EXPECT_EQ(road_.Guides().Latest(client::kDefaultUser), 210);
    EXPECT_EQ(city->State(1003), QXUITriggerState::Normal);
    EXPECT_TRUE(road_.Errors().empty()) << road_.Errors().front();
}

}  // namespace
}  // namespace qx::shell::tutorialtest
