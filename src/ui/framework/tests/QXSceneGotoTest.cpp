// The screen's side of goto lists over the real screen stack: screens from test templates, a
// function button in a screen's template pressed through its click trigger, requests seen by the
// network manager's monitor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/EngineSteps.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/QXSceneGoto.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/GotoFakes.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"

namespace qx {
namespace {

using namespace scenetest;

// A screen whose goto hooks write to the call list.
class GotoProbeScreen : public ProbeScreen {
  public:
    static void Register() { engine::ComponentTypes::Register<GotoProbeScreen>("GotoProbeScreen"); }

  protected:
    void HandleGotoMsg(const std::string& msg) override { Note("msg " + msg); }
    void HandleGotoExtraEvent(int32_t extraId) override {
        Note("extra " + std::to_string(extraId));
    }
};

// What a function button's entries call.
class PressedView : public engine::Behaviour {
  public:
    void OnCode(int32_t code) { Calls().push_back("press " + std::to_string(code)); }
    static void Register() {
        QXTriggerDelegate::Register<PressedView>("OnCode", &PressedView::OnCode);
        engine::ComponentTypes::Register<PressedView>("PressedView");
    }
};

// The requests handed to the network manager, in the call list.
struct RequestsInCalls : IMonitor {
    bool OnMonitorRequest(const RequestWrapper& rw) override {
        auto record = std::dynamic_pointer_cast<msg::ConfirmmationRequest>(rw.request);
        Calls().push_back("request " + std::to_string(record ? record->get_TargetID() : -1));
        return false;
    }
    bool OnMonitorResponse(const ResponseWrapper&) override { return false; }
};

// A function button: entries for click (code 11), press (code 12) and toggle change (code 13).
std::string ButtonJson(int32_t guid) {
    return R"({"name": "Fn)" + std::to_string(guid) + R"(", "components": [
      {"type": "PressedView", "id": "view"},
      {"type": "QXUIEventTrigger", "fields": {"guid": )" +
           std::to_string(guid) + R"(, "triggers": [
        {"type": 3, "arg": 11, "delegates": [{"target": {"$ref": "view"}, "method": "OnCode"}]},
        {"type": 1, "arg": 12, "delegates": [{"target": {"$ref": "view"}, "method": "OnCode"}]},
        {"type": 22, "arg": 13, "delegates": [{"target": {"$ref": "view"}, "method": "OnCode"}]}
      ]}}]})";
}

// A screen template with a function button under the screen.
std::string ScreenWithButton(int32_t guid) {
    auto json = ScreenJson("GotoProbeScreen");
    const std::string tail = "\n  ]}";
    return json.substr(0, json.size() - tail.size()) + ",\n    " + ButtonJson(guid) + tail;
}

class SceneGotoTest : public SceneFixture {
  protected:
    static constexpr int32_t kA = 600, kB = 601, kFn = 60001;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterTriggers();
        GotoProbeScreen::Register();
        PressedView::Register();
        RegistGotoServices();
        rows.push_back(MakeRow({.id = kA}));
        // Above A, so that A stays open under it.
        rows.push_back(MakeRow({.id = kB, .level = 20}));
        WriteRows();
        loader->Add(kA, ScreenWithButton(kFn));
        loader->Add(kB, ScreenJson("GotoProbeScreen"));
        auto items = std::make_shared<OrderedMap<int16_t, std::shared_ptr<msg::RequestItem>>>();
        items->insert_or_assign(
            gototest::kRequestType,
            std::make_shared<msg::RequestItem>(gototest::kRequestType,
                                               "com.tolvo.messages.ConfirmmationRequest"));
        RequestProtocolManager::Instance().SetData(std::make_shared<msg::RequestItemList>(items));
        NetMgr::Instance().Regist(requests_);
        Calls().clear();
    }
    void TearDown() override {
        NetMgr::Instance().Unregist(requests_);
        SceneFixture::TearDown();
    }
    // The calls other than the stack's layer, focus and cache traffic.
    static std::vector<std::string> GotoCalls() {
        std::vector<std::string> out;
        for (const auto& c : Calls()) {
            if (c.find(" layer ") != std::string::npos || c.find(" top") != std::string::npos ||
                c.find(" covered") != std::string::npos)
                continue;
            out.push_back(c);
        }
        return out;
    }
    static bool Finished() {
        return std::find(Calls().begin(), Calls().end(), "finish") != Calls().end();
    }
    bool Run(const std::string& list) {
        return GotoRunner::Goto(list, GotoSource::Config, [] { Calls().push_back("finish"); });
    }

    std::shared_ptr<RequestsInCalls> requests_ = std::make_shared<RequestsInCalls>();
};

