/*
 * Checks how scene objects and tween groups are turned into plain records and back. An object is
 * recorded as its own name and its parents' names, and the record is resolved by scoring live
 * objects against that name list. A group record is rebuilt as a component on another host object,
 * with its step still pointing at the same target.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/toolkit/tween/TweenExport.h"

namespace {

using engine::GameObject;
using engine::Ref;
using qx::SceneObjectEditor;

// An empty parent, passed as {}, leaves the object at the top of the scene.
Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent) {
    auto go = GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    return go;
}

TEST(TweenExport, NamePathsCompareFromTheObjectUp) {
    struct Case {
        std::vector<std::string> a, b;
        int expected;
    };
    // Lists start with the object's own name. The score counts equal names from there until the
    // first difference or the end of the shorter list; a differing own name or an empty list gives
    // -1.
    const Case cases[] = {
        {{"Icon", "Row", "Root"}, {"Icon", "Row", "Root"}, 3},
        {{"Icon", "Row", "Root"}, {"Icon", "Row", "Other"}, 2},
        {{"Icon", "Row"}, {"Icon", "Row", "Root"}, 2},
        {{"Icon", "Row"}, {"Label", "Row"}, -1},
        {{}, {"Icon"}, -1},
        {{"Icon"}, {}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneObjectEditor::GetCompareVal(c.a, c.b), c.expected);
}

TEST(TweenExport, TheObjectWhoseParentsMatchFurtherWins) {
    auto rootA = Child("Root", {});
    auto rowA = Child("Row", rootA);
    auto iconA = Child("Icon", rowA);
    auto rootB = Child("Other", {});
    auto rowB = Child("Row", rootB);
    // Both icons share the names Icon and Row and differ in the third. The record of iconB scores
    // 3 on iconB and 2 on iconA, so the object created later still wins.
    auto iconB = Child("Icon", rowB);
    EXPECT_EQ(SceneObjectEditor::GetParents(iconB),
              (std::vector<std::string>{"Icon", "Row", "Other"}));
    EXPECT_EQ(SceneObjectEditor::Deserialize(SceneObjectEditor::Serialize(iconB)), iconB);
    EXPECT_EQ(SceneObjectEditor::Deserialize(SceneObjectEditor::Serialize(iconA)), iconA);
    // Equal scores: the first in the engine's order.
    EXPECT_EQ(SceneObjectEditor::Deserialize({{"Icon", "Row"}}), iconA);
    // A differing own name is never chosen, whatever its parents.
    EXPECT_FALSE(SceneObjectEditor::Deserialize({{"Label", "Row", "Root"}}));
}

TEST(TweenExport, AGroupRoundTrips) {
    // The target stays in the scene throughout, so the rebuilt step can refer to this very object.
    auto target = Child("Target", Child("Panel", {}));
    auto source = GameObject::Create("Source")->AddComponent<qx::nTweenGroup>();
    source->sequenceId = 77;
    source->isAuto = true;
    source->fromNow = true;
    source->mMode = qx::nTweenGroup::PlayMode::PingPong;
    qx::nTweener step;
    step.groupId = 3;
    step.selfId = 9;
    step.target = target;
    step.nStyle = qx::nTweenStyle::Alpha;
    step.callback = false;
    step.tweener.from = {1, 2, 3, 4};
    step.tweener.to = {5, 6, 7, 8};
    step.tweener.delay = 0.5f;
    step.tweener.duration = 2;
    step.tweener.text = "t";
    step.tweener.style = widgets::TweenStyle::Loop;
    source->tweens.push_back(step);

    auto record = qx::nTweenGroupDataEditor::Serialize(*source);
    auto host = GameObject::Create("Host");
    auto copy = qx::nTweenGroupDataEditor::Deserialize(record, *host);
    EXPECT_EQ(copy->sequenceId, 77);
    EXPECT_TRUE(copy->isAuto);
    EXPECT_TRUE(copy->fromNow);
    EXPECT_EQ(copy->mMode, qx::nTweenGroup::PlayMode::PingPong);
    ASSERT_EQ(copy->tweens.size(), 1u);
    const auto& c = copy->tweens[0];
    EXPECT_EQ(c.groupId, 3);
    EXPECT_EQ(c.selfId, 9);
    EXPECT_EQ(c.target, target);
    EXPECT_EQ(c.nStyle, qx::nTweenStyle::Alpha);
    EXPECT_FALSE(c.callback);
    EXPECT_EQ(c.tweener.from, (qx::TweenVector4{1, 2, 3, 4}));
    EXPECT_EQ(c.tweener.to, (qx::TweenVector4{5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(c.tweener.delay, 0.5f);
    EXPECT_FLOAT_EQ(c.tweener.duration, 2);
    EXPECT_EQ(c.tweener.text, "t");
    EXPECT_EQ(c.tweener.style, widgets::TweenStyle::Loop);

    // Without steps the record has no step list, and the rebuilt group none either.
    source->tweens.clear();
    // The list is optional and left unset, not stored as an empty one, and the rebuild accepts
    // that.
    auto bare = qx::nTweenGroupDataEditor::Serialize(*source);
    EXPECT_FALSE(bare.tweens.has_value());
    EXPECT_TRUE(
        qx::nTweenGroupDataEditor::Deserialize(bare, *GameObject::Create("H2"))->tweens.empty());
}

}  // namespace
