/*
 * Exercises setters, change listeners, pivots and alpha inheritance on hand-built objects, then
 * reads similar properties from a tree loaded from JSON. The hand-built tests attach a Widget to a
 * fresh object and check its state straight after the calls, without stepping the engine loop. The
 * template test goes through parse, instantiate and copy, so it also covers how a component
 * reference follows the tree it belongs to.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

using engine::GameObject;

namespace {

TEST(Widget, SettersNotifyOnlyOnRealChange) {
    auto go = GameObject::Create("W");
    auto w = go->AddComponent<widgets::Widget>();
    int calls = 0;
    int id = w->AddChangeListener([&](widgets::Widget&) { ++calls; });
    // Compared as a difference at the end, so whatever was counted while the component was set up
    // does not matter.
    uint64_t before = w->changeCount();
    struct Step {
        std::function<void()> change;
        int expectCalls;
    };
    // The steps share one widget and build on each other, so their order matters: the second alpha
    // of 0.5 is silent only because the step before it already set that value.
    const Step steps[] = {
        {[&] { w->set_width(100); }, 0},  // the default: no change
        {[&] { w->set_width(50); }, 1},
        {[&] { w->set_height(1); }, 1},  // raised to the minimum of 2
        {[&] { w->set_alpha(0.5f); }, 1},
        {[&] { w->set_alpha(0.5f); }, 0},
        {[&] { w->set_depth(3); }, 1},
        {[&] { w->set_pivot(widgets::Pivot::TopLeft); }, 1},
        {[&] { w->set_color(w->color()); }, 0},
        {[&] { w->set_applyGradient(true); }, 1},
        {[&] { w->set_gradientTop(engine::Color::black()); }, 1},
        {[&] { w->set_gradientBottom(w->gradientBottom()); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        int at = calls;
        steps[i].change();
        EXPECT_EQ(calls - at, steps[i].expectCalls) << "step " << i;
    }
    EXPECT_EQ(w->height(), 2);
    // Seven is the sum of the expectCalls column: the counter moves once per notified change and
    // stays put on the silent steps.
    EXPECT_EQ(w->changeCount() - before, 7u);
    w->RemoveChangeListener(id);
    // Depth goes from 3 to 4, a real change, so an unchanged call total shows that the listener is
    // gone.
    w->set_depth(4);
    EXPECT_EQ(calls, 7);
}

TEST(Widget, ListenerRemovedByAnotherDuringNotifyIsNotCalled) {
    auto w = GameObject::Create("W")->AddComponent<widgets::Widget>();
    int second = 0;
    int secondId = 0;
    // Holds secondId by reference because the id exists only after the next statement; it is read
    // when set_depth notifies.
    w->AddChangeListener([&](widgets::Widget& self) { self.RemoveChangeListener(secondId); });
    secondId = w->AddChangeListener([&](widgets::Widget&) { ++second; });
    w->set_depth(1);
    EXPECT_EQ(second, 0);
}

TEST(Widget, PivotOffsets) {
    auto w = GameObject::Create("W")->AddComponent<widgets::Widget>();
    // x runs from 0 at the left to 1 at the right and y from 0 at the bottom to 1 at the top,
    // hence {1, 0} for BottomRight.
    const std::pair<widgets::Pivot, engine::Vector2> cases[] = {
        {widgets::Pivot::TopLeft, {0, 1}},
        {widgets::Pivot::Center, {0.5f, 0.5f}},
        {widgets::Pivot::BottomRight, {1, 0}},
        {widgets::Pivot::Right, {1, 0.5f}},
    };
    for (auto [p, expected] : cases) {
        w->set_pivot(p);
        EXPECT_EQ(w->pivotOffset(), expected) << static_cast<int>(p);
    }
}

TEST(Widget, AlphaMultipliesThroughPanelsAndParents) {
    auto root = GameObject::Create("Root");
    auto outer = root->AddComponent<widgets::Panel>();
    outer->alpha = 0.5f;
    auto mid = GameObject::Create("Mid");
    mid->transform().SetParent(&root->transform());
    auto midWidget = mid->AddComponent<widgets::Widget>();
    midWidget->set_alpha(0.5f);
    auto leaf = GameObject::Create("Leaf");
    leaf->transform().SetParent(&mid->transform());
    auto w = leaf->AddComponent<widgets::Widget>();
    // The panel's 0.5 times the parent widget's 0.5 times the leaf's own untouched alpha of 1.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.25f);
}

TEST(Widget, ComponentsLoadFromTemplateJson) {
    // The template names its components by type string, so the types are registered before it is
    // parsed and instantiated.
    widgets::RegisterComponents();
    auto tpl = engine::Template::Parse(R"({
      "name": "Root", "layer": "UI",
      "components": [{"type": "Panel", "fields": {"depth": 2, "alpha": 0.5}},
                     {"type": "Atlas", "id": "atlas", "fields": {
                         "sprites": [{"name": "btn", "width": 40, "height": 20}]}}],
      "children": [
        {"name": "Title", "components": [{"type": "Label", "fields": {
            "text": "[ff0000]Hi[-]", "width": 300, "height": 40, "depth": 5,
            "color": [1, 1, 1, 0.5], "elementId": "title", "overflowMethod": 2}}]},
        {"name": "Icon", "components": [{"type": "Sprite", "fields": {
            "atlas": {"$ref": "atlas"}, "spriteName": "btn", "type": 3, "fillAmount": 0.25}}]}
      ]})",
                                       "test");
    auto root = tpl->Instantiate();
    auto label = root->transform().Find("Title")->gameObject().GetComponent<widgets::Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "[ff0000]Hi[-]");
    EXPECT_EQ(label->depth(), 5);
    EXPECT_EQ(label->elementId(), "title");
    EXPECT_FLOAT_EQ(label->alpha(), 0.5f);
    EXPECT_EQ(label->overflowMethod(), widgets::Overflow::ResizeFreely);
    EXPECT_EQ(label->processedText(), "Hi");
    // The label's own 0.5, from the fourth colour component, times the 0.5 of the Panel on the
    // root.
    EXPECT_FLOAT_EQ(label->finalAlpha(), 0.25f);
    auto sprite = root->transform().Find("Icon")->gameObject().GetComponent<widgets::Sprite>();
    ASSERT_TRUE(sprite);
    // Needs both halves of the lookup: the "$ref" resolved to the root's Atlas, and an entry
    // called "btn" in it.
    EXPECT_TRUE(sprite->isValid());
    EXPECT_EQ(sprite->type(), widgets::SpriteType::Filled);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0.25f);

    // A copy keeps the fields and points the sprite at the copied atlas.
    auto copy = engine::Instantiate(root);
    auto copiedSprite =
        copy->transform().Find("Icon")->gameObject().GetComponent<widgets::Sprite>();
    EXPECT_EQ(copiedSprite->atlas(), copy->GetComponent<widgets::Atlas>());
    EXPECT_EQ(copiedSprite->spriteName(), "btn");
    // The template colour stays known after the colour changes.
    label->set_color(engine::Color::black());
    // Black has red 0, so the red of 1 checked below can only come from the template's [1, 1, 1,
    // 0.5].
    EXPECT_FLOAT_EQ(label->defaultColor().a, 0.5f);
    EXPECT_FLOAT_EQ(label->defaultColor().r, 1);
}

}  // namespace