TEST_F(SceneGotoTest, AListOpensAPressesItsFunctionSendsItsRequestThenOpensB) {
    ASSERT_TRUE(Run(R"({"Items":[{"Sid":600,"FunctionId":60001,"Request":)" +
                    nlohmann::json(gototest::Request(7)).dump() +
                    R"(},{"Sid":601,"Msg":"tab","ExtraId":4}]})"));
    ASSERT_TRUE(testing::StepUntil(Finished, 60, kFrame));
    // Click and toggle change run; the press entry is not among a goto press's kinds.
    EXPECT_EQ(GotoCalls(), (std::vector<std::string>{"press 11", "press 13", "request 7",
                                                     "601 msg tab", "601 extra 4", "finish"}));
    EXPECT_TRUE(Stack().Contain(kA));
    EXPECT_TRUE(Stack().Contain(kB));
    Frames(10);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "finish"), 1);
}

TEST_F(SceneGotoTest, CommandsWithoutAScreenOrWithItsOwnIdRunOnTheScreenThatHasTheChain) {
    ASSERT_TRUE(
        Run(R"({"Items":[{"Sid":600},{"ExtraId":5,"Msg":"here"},{"Sid":600,"ExtraId":6}]})"));
    ASSERT_TRUE(testing::StepUntil(Finished, 60, kFrame));
    EXPECT_EQ(GotoCalls(),
              (std::vector<std::string>{"600 msg here", "600 extra 5", "600 extra 6", "finish"}));
    EXPECT_EQ(loader->Count(kA), 1);
}

// The screen runs a command three frames after it received it, so a screen that has just opened
// starts before the command reaches it.
TEST_F(SceneGotoTest, ACommandWaitsThreeFramesOrItsDelay) {
    Open(kA);
    auto screen = Stack().Get(kA);
    ASSERT_TRUE(screen);
    struct Case {
        std::string list;
        int framesBefore;  // frames in which nothing may run yet
    };
    const std::vector<Case> cases{
        {R"({"Items":[{"ExtraId":1}]})", 2},
        // 200 ms at 30 frames a second: six frames.
        {R"({"Items":[{"ExtraId":1,"Delay":200}]})", 5},
    };
    for (const auto& c : cases) {
        Calls().clear();
        screen->Goto(c.list, 0, false, [] { Calls().push_back("finish"); });
        Frames(c.framesBefore);
        EXPECT_TRUE(GotoCalls().empty()) << c.list;
        ASSERT_TRUE(testing::StepUntil(Finished, 30, kFrame)) << c.list;
        EXPECT_EQ(GotoCalls(), (std::vector<std::string>{"600 extra 1", "finish"})) << c.list;
    }
}

// A list or sub-component may register its buttons only once it has loaded: the press is tried
// again every half second without holding the chain back, and stops when the screen goes.
TEST_F(SceneGotoTest, AFunctionButtonThatComesLaterIsPressedOnceWhenItIsThere) {
    ASSERT_TRUE(Run(R"({"Items":[{"Sid":600,"FunctionId":60002}]})"));
    ASSERT_TRUE(testing::StepUntil(Finished, 60, kFrame));
    Frames(30);
    EXPECT_EQ(GotoCalls(), (std::vector<std::string>{"finish"}));
    auto screen = Stack().Get(kA);
    ASSERT_TRUE(screen);
    auto button = engine::Template::Parse(ButtonJson(60002), "button");
    button->Instantiate(screen->GetTransform(0).Get());
    Frames(30);
    EXPECT_EQ(GotoCalls(), (std::vector<std::string>{"finish", "press 11", "press 13"}));
}

TEST_F(SceneGotoTest, ARetryEndsWhenTheScreenObjectIsDeactivated) {
    ASSERT_TRUE(Run(R"({"Items":[{"Sid":600,"FunctionId":60002}]})"));
    ASSERT_TRUE(testing::StepUntil(Finished, 60, kFrame));
    auto screen = Stack().Get(kA);
    ASSERT_TRUE(screen);
    screen->Hide();
    auto button = engine::Template::Parse(ButtonJson(60002), "button");
    button->Instantiate(screen->GetTransform(0).Get());
    screen->Show();
    Frames(30);
    EXPECT_EQ(GotoCalls(), (std::vector<std::string>{"finish"}));
}

// Commands without a screen that the stack runs press by guide id through the registry
// RegistGotoServices puts in place: every entry of the button runs.
TEST_F(SceneGotoTest, AGuideIdCommandPressesTheButtonOnTheOpenScreen) {
    Open(kA);
    Calls().clear();
    ASSERT_TRUE(Run(R"({"Items":[{"Guid":60001},{"Guid":60009}]})"));
    EXPECT_EQ(GotoCalls(),
              (std::vector<std::string>{"press 11", "press 12", "press 13", "finish"}));
    EXPECT_FALSE(scenegoto::ContainFunctionId(60009));
}

}  // namespace
}  // namespace qx
