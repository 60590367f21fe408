/*
 * Checks the Utils helpers that decide whether a scroll list fits or should move, start entrance
 * tweens, and compute how long a tween sequence lasts. ScrollList builds a panel, a scroll view
 * and evenly spaced entries, so the expected results follow from simple arithmetic on positions
 * and clip size. The tween tests step the engine loop by hand and look at the components both
 * before and after the delays have run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tween/GameTweeners.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// A clipping panel with a scroll view and entries of 100 x 100, entry i at -100 i on the
// scroll axis (entry 0 centred on the view).
struct ScrollList {
    // Declared before panel because members are initialised in declaration order and panel is
    // added to this object.
    Ref<GameObject> view = GameObject::Create("List");
    Ref<widgets::Panel> panel = view->AddComponent<widgets::Panel>();
    std::vector<Ref<widgets::Widget>> entries;

    ScrollList(int count, widgets::ScrollMovement movement, engine::Vector2 clip) {
        panel->clipping = widgets::Clipping::SoftClip;
        panel->clipSize = clip;
        view->AddComponent<widgets::ScrollView>()->movement = movement;
        // Horizontal entries run to the right, entry i at x = 100 i; otherwise they run downwards,
        // at y = -100 i.
        const bool horizontal = movement == widgets::ScrollMovement::Horizontal;
        for (int i = 0; i < count; ++i) {
            auto go = GameObject::Create("Entry" + std::to_string(i));
            go->transform().SetParent(&view->transform(), false);
            const float at = -100.0f * static_cast<float>(i);
            go->transform().set_localPosition(horizontal ? engine::Vector3{-at, 0, 0}
                                                         : engine::Vector3{0, at, 0});
            entries.push_back(go->AddComponent<widgets::Widget>());
        }
    }
    // True when the list is short enough for the view. The index is not checked, so current must
    // be below the entry count.
    bool Fits(int current) {
        return Utils::ScrollViewDragCountLimit(&entries, entries[current], panel);
    }
    // True when the list should move for the given entry; the same index rule applies.
    bool Moves(int current) {
        return Utils::ScrollViewDragLimit(&entries, entries[current], panel);
    }
};

TEST(UtilsScroll, ShortListsFitAndAreNeverMoved) {
    // Five entries of 100 take 500 of the 600 available, so they fit and nothing needs to move.
    ScrollList list(5, widgets::ScrollMovement::Vertical, {200, 600});
    EXPECT_TRUE(list.Fits(2));
    EXPECT_FALSE(list.Moves(2));

    // Inactive entries take no room.
    ScrollList seven(7, widgets::ScrollMovement::Vertical, {200, 600});
    seven.entries[5]->gameObject().SetActive(false);
    seven.entries[6]->gameObject().SetActive(false);
    EXPECT_TRUE(seven.Fits(0));
    // Six entries take exactly 600 and do not fit: the total has to stay below the view height.
    EXPECT_FALSE(ScrollList(6, widgets::ScrollMovement::Vertical, {200, 600}).Fits(0));

    // A horizontal list is scored by heights: five entries 500 wide "fit" a view 300 wide.
    ScrollList wide(5, widgets::ScrollMovement::Horizontal, {300, 600});
    EXPECT_TRUE(wide.Fits(0));
    // A given entry height replaces the measured one.
    EXPECT_FALSE(
        Utils::ScrollViewDragCountLimit(&list.entries, list.entries[0], list.panel, 120.0f));
}

TEST(UtilsScroll, LongListMovesInTheMiddleAndNearItsEndsOnlyForEntriesOutOfView) {
    // The list runs from 50 down to -1950. At clip offset c the view spans c + 300 to c - 300,
    // which is how the cases below can be worked out.
    ScrollList list(20, widgets::ScrollMovement::Vertical, {200, 600});
    struct Case {
        float clipOffset;
        int current;
        bool moves;
    } cases[] = {
        {0, 0, true},       {-250, 2, false},  // entries 0 and 1 are in view
        {-400, 2, true},                       // entry 0 scrolled out above
        {-1000, 10, true},                     // the middle of the list
        {-1650, 18, false},                    // 18 and 19 wholly in view
        {-1600, 18, true},                     // 19 is cut at the bottom
        {-1650, 16, true},                     // 16 is still in the middle
        {-1650, 17, false},                    // 17 starts the last half view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " at " << c.clipOffset);
        // Only the clip offset changes between cases; the entries keep their positions.
        list.panel->clipOffset = {0, c.clipOffset};
        EXPECT_EQ(list.Moves(c.current), c.moves);
    }
}

TEST(UtilsScroll, NoScrollViewUnrestrictedMovementOrAStrangerGiveFalse) {
    ScrollList free(20, widgets::ScrollMovement::Unrestricted, {200, 600});
    EXPECT_FALSE(free.Moves(10));

    ScrollList list(20, widgets::ScrollMovement::Horizontal, {600, 50});
    // Control case: an entry of a horizontal list does move, so the false results that follow come
    // from the changed argument or the removed scroll view.
    EXPECT_TRUE(list.Moves(10));
    auto stranger = GameObject::Create("Stranger")->AddComponent<widgets::Widget>();
    EXPECT_FALSE(Utils::ScrollViewDragLimit(&list.entries, stranger, list.panel));
    // The entry type is spelled out because a bare nullptr has no element type to deduce it from.
    EXPECT_FALSE(Utils::ScrollViewDragLimit<widgets::Widget>(nullptr, list.entries[0], list.panel));

    engine::Destroy(engine::Ref<engine::Object>(list.view->GetComponent<widgets::ScrollView>()));
    // Steps one frame after the destroy request, so the checks below run with the scroll view
    // gone.
    engine::Loop::Step(0.01f);
    EXPECT_FALSE(list.Moves(10));
    EXPECT_FALSE(list.Fits(10));
}

TEST(UtilsScroll, EntranceDelaysCountEverySlotAndInactiveEntriesWaitForVisibility) {
    std::vector<Ref<engine::Transform>> items;
    for (int i = 0; i < 3; ++i) {
        auto go = GameObject::Create("Item" + std::to_string(i));
        go->AddComponent<widgets::Widget>();
        go->transform().set_localPosition({10, 20.0f * static_cast<float>(i), 0});
        items.push_back(Ref<engine::Transform>(&go->transform()));
    }
    // Entry 1 is switched off but keeps its slot: entry 2 still waits 2 x 0.1 = 0.2 seconds, not
    // 0.1.
    items[1]->gameObject().SetActive(false);
    Utils::TweenInScreen(&items, true, -500, 0.3f, 0.1f, Utils::TweenInPosition);
    auto first = items[0]->gameObject().GetComponent<widgets::TweenPosition>();
    auto last = items[2]->gameObject().GetComponent<widgets::TweenPosition>();
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(items[1]->gameObject().GetComponent<widgets::TweenPosition>());
    EXPECT_FLOAT_EQ(first->delay, 0);
    EXPECT_FLOAT_EQ(last->delay, 0.2f);
    // The value -500 replaces x as an absolute start position and is not added to the 10; y keeps
    // its 40.
    EXPECT_EQ(last->from, (engine::Vector3{-500, 40, 0}));
    EXPECT_EQ(last->to, (engine::Vector3{10, 40, 0}));
    // The entry is already at its start position before any frame has run, so it does not show at
    // its final place during the delay.
    EXPECT_EQ(items[2]->localPosition(), (engine::Vector3{-500, 40, 0}));
    // Sixty steps of 0.02 make 1.2 seconds, well past the 0.2 delay plus the 0.3 duration.
    for (int i = 0; i < 60; ++i) engine::Loop::Step(0.02f);
    EXPECT_EQ(items[2]->localPosition(), (engine::Vector3{10, 40, 0}));

    // Vertical entrance from below; alpha from zero at once.
    Utils::TweenInScreen(&items, false, -300, 0.3f, 0.1f, Utils::TweenInAlpha);
    auto alpha = items[2]->gameObject().GetComponent<widgets::TweenAlpha>();
    ASSERT_TRUE(alpha);
    // Alpha is zero straight away although this entry's delay of 0.2 has not begun to run down.
    EXPECT_FLOAT_EQ(alpha->value(), 0);
    EXPECT_FLOAT_EQ(alpha->delay, 0.2f);

    // The inactive entry shows once its delay has run.
    Utils::TweenInScreen(&items, false, 0, 0.1f, 0.5f, Utils::TweenInVisiable);
    auto visible = items[1]->gameObject().GetComponent<TweenVisiable>();
    ASSERT_TRUE(visible);
    // Visibility is the reverse of the other modes: the active entry gets no tween, while the
    // inactive one does.
    EXPECT_FALSE(items[0]->gameObject().GetComponent<TweenVisiable>());
    EXPECT_FLOAT_EQ(visible->delay, 0.5f);
    EXPECT_FALSE(items[1]->gameObject().activeSelf());
    // Ten steps reach 0.2 seconds, short of the 0.5 delay. The next forty bring the total to 1.0,
    // by which time the entry must be active.
    for (int i = 0; i < 10; ++i) engine::Loop::Step(0.02f);
    EXPECT_FALSE(items[1]->gameObject().activeSelf());
    for (int i = 0; i < 40; ++i) engine::Loop::Step(0.02f);
    EXPECT_TRUE(items[1]->gameObject().activeSelf());

    // A null list must be accepted quietly. The cast gives the template an element type.
    Utils::TweenInScreen(static_cast<const std::vector<Ref<engine::Transform>>*>(nullptr), true, 0,
                         1, 1, Utils::TweenInPosition);
}

TEST(UtilsScroll, SequenceWaitIsTheLongestStepOfEachStagePlusAMargin) {
    auto root = GameObject::Create("View");
    auto& table = *root->AddComponent<QXRefData>();
    auto holder = toolkittest::AddElement(table, *root, 5);
    auto group = holder->AddComponent<nTweenGroup>();
    // Steps sharing a stage run together, so only the longest counts: 0.5 for stage 1 and 0.2 for
    // stage 2. Their sum of 0.7 plus the 0.1 margin gives the 0.8 expected below.
    for (auto [stage, duration] : {std::pair{1, 0.3f}, {1, 0.5f}, {2, 0.2f}}) {
        nTweener step;
        step.groupId = stage;
        step.tweener.duration = duration;
        group->tweens.push_back(step);
    }
    // Element 6 exists but has no tween group, and id 7 is not registered at all. Both, like a
    // null table, leave just the margin of 0.1.
    toolkittest::AddElement(table, *root, 6);
    EXPECT_FLOAT_EQ(Utils::GetnTweenGroupMaxWaitTime(&table, 5), 0.8f);
    EXPECT_FLOAT_EQ(Utils::GetnTweenGroupMaxWaitTime(&table, 6), 0.1f);
    EXPECT_FLOAT_EQ(Utils::GetnTweenGroupMaxWaitTime(&table, 7), 0.1f);
    EXPECT_FLOAT_EQ(Utils::GetnTweenGroupMaxWaitTime(nullptr, 5), 0.1f);
}

}  // namespace
}  // namespace qx
