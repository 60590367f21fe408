// The clickable placeholder: its callbacks and the trigger and collider it reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// Each test starts with one object that carries the reference table and the item. It has no
// trigger or collider, so a test that needs one adds it to the same object, where the item is
// expected to find it.
class EmptyItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        go_ = GameObject::Create("empty");
        table_ = go_->AddComponent<QXRefData>();
        item_ = go_->AddComponent<EmptyItem>();
    }
    // A trigger whose toggle entry calls the item's click handler.
    Ref<QXUIEventTrigger> AddTrigger() {
        toggle_ = go_->AddComponent<widgets::Toggle>();
        toggle_->onChange.clear();
        auto trigger = go_->AddComponent<QXUIEventTrigger>();
        trigger->lockSelf = false;
        QXUIEventTrigger::EventTrigger entry;
        entry.type = QXUIEventTrigger::EventType::OnToggleChange;
        // The lambda captures this local copy, so the handler keeps its own reference to the item
        // and does not depend on the fixture's member.
        Ref<EmptyItem> held = item_;
        entry.delegates.emplace_back(
            QXTriggerDelegate::Function([held](const TriggerCallArgs&) { held->OnFunction(); }));
        // push_back stores a copy, so the entry must have its type and delegate before this line.
        trigger->triggers.push_back(entry);
        trigger->Preprocess();
        return trigger;
    }

    Ref<GameObject> go_;
    Ref<QXRefData> table_;
    Ref<EmptyItem> item_;
    Ref<widgets::Toggle> toggle_;
    std::vector<std::string> calls_;
};

TEST_F(EmptyItemTest, ClickCallsThePlainCallbackFirstThenTheIndexedOne) {
    item_->Index = 4;
    item_->SetAction(Callback<void(int32_t)>(
        [this](int32_t i) { calls_.push_back("indexed " + std::to_string(i)); }));
    // Set second but expected first, so the order comes from OnFunction and not from registration.
    // Both callbacks stay set: one SetAction overload does not replace the other.
    item_->SetAction(Callback<void()>([this] { calls_.push_back("plain"); }));
    item_->OnFunction();
    EXPECT_EQ(calls_, (std::vector<std::string>{"plain", "indexed 4"}));

    calls_.clear();
    // Only the plain callback is removed. The click must skip it and still pass Index, 4, to the
    // other one.
    item_->clickAction = nullptr;
    item_->OnFunction();
    EXPECT_EQ(calls_, (std::vector<std::string>{"indexed 4"}));
}

TEST_F(EmptyItemTest, ToggleClickRunsTheEntriesAndTurnsTheToggleOnWithoutItsEvent) {
    AddTrigger();
    int toggleEvents = 0;
    toggle_->listeners.Add([&toggleEvents] { ++toggleEvents; });
    item_->SetAction(Callback<void()>([this] { calls_.push_back("plain"); }));
    // The click runs the trigger's toggle entry, whose delegate calls OnFunction, which calls the
    // plain callback. The toggle ends up on while its listener count stays at 0.
    item_->OnToggleClick();
    EXPECT_TRUE(toggle_->value());
    EXPECT_EQ(toggleEvents, 0);
    EXPECT_EQ(calls_, (std::vector<std::string>{"plain"}));
}

TEST_F(EmptyItemTest, ButtonOperationsReachTheTriggerOnItsObject) {
    auto trigger = AddTrigger();
    item_->SetTriggerFunctionID(61005);
    EXPECT_EQ(trigger->Guid(), 61005);

    // Distinct x and y values show that only the sign of x changes: 2 becomes -2 for 99 and
    // returns to 2 for 0.
    trigger->transform().set_localScale(engine::Vector3(2, 3, 1));
    item_->ReverseSprite(99);
    EXPECT_EQ(trigger->transform().localScale(), engine::Vector3(-2, 3, 1));
    item_->ReverseSprite(0);
    EXPECT_EQ(trigger->transform().localScale(), engine::Vector3(2, 3, 1));
}

// Each call has to tolerate the absent components. The unchanged scale shows that ReverseSprite
// does not fall back to flipping the item's own object.
TEST_F(EmptyItemTest, WithoutTriggerOrColliderTheOperationsDoNothing) {
    item_->SetTriggerFunctionID(1);
    item_->SetButtonText("x");
    item_->SetButtonSprite(3);
    item_->ReverseSprite(1);
    item_->DisableButtonCollider(true);
    item_->OnToggleClick();
    EXPECT_EQ(go_->transform().localScale(), engine::Vector3::one());
}

TEST_F(EmptyItemTest, ColliderAndChildNodeFollowTheirFlags) {
    auto collider = go_->AddComponent<widgets::BoxCollider>();
    // The flag means "disable", so true switches the collider off and false switches it on again.
    item_->DisableButtonCollider(true);
    EXPECT_FALSE(collider->enabled());
    item_->DisableButtonCollider(false);
    EXPECT_TRUE(collider->enabled());

    auto child = toolkittest::AddElement(*table_, *go_, 7);
    // Hidden first, so the active state checked below can only come from the call with the child's
    // table id, 7.
    child->SetActive(false);
    item_->SetChildNodeVisiable(7);
    EXPECT_TRUE(child->activeSelf());
}

}  // namespace
}  // namespace qx
