/*
 * Tests three components: a goto trigger that turns a command list into screen requests, a key
 * binding that turns keys into presses and clicks of the trigger on its object, and a setting that
 * writes a render queue into materials. Input goes in through static key and touch simulators, and
 * many results show after a step of the engine loop. The key tests let a frame pass between down
 * and up, because the binding looks at the keys as the loop steps. Services are registered with
 * QXServices before the call that needs them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "testing/LogCapture.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXGotoTrigger.h"
#include "ui/framework/QXKeyBinding.h"
#include "ui/framework/QXRenderQueue.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using engine::Ref;
using EventType = QXUIEventTrigger::EventType;
using widgets::SimulatedInput;

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
}

// ---- goto trigger ----

// The screen stack as goto lists reach it: the screens asked for.
struct RecordingStack : IGotoSceneStack {
    std::vector<int32_t> loads;
    // The callback is dropped, so a command list gets no screen back and the test sees the request
    // alone.
    void LoadAsync(int32_t id, std::function<void(IGotoScreen*)>) override { loads.push_back(id); }
    void LoadDialogHost(std::function<void(IDialogHost*)>) override {}
};

// The click travels from the listener to _onClick of the trigger, from there to the entry of type
// 3, the click, and on to OnFunction of the goto trigger, which reads cmdText and asks the stack
// for screen 68045.
TEST(GotoTrigger, AButtonRunsItsTemplatesCommandList) {
    RegisterTriggers();
    widgets::RegisterComponents();
    auto stack = std::make_shared<RecordingStack>();
    QXServices::Instance().Regist<IGotoSceneStack>(stack);
    test::RecordingAudio::Install();
    test::UIScene scene;
    auto tpl = engine::Template::Parse(R"({
      "name": "Shop", "layer": 5,
      "components": [
        {"type": "BoxCollider"},
        {"type": "EventListener", "fields": {"onClick": [{"target": {"$ref": "trigger"}, "method": "_onClick"}]}},
        {"type": "QXGotoTrigger", "id": "goto", "fields": {"cmdText": "{\"Items\":[{\"Sid\":68045}]}"}},
        {"type": "QXUIEventTrigger", "id": "trigger", "fields": {
          "triggers": [{"type": 3, "delegates": [{"target": {"$ref": "goto"}, "method": "OnFunction"}]}]}}
      ]})",
                                       "shop");
    tpl->Instantiate(&scene.root->transform());
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/Shop"));
    EXPECT_EQ(stack->loads, (std::vector<int32_t>{68045}));
}

// No cmdText is set. OnFunction is called directly, so the object needs neither a scene nor a
// listener.
TEST(GotoTrigger, AnEmptyListDoesNothing) {
    auto stack = std::make_shared<RecordingStack>();
    QXServices::Instance().Regist<IGotoSceneStack>(stack);
    auto go = engine::GameObject::Create("Button");
    auto trigger = go->AddComponent<QXGotoTrigger>();
    testing::LogCapture log;
    trigger->OnFunction();
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_TRUE(stack->loads.empty());
}

// ---- key binding ----

class KeyBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTriggers();
        go = scene.Button("Ok");
        trigger = go->AddComponent<QXUIEventTrigger>();
        // Several taps follow each other within a test; with the self lock on, later ones would
        // fall into the lock of the first.
        trigger->lockSelf = false;
        for (auto type : {EventType::OnPress, EventType::OnClick}) {
            QXUIEventTrigger::EventTrigger e;
            e.type = type;
            e.delegates.emplace_back([this, type](const TriggerCallArgs&) {
                heard.push_back(type == EventType::OnPress ? "press" : "click");
            });
            trigger->triggers.push_back(std::move(e));
        }
        binding = go->AddComponent<QXUIKeyBinding>();
        binding->keyCode = 13;
        Frames(1);  // starts the binding
    }
    // The frame between down and up lets the binding see both changes. The last one lets it act on
    // the release before the caller checks.
    void Tap(int32_t key) {
        QXKeyInput::Press(key);
        Frames(1);
        QXKeyInput::Release(key);
        Frames(1);
    }

    test::UIScene scene;
    Ref<engine::GameObject> go;
    Ref<QXUIEventTrigger> trigger;
    Ref<QXUIKeyBinding> binding;
    std::vector<std::string> heard;
};

TEST_F(KeyBindingTest, AClickFiresOnKeyUpAfterItsKeyDown) {
    QXKeyInput::Press(13);
    Frames(5);
    EXPECT_TRUE(heard.empty()) << "holding does nothing";
    QXKeyInput::Release(13);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
    Frames(2);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(KeyBindingTest, AKeyUpWithoutItsKeyDownIsNoClick) {
    QXKeyInput::Press(13);
    binding->set_enabled(false);  // the key down happens while the binding does not look
    Frames(1);
    binding->set_enabled(true);
    // The key was already down when the binding came back, so this release has no key down of its
    // own to complete.
    QXKeyInput::Release(13);
    Frames(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(KeyBindingTest, APressFiresOnKeyDown) {
    binding->action = QXUIKeyBinding::Action::Press;
    QXKeyInput::Press(13);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"press"}));
    QXKeyInput::Release(13);
    Frames(1);
    EXPECT_EQ(heard.size(), 1u);
}

// Any fires even with a modifier held, None refuses a held shift on either side, and the value 9,
// which is none of the names used here, does not fire even with nothing held.
TEST_F(KeyBindingTest, Modifiers) {
    using M = QXUIKeyBinding::Modifier;
    struct Case {
        M modifier;
        std::vector<int32_t> held;
        bool fires;
    };
    const Case cases[] = {
        {M::Any, {QXKeyInput::LeftAlt}, true},
        {M::Shift, {}, false},
        {M::Shift, {QXKeyInput::RightShift}, true},
        {M::Ctrl, {QXKeyInput::LeftControl}, true},
        {M::Alt, {QXKeyInput::LeftShift}, false},
        {M::None, {}, true},
        {M::None, {QXKeyInput::LeftShift}, false},
        {M::None, {QXKeyInput::RightShift}, false},
        {static_cast<M>(9), {}, false},
    };
    for (const auto& c : cases) {
        heard.clear();
        binding->modifier = c.modifier;
        // The modifiers go down before the key and come up after it, so they are held for the
        // whole tap.
        for (auto k : c.held) QXKeyInput::Press(k);
        Tap(13);
        for (auto k : c.held) QXKeyInput::Release(k);
        Frames(1);
        EXPECT_EQ(!heard.empty(), c.fires) << static_cast<int>(c.modifier);
    }
}

// The tap after unlocking yields exactly one click, so the keys swallowed under the lock are not
// delivered late.
TEST_F(KeyBindingTest, AnyInputLockSwallowsTheKeys) {
    for (auto lock :
         {widgets::InputLock::System, widgets::InputLock::Network, widgets::InputLock::Guide}) {
        heard.clear();
        widgets::UICamera::SetInputLocked(lock, true);
        Tap(13);
        EXPECT_TRUE(heard.empty()) << static_cast<int>(lock);
        widgets::UICamera::SetInputLocked(lock, false);
        Tap(13);
        EXPECT_EQ(heard, (std::vector<std::string>{"click"})) << static_cast<int>(lock);
    }
}

TEST_F(KeyBindingTest, ATextInputTakesTheKeysExceptNumlock) {
    auto field = scene.Button("Name");
    // Moves the field off the Ok button, which would otherwise sit at the same place, so that the
    // click selects the input.
    field->transform().set_localPosition({400, 0, 0});
    auto input = field->AddComponent<widgets::Input>();
    ASSERT_TRUE(SimulatedInput::Click("UIRoot/Name"));
    ASSERT_TRUE(input->isSelected());
    Tap(13);
    EXPECT_TRUE(heard.empty());
    binding->keyCode = QXKeyInput::Numlock;
    Tap(QXKeyInput::Numlock);
    EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
    input->set_isSelected(false);
    binding->keyCode = 13;
    Tap(13);
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "click"}));
}

// The binding looks for a trigger on its own object when it starts, so the result is read after
// one frame.
TEST(KeyBinding, WithoutATriggerTheBindingIsDead) {
    test::UIScene scene;
    auto binding = scene.Button("Bare")->AddComponent<QXUIKeyBinding>();
    binding->keyCode = 13;
    Frames(1);
    EXPECT_FALSE(binding->Enabled());
}

// ---- render queue ----

struct Renderers {
    Renderers() {
        // The shader has to be registered before Find asks for it. Each object gets a material of
        // its own, so a change to one queue does not show in the other.
        engine::Shader::Register("Unlit/Transparent Colored", {});
        root = engine::GameObject::Create("Effect");
        auto child = engine::GameObject::Create("Spark");
        child->transform().SetParent(&root->transform());
        auto shader = engine::Shader::Find("Unlit/Transparent Colored");
        for (auto& go : {root, child}) {
            auto r = go->AddComponent<engine::Renderer>();
            r->set_sharedMaterials({engine::Material::Create(shader)});
            renderers.push_back(r);
        }
    }
    std::vector<int> Queues() {
        std::vector<int> q;
        for (auto& r : renderers) q.push_back(r->materials()[0]->renderQueue());
        return q;
    }
    Ref<engine::GameObject> root;
    std::vector<Ref<engine::Renderer>> renderers;
};

TEST(RenderQueue, AppliesOnWakeToEveryMaterialBelow) {
    Renderers fx;
    // The root sleeps while rendQ is set, so waking it is what applies the value; no frame is
    // stepped before the check.
    fx.root->SetActive(false);
    auto setting = fx.root->AddComponent<RenderQueueSetting>();
    setting->rendQ = 3100;
    fx.root->SetActive(true);
    EXPECT_EQ(fx.Queues(), (std::vector<int>{3100, 3100}));
}

TEST(RenderQueue, ZeroNeverTouchesMaterials) {
    Renderers fx;
    auto before = fx.Queues();
    fx.root->AddComponent<RenderQueueSetting>();
    Frames(3);
    EXPECT_EQ(fx.Queues(), before);
}

TEST(RenderQueue, AppliesOncePerValue) {
    Renderers fx;
    auto setting = fx.root->AddComponent<RenderQueueSetting>();
    setting->rendQ = 3100;
    Frames(1);
    // A marker written past the setting. It survives two frames while rendQ stays 3100 and is
    // overwritten once rendQ changes to 3200.
    fx.renderers[0]->materials()[0]->set_renderQueue(2000);
    Frames(2);
    EXPECT_EQ(fx.Queues(), (std::vector<int>{2000, 3100})) << "the same value is not applied again";
    setting->rendQ = 3200;
    Frames(1);
    EXPECT_EQ(fx.Queues(), (std::vector<int>{3200, 3200}));
}

TEST(RenderQueue, AnInactiveObjectWaitsUntilItIsActive) {
    Renderers fx;
    auto setting = fx.root->AddComponent<RenderQueueSetting>();
    fx.root->SetActive(false);
    // The value changes while the object is inactive, and stepping the loop does not carry it to
    // the materials until the object is active again.
    setting->rendQ = 3100;
    auto before = fx.Queues();
    Frames(2);
    EXPECT_EQ(fx.Queues(), before);
    fx.root->SetActive(true);
    Frames(1);
    EXPECT_EQ(fx.Queues(), (std::vector<int>{3100, 3100}));
}

TEST(RenderQueue, ADelayPostponesTheFirstApplication) {
    Renderers fx;
    fx.root->SetActive(false);
    auto setting = fx.root->AddComponent<RenderQueueSetting>();
    setting->rendQ = 3100;
    setting->delay = 0.5f;
    setting->set_enabled(false);  // only the delayed call applies
    fx.root->SetActive(true);
    auto before = fx.Queues();
    // At 1/30 s a frame, ten frames are about 0.33 s, short of the delay of 0.5 s; eight more make
    // 0.6 s.
    Frames(10);
    EXPECT_EQ(fx.Queues(), before);
    Frames(8);
    EXPECT_EQ(fx.Queues(), (std::vector<int>{3100, 3100}));
}

}  // namespace
}  // namespace qx
