// The first steps on a main-city-like screen of the real screen stack: its function buttons are
// click triggers of a template, registered with the tutorial as the screen opens; the player taps
// the button a pointer step highlights; the tutorial's input lock holds real touches back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentTypes.h"
#include "shell/ShellAreas.h"
#include "shell/tests/tutorial/TutorialTestSupport.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "widgets/Events.h"

namespace qx::shell::tutorialtest {
namespace {

using scenetest::kFrame;
using widgets::SimulatedInput;

constexpr int32_t kCity = 104100;
constexpr int32_t kPointer = 65008;

std::vector<int32_t>& Used() {
    static std::vector<int32_t> used;
    return used;
}

// The city's handler of its buttons: the function of the button used.
class CityButtonView : public engine::Behaviour {
  public:
    void OnFunction(int32_t functionId) { Used().push_back(functionId); }
    static void Register() {
        QXTriggerDelegate::Register<CityButtonView>("OnFunction", &CityButtonView::OnFunction);
        engine::ComponentTypes::Register<CityButtonView>("CityButtonView");
    }
};

// A function button side by side with the others: its element id and its click trigger's guide
// id are the function id.
std::string Button(int32_t functionId, int x) {
    const std::string id = std::to_string(functionId);
    return R"({"name": "Fn)" + id + R"(", "layer": 5, "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [
      {"type": "Widget", "fields": {"elementId": ")" +
           id + R"(", "width": 80, "height": 80}},
      {"type": "BoxCollider"},
      {"type": "CityButtonView", "id": "view)" +
           id + R"("},
      {"type": "EventListener", "fields": {"onClick": [{"target": {"$ref": "trigger)" +
           id +
           R"("}, "method": "_onClick"}]}},
      {"type": "QXUIEventTrigger", "id": "trigger)" +
           id + R"(", "fields": {"guid": )" + id + R"(, "triggers": [{"type": 3, "arg": )" + id +
           R"(, "delegates": [{"target": {"$ref": "view)" + id +
           R"("}, "method": "OnFunction"}]}]}}]})";
}

std::string CityJson() {
    auto json = scenetest::ScreenJson();
    const std::string tail = "\n  ]}";
    return json.substr(0, json.size() - tail.size()) + ",\n    " + Button(1001, -100) + ",\n    " +
           Button(1002, 100) + tail;
}

// The game manager and the pointer screen in one: a pointer step waits for its button to be
// used, then ends; every other step is read at once.
class PointerStandIn final : public ISceneGuideController {
  public:
    void activeGuide(const GuideItem& item, std::function<void()>) override {
        if (item.TemplateId != kPointer) {
            GuideManager::Instance().handleGuide(item.GuideId);
            return;
        }
        pending = GuideManager::Instance().GetGuideItem(item.GuideId);
    }
    void saveGuide(const GuideItem& item) override { saved.push_back(item.GuideId); }
    void handleGuide(int32_t) override {}
    // The player used a function: the pointer that waits for it ends.
    void Used(int32_t functionId) {
        if (!pending || pending->get_FunctionId() != functionId) return;
        auto step = pending;
        pending.reset();
        GuideManager::Instance().handleGuide(step, true);
    }
    GuideRow pending;
    std::vector<int32_t> saved;
};

class GuideCityScreenTest : public scenetest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterTriggers();
        CityButtonView::Register();
        Used().clear();
        QXGameInfo::IsConnectedToGameServer() = true;
        tutorial::Register();
        Screens({{kCity}});
        loader->Add(kCity, CityJson());
        auto pointer = [](int32_t id, int32_t functionId) {
            return With(Step(id, kPointer),
                        [functionId](msg::GuideItem& s) { s.set_FunctionId(functionId); });
        };
        std::vector<GuideRow> steps{
            With(pointer(110, 1001), [](msg::GuideItem& s) { s.set_NextGuidId(120); }),
            With(Step(120, tutorial::FunctionUnlockKind),
                 [](msg::GuideItem& s) {
                     s.set_FunctionId(1002);
                     s.set_FunctionType(0);
                     s.set_NextGuidId(130);
                 }),
            With(pointer(130, 1002), [](msg::GuideItem& s) {
                s.set_SaveState(1);
                s.set_LockDuration(1500);
            })};
        tables->Write("GuideItemList",
                      msg::GuideItemList(std::make_shared<std::vector<GuideRow>>(steps)));
        GuideManager::Instance().RegistCtrl(&standIn);
    }
    // Taps the button, then hands the uses the city heard to the pointer.
    widgets::TouchResult Tap(int32_t functionId) {
        Used().clear();
        auto result = SimulatedInput::Click("#" + std::to_string(functionId));
        for (int32_t used : Used()) standIn.Used(used);
        return result;
    }
    PointerStandIn standIn;
};

TEST_F(GuideCityScreenTest, ThePlayerTapsTheHighlightedButtonsAndTheLockHoldsTouchesBack) {
    ASSERT_TRUE(Open(kCity));
    ASSERT_TRUE(GuideManager::Instance().ContainFunctionId(1001));
    ASSERT_TRUE(GuideManager::Instance().ContainFunctionId(1002));
    GuideManager::Instance().initFunctionState();  // a new player: the bag is hidden
    EXPECT_EQ(Tap(1002).blockedBy, "inactive");

    GuideManager::Instance().ActiveGuide(110, nullptr);
    ASSERT_TRUE(standIn.pending);
    EXPECT_EQ(standIn.pending->get_GuideId(), 110);
    EXPECT_TRUE(Tap(1001));
    // The unlock ran in between; the bag is pointed at and shown.
    ASSERT_TRUE(standIn.pending);
    EXPECT_EQ(standIn.pending->get_GuideId(), 130);
    EXPECT_FALSE(widgets::UICamera::inputLocked(widgets::InputLock::Guide));
    EXPECT_TRUE(Tap(1002));
    EXPECT_EQ(standIn.saved, (std::vector<int32_t>{130}));

    // Nothing follows 130: touches wait out its lock, then reach the buttons again.
    EXPECT_EQ(Tap(1001).blockedBy, "input locked");
    testing::StepSeconds(1.0, kFrame);
    EXPECT_EQ(Tap(1001).blockedBy, "input locked");
    testing::StepSeconds(0.6, kFrame);
    auto after = Tap(1001);
    EXPECT_TRUE(after) << after.blockedBy;
    EXPECT_EQ(Used(), (std::vector<int32_t>{1001}));
}

}  // namespace
}  // namespace qx::shell::tutorialtest
