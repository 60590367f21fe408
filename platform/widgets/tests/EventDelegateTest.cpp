/*
 * Exercises callbacks that hold either a lambda or a target component with a method name, run
 * singly or as a list. Named methods are found through a registry, which RegisterMethods fills
 * before a test binds by name. The list tests change the list from inside a running callback, and
 * the last test goes the whole way from template text through simulated clicks to the method.
 */
#include <gtest/gtest.h>

#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

using widgets::EventDelegate;

namespace {

struct Counter : engine::Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
    void Fail() { throw std::runtime_error("fail"); }
};

// Has no registered methods, which lets a test ask for a name that exists only for another type.
struct Other : engine::Behaviour {};

// Several tests call this, so in one process the same names are registered more than once.
void RegisterMethods() {
    EventDelegate::Register<Counter>("Hit", &Counter::Hit);
    EventDelegate::Register<Counter>("Fail", &Counter::Fail);
}

// The first run gives "abc": Fail's exception is logged and does not stop Hit or c after it. Five
// delegates less the one-shots b and Hit, plus the one added by c, leave four.
TEST(EventDelegate, ListRunsInOrderDropsOneShotsAndSurvivesThrows) {
    RegisterMethods();
    auto counter = engine::GameObject::Create("C")->AddComponent<Counter>();
    std::string order;
    std::vector<EventDelegate> list;
    list.emplace_back([&] { order += "a"; });
    list.emplace_back([&] { order += "b"; }, true);
    list.emplace_back(counter, "Fail");
    list.emplace_back(counter, "Hit", true);
    // Growing the vector here can move its elements while one of them is running. The new delegate
    // waits for the next run, hence "aclate" only the second time.
    list.emplace_back([&] {
        order += "c";
        list.emplace_back([&] { order += "late"; });
    });
    // Entries logged earlier would spoil the count of exceptions below.
    engine::Debug::ClearEntries();
    EventDelegate::Execute(list);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Exception).size(), 1u);
    ASSERT_EQ(list.size(), 4u);  // a, Fail, c and the one added while running
    order.clear();
    EventDelegate::Execute(list);
    EXPECT_EQ(order, "aclate");
    EXPECT_EQ(counter->hits, 1);
}

// When c erases a, c itself moves from index 2 to 1 and d from 3 to 2. Removing one-shots by the
// index they had when called would take out d and leave c to run again.
TEST(EventDelegate, ARunThatRemovesEarlierDelegatesDropsExactlyTheOneShotsThatRan) {
    std::string order;
    std::vector<EventDelegate> list;
    list.emplace_back([&] { order += "a"; });
    list.emplace_back([&] { order += "b"; });
    // Runs once and takes "a" out of the list while it runs.
    list.emplace_back(
        [&] {
            order += "c";
            list.erase(list.begin());
        },
        true);
    list.emplace_back([&] { order += "d"; });
    EventDelegate::Execute(list);
    EXPECT_EQ(order, "abcd");
    order.clear();
    EventDelegate::Execute(list);
    EXPECT_EQ(order, "bd") << "c ran once; b and d, which are not one-shot, stay";
}

// isValid is the weaker check: it accepts a name registered for some type, while Execute also
// needs it registered for the target's type. That is why Other with "Hit" counts as valid and
// still throws.
TEST(EventDelegate, TargetsResolveOnlyThroughTheRegistry) {
    RegisterMethods();
    auto go = engine::GameObject::Create("C");
    auto counter = go->AddComponent<Counter>();
    auto other = go->AddComponent<Other>();
    struct Case {
        EventDelegate d;
        bool valid;
        bool runs;
    };
    const Case cases[] = {
        {EventDelegate(counter, "Hit"), true, true},
        {EventDelegate(counter, "Unregistered"), false, false},
        {EventDelegate(other, "Hit"), true, false},  // the name exists, not for this type
        {EventDelegate(engine::Ref<engine::Behaviour>(), "Hit"), false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].d.isValid(), cases[i].valid) << i;
        if (cases[i].runs) {
            EXPECT_NO_THROW(cases[i].d.Execute()) << i;
        } else {
            EXPECT_THROW(cases[i].d.Execute(), qx::InvalidOperationException) << i;
        }
    }
    EXPECT_EQ(counter->hits, 1);
    // Holding a delegate does not keep its target usable; once the object is destroyed the
    // delegate turns invalid.
    EventDelegate gone(counter, "Hit");
    engine::DestroyImmediate(go);
    EXPECT_FALSE(gone.isValid());
}

// The button lists Hit twice, once as a one-shot. The first click therefore adds 2 and the second
// adds 1, which makes 3.
TEST(EventDelegate, TemplateBindsAClickToAMethodByName) {
    RegisterMethods();
    widgets::RegisterComponents();
    engine::ComponentTypes::Register<Counter>("Counter");
    // The event mask has one bit per layer: 32 is 1 << 5, matching the objects on layer 5. Both
    // targets refer to the counter by its id.
    auto tpl = engine::Template::Parse(R"({
      "name": "Root", "layer": 5,
      "components": [{"type": "UICamera", "fields": {"eventMask": 32}},
                     {"type": "Counter", "id": "counter"}],
      "children": [{"name": "Button", "layer": 5, "components": [
          {"type": "Widget"}, {"type": "BoxCollider"},
          {"type": "EventListener", "fields": {"onClick": [
              {"target": {"$ref": "counter"}, "method": "Hit"},
              {"target": {"$ref": "counter"}, "method": "Hit", "oneShot": true}]}}]}]})",
                                       "test");
    auto root = tpl->Instantiate();
    EXPECT_TRUE(widgets::SimulatedInput::Click("Root/Button"));
    EXPECT_TRUE(widgets::SimulatedInput::Click("Root/Button"));
    EXPECT_EQ(root->GetComponent<Counter>()->hits, 3);
}

}  // namespace
