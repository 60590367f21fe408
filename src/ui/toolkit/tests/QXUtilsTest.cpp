/*
 * Checks the small helpers of the toolkit: guarded callbacks, activation of scene objects,
 * identity card validation and the event a pressed model sends. Callbacks and event handlers are
 * tied to an owner, either a shared pointer or an engine object's token, and the callback tests
 * destroy that owner to see later calls skipped. The activation tests count enable and disable
 * events, so a redundant switch shows up as an unwanted extra count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "ui/toolkit/QXUtils.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

struct Target {
    std::vector<int> calls;
    void Hit(int v) { calls.push_back(v); }
};

TEST(QXUtilsCallbackTest, CallsOnlyBoundLiveActions) {
    auto target = std::make_shared<Target>();
    int statics = 0;
    Callback<void(int)> unset;
    Callback<void(int)> free([&](int) { ++statics; });
    // Binding does not keep the target alive: the reset further down leaves the callback invalid
    // although the callback object still exists.
    auto bound = Callback<void(int)>::Bind<&Target::Hit>(target);

    QXUtils::DoCallback(unset, 1);
    QXUtils::DoCallback(free, 2);
    QXUtils::DoCallback(bound, 3);
    EXPECT_EQ(statics, 0);  // a free routine is not bound to an object
    EXPECT_EQ(target->calls, std::vector<int>{3});
    EXPECT_FALSE(QXUtils::IsValid(unset));
    EXPECT_FALSE(QXUtils::IsValid(free));
    EXPECT_TRUE(QXUtils::IsValid(bound));

    target.reset();
    EXPECT_FALSE(QXUtils::IsValid(bound));
    QXUtils::DoCallback(bound, 4);  // owner gone: skipped, no throw
}

TEST(QXUtilsCallbackTest, TwoArgumentsOnEngineOwner) {
    auto go = GameObject::Create("owner");
    std::vector<std::string> seen;
    Callback<void(int, std::string)> cb(
        go.Token(), [&](int a, const std::string& b) { seen.push_back(std::to_string(a) + b); });
    QXUtils::DoCallback(cb, 7, std::string("x"));
    // Destroying the object ends its token, so the second call is dropped and "8y" is never
    // recorded.
    engine::DestroyImmediate(go);
    QXUtils::DoCallback(cb, 8, std::string("y"));
    EXPECT_EQ(seen, std::vector<std::string>{"7x"});
}

class ActivationRecorder : public engine::Behaviour {
  public:
    int enables = 0, disables = 0;

  protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST(QXUtilsActivationTest, ObjectsComponentsAndOthers) {
    auto go = GameObject::Create("o");
    auto rec = go->AddComponent<ActivationRecorder>();
    // Adding the component to an active object enables it at once, so the counts below start from
    // one.
    ASSERT_EQ(rec->enables, 1);

    QXUtils::SetActive(go, true);  // already active: no event
    EXPECT_EQ(rec->enables, 1);
    QXUtils::SetActiveSafe(Ref<engine::Component>(rec), false);  // a component: its object
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(rec->disables, 1);
    QXUtils::SetActiveSafe(go, false);
    // The object was already inactive, so no second disable event may arrive.
    EXPECT_EQ(rec->disables, 1);
    QXUtils::SetActiveSafe(go, true);
    EXPECT_TRUE(go->activeSelf());

    auto shader = engine::Shader::Register("Test/Plain");
    QXUtils::SetActiveSafe(shader, false);  // not a scene object: nothing
    QXUtils::SetActiveSafe(Ref<GameObject>(), false);
    engine::DestroyImmediate(go);
    QXUtils::SetActiveSafe(go, false);  // destroyed: nothing
}

TEST(IDCardValidationTest, Numbers) {
    struct Case {
        const char* id;
        bool valid;
        const char* why;
    };
    // The 18th character checks the first 17: their weighted sum modulo 11 picks it, with X for
    // remainder 2. For 11010519491231002X the sum is 167, and 167 mod 11 is 2. 440304200102301235
    // has a matching check digit (172 mod 11 is 7, written 5), so its date is what fails it. The
    // 15-character form has a two-digit year and no check character.
    const Case cases[] = {
        {"11010519491231002X", true, "upper-case check character"},
        {"11010519491231002x", true, "lower-case check character"},
        {"110105194912310021", false, "wrong check character"},
        {"440304200101011236", true, "digit check character"},
        {"110105200002290013", true, "leap day of a leap year"},
        {"440304200102301235", false, "2001-02-30"},
        {"100304200101011236", false, "province 10"},
        {"990304200101011236", false, "province 99"},
        {"01010519491231002X", false, "leading zero"},
        {"1101051949123100XX", false, "x inside the first 17"},
        {"110105194913310029", false, "month 13"},
        {"110105491231002", true, "15 characters"},
        {"110105490230002", false, "15 characters, February 30"},
        {"990105491231002", false, "15 characters, province 99"},
        {"011051949123100", false, "15 characters, leading zero"},
        {"1101054912310021", false, "16 characters"},
        {"", false, "empty"},
    };
    for (const auto& c : cases) EXPECT_EQ(IDCardValidation::CheckIDCard(c.id), c.valid) << c.why;
}

TEST(ModelPhysicsTest, PressAndClickBecomeTheModelPressEvent) {
    widgets::RegisterComponents();
    auto cam = GameObject::Create("cam");
    cam->AddComponent<widgets::UICamera>();
    auto model = GameObject::Create("Model");
    model->AddComponent<widgets::BoxCollider>();
    auto physics = model->AddComponent<ModelPhysics>();

    std::vector<bool> events;
    auto owner = GameObject::Create("listener");
    // The handler is tied to the listener object's token, so that object has to exist while the
    // events are sent.
    GameEventManager::Instance().Register(
        GameEventConst::WIDGET_MODEL_PRESS,
        GameEventHandler(owner.Token(), [&](const InputPtr& in) -> OutPtr {
            events.push_back(in->GetParam<bool>(0));
            return nullptr;
        }));
    engine::Loop::Step(0.02f);

    ASSERT_TRUE(widgets::SimulatedInput::Press("Model"));
    ASSERT_TRUE(widgets::SimulatedInput::Release("Model"));
    physics->OnFunction();
    // Press sends true and release false. OnFunction then sends a single true, with no matching
    // false after it.
    EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace qx
