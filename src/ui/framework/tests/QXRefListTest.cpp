// List binding: one shown, filled item view per entry; surplus views hidden, missing ones made
// as copies, pooled units or the fixed set of a wrap layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/MissingContent.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using X = QXRefDataExtension;

// The view type the bindings fill. `shown` keeps its last text after the row is hidden, so the
// text alone does not tell that a row is in use; `resets` counts runs of the reset callback.
struct Row : engine::Behaviour {
    std::string shown;
    int resets = 0;
};
struct View : QXRefBehaviour {};

// Answers template loads with copies of a template object, when the test says.
struct HeldLoader : IQXL {
    // Source of every delivered copy. It is read when a load is delivered, not when it is asked
    // for, so a test may set it after installing the loader.
    Ref<GameObject> templ;
    std::vector<std::function<void()>> pending;
    // Returns an empty reference and queues the callback, so a caller gets its object only through
    // `onLoaded`, and only once the test calls Deliver.
    Ref<engine::Object> Load(const std::type_info&, int32_t, QXLResType, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        // The queued callback runs after this call has returned, so the parent is held as a Ref
        // and not as the raw pointer.
        Ref<engine::Transform> p(parent);
        pending.push_back([this, p, onLoaded] {
            InvokeGuarded(onLoaded, engine::Instantiate(Ref<engine::Object>(templ), p.Get(), false),
                          false);
        });
        return {};
    }
    // `i` is a position in the queue as it stands now, not the number of the load. With a, b and c
    // pending, Deliver(2) gives c, Deliver(0) gives a, and a second Deliver(0) gives b. An index
    // past the end throws from `at`.
    void Deliver(size_t i) {
        auto f = pending.at(i);
        // The entry is copied and erased before it runs, because the callback may ask for another
        // load at once and so append to `pending`. Running it in place could let that growth move
        // the function while it executes.
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        f();
    }
};

constexpr int kList = 1, kTemplate = 2;

// Builds a root with the element table and the view behaviour, plus a list node and a row template
// registered under kList and kTemplate. `items_` is handed to every bind call and lives through a
// whole test, so a second call in the same test meets the views left by the first.
class ListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("view");
        table_ = root_->AddComponent<QXRefData>();
        view_ = root_->AddComponent<View>();
        list_ = Child("list", root_);
        table_->SetElement(kList, list_);
        auto templ = Child("row", root_);
        templ->AddComponent<Row>();
        // The template is inactive, so text reported by Shown() also proves that the binding made
        // the row active.
        templ->SetActive(false);
        table_->SetElement(kTemplate, templ);
    }
    // The loader is global. Without this reset, the HeldLoader of one test would still answer
    // loads in the next.
    void TearDown() override { QXLoader::Loader().reset(); }
    static Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    // Besides filling the row, the callback notes how long `items_` was at that moment, which
    // tells whether a view is filled before or after it is appended. It captures `this`, so it
    // must not outlive the fixture.
    X::SetMethod<Row, std::string> Fill() {
        return [this](Ref<Row> row, const std::string& s) {
            row->shown = s;
            filledBeforeAppend_.push_back(items_.size());
        };
    }
    // Gives one string per view in `items_` order, with "-" for an inactive one, so a single
    // comparison covers the number of views, their texts and which are hidden.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& row : items_) {
            out.push_back(row->gameObject().activeSelf() ? row->shown : "-");
        }
        return out;
    }

    Ref<GameObject> root_, list_;
    Ref<QXRefData> table_;
    Ref<View> view_;
    std::vector<Ref<Row>> items_;
    std::vector<size_t> filledBeforeAppend_;
};

TEST_F(ListTest, CopiesGrowHideAndShowAgain) {
    int finished = 0;
    X::UpdateListRef<Row, std::string>(*table_, kList, kTemplate, items_, {"a", "b", "c", "d", "e"},
                                       Fill(), [&] { ++finished; });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The sizes run from 0 to 4: the first row is filled while `items_` is still empty. A fill
    // callback therefore cannot look up a newly made row in the list.
    EXPECT_EQ(filledBeforeAppend_, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(items_[0]->transform().parent(), &list_->transform());

    X::UpdateListRef<Row, std::string>(*table_, kList, kTemplate, items_, {"x", "y", "z"}, Fill(),
                                       [&] { ++finished; });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"x", "y", "z", "-", "-"}));
    EXPECT_EQ(list_->transform().childCount(), 5) << "no view made, none destroyed";

    X::UpdateListRef<Row, std::string>(*table_, kList, kTemplate, items_, {}, Fill(),
                                       [&] { ++finished; });
    // An empty list hides all five views and still calls the finish callback, which brings its
    // count to 3.
    EXPECT_EQ(Shown(), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(finished, 3);

    // Every existing view is reset first, the hidden ones too.
    X::UpdateListRef<Row, std::string>(*table_, kList, kTemplate, items_, {"p"}, Fill(), nullptr,
                                       [](Ref<Row> row) { ++row->resets; });
    for (const auto& row : items_) EXPECT_EQ(row->resets, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"p", "-", "-", "-", "-"}));
}

// A screen whose state picks the block a list stands in binds the same views under another
// parent: the reused views follow, shown ones and ones shown again alike, in both directions.
TEST_F(ListTest, ReusedViewsMoveToTheParentTheyAreBoundUnderNow) {
    auto other = Child("other", root_);
    constexpr int kOther = 3;
    table_->SetElement(kOther, other);
    // Reads the current parents in `items_` order, so entry k belongs to the view that shows data
    // entry k.
    auto parents = [this] {
        std::vector<const engine::Transform*> out;
        for (const auto& row : items_) out.push_back(row->transform().parent().Get());
        return out;
    };
    const auto* list = &list_->transform();
    const auto* moved = &other->transform();
    X::UpdateListRef<Row, std::string>(*view_, kList, kTemplate, items_, {"a", "b", "c"}, Fill());
    X::UpdateListRef<Row, std::string>(*view_, kOther, kTemplate, items_, {"x", "y"}, Fill());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"x", "y", "-"}));
    EXPECT_EQ(parents(), (std::vector<const engine::Transform*>{moved, moved, list}))
        << "a hidden surplus view stays where it was until it is shown again";
    // Four entries meet three views: two come back from the other parent, the hidden one is shown
    // again where it stood, and only "s" needs a new copy.
    X::UpdateListRef<Row, std::string>(*view_, kList, kTemplate, items_, {"p", "q", "r", "s"},
                                       Fill());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"p", "q", "r", "s"}));
    EXPECT_EQ(parents(), (std::vector<const engine::Transform*>(4, list)));
    EXPECT_EQ(other->transform().childCount(), 0);

    // The pooled form reuses its views the same way.
    auto loader = std::make_shared<HeldLoader>();
    // This loader has no template object, which is enough here: two entries against four existing
    // views must not lead to any load.
    QXLoader::Loader() = loader;
    X::UpdateListPoolUnitRef<Row, std::string>(*view_, kOther, 900, QXLResType::TemplateUIComponent,
                                               items_, {"u", "v"}, Fill(), nullptr, false);
    EXPECT_TRUE(loader->pending.empty());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"u", "v", "-", "-"}));
    EXPECT_EQ(parents()[0], moved);
    EXPECT_EQ(parents()[1], moved);
}

TEST_F(ListTest, TheLongFormFinishesAfterEndOfFrameTicks) {
    int finished = 0;
    // The last argument asks for two ticks. The row is filled within the call, but the finish
    // callback waits: still 0 after the first step, 1 after the second. The third step shows that
    // it does not run again.
    X::UpdateListRef<Row, std::string>(
        *view_, kList, kTemplate, items_, {"a"}, Fill(), [&] { ++finished; }, nullptr, false, 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(finished, 0);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(finished, 0);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(finished, 1);
    engine::Loop::Step(0.02f);
    EXPECT_EQ(finished, 1);
}

TEST_F(ListTest, ContinuedViewsGoUnderTheirOwnSlots) {
    std::vector<Ref<GameObject>> slots;
    for (int i = 0; i < 3; ++i) {
        slots.push_back(Child("slot" + std::to_string(i), root_));
        // The slots take consecutive element ids, and entry i goes under element 10 + i, so "b"
        // stands under 11.
        table_->SetElement(10 + i, slots.back());
    }
    X::UpdateListContinueRef<Row, std::string>(*view_, 10, kTemplate, items_, {"a", "b"}, Fill());
    // Growing from two views to three must go on at slot 12. Starting again at the first slot
    // would put "c" under 10 beside "a".
    X::UpdateListContinueRef<Row, std::string>(*view_, 10, kTemplate, items_, {"a", "b", "c"},
                                               Fill());
    ASSERT_EQ(items_.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items_[i]->transform().parent(), &slots[i]->transform());
    X::UpdateListContinueRef<Row, std::string>(*view_, 10, kTemplate, items_, {"a"}, Fill());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "-", "-"}));
}

TEST_F(ListTest, PooledUnitsJoinInArrivalOrder) {
    auto loader = std::make_shared<HeldLoader>();
    QXLoader::Loader() = loader;
    loader->templ = table_->GetEngineElementSceneObject(kTemplate);
    int finished = 0;
    X::UpdateListPoolUnitRef<Row, std::string>(
        *view_, kList, 900, QXLResType::TemplateUIComponent, items_, {"a", "b", "c"}, Fill(),
        [&] { ++finished; }, false);
    ASSERT_EQ(loader->pending.size(), 3u);
    loader->Deliver(2);  // "c" first
    loader->Deliver(0);
    // Two of three units have arrived. The finish callback belongs to the last arrival, whichever
    // entry that is.
    EXPECT_EQ(finished, 0);
    loader->Deliver(0);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(items_.size(), 3u);
    // Units are appended as they arrive, so a position in `items_` need not match the data index:
    // "c" is entry 2 but sits at 0. Each unit still gets the text of the entry it was loaded for.
    EXPECT_EQ(items_[0]->shown, "c");
    EXPECT_EQ(items_[1]->shown, "a");
    EXPECT_EQ(items_[2]->shown, "b");

    // A view that goes before its units arrive gets none of them.
    items_.clear();
    X::UpdateListPoolUnitRef<Row, std::string>(*view_, kList, 900, QXLResType::TemplateUIComponent,
                                               items_, {"z"}, Fill(), [&] { ++finished; });
    // Only the view behaviour is destroyed; the root, the list node and `items_` remain. The late
    // delivery still makes a copy, but the row is neither appended nor counted as finished.
    engine::DestroyImmediate(Ref<engine::Object>(view_));
    loader->Deliver(0);
    EXPECT_TRUE(items_.empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(ListTest, LoopLoadsOneUnitAfterAnother) {
    auto loader = std::make_shared<HeldLoader>();
    QXLoader::Loader() = loader;
    loader->templ = table_->GetEngineElementSceneObject(kTemplate);
    std::vector<Ref<GameObject>> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(Child("node" + std::to_string(i), root_));
        table_->SetElement(20 + i, nodes.back());
    }
    std::vector<int> indexes;
    // The callback gets the index of the load, and the unit is already under its node by then:
    // index 1 belongs to element 21.
    X::LoopPoolLoadRef<Row>(*view_, 901, 20, 3, 3, [&](Ref<Row> row, int index) {
        indexes.push_back(index);
        EXPECT_EQ(row->transform().parent(), &nodes[index]->transform());
    });
    for (int i = 0; i < 3; ++i) {
        // Each delivery must queue the next load before it returns. Asking for all units up front
        // would leave three pending here, and a chain that broke off would leave none.
        ASSERT_EQ(loader->pending.size(), 1u) << "strictly one at a time";
        loader->Deliver(0);
    }
    EXPECT_TRUE(loader->pending.empty());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
}

// Adds what a wrap layout needs around the same list: a clipping panel with a vertical scroll view
// as the parent, and the layout component on the list node itself.
class WrapListTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        auto clip = Child("clip", root_);
        auto panel = clip->AddComponent<widgets::Panel>();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->clipSize = {400, 300};
        clip->AddComponent<widgets::ScrollView>()->movement = widgets::ScrollMovement::Vertical;
        // Moves the node that the base SetUp put under the root. It stays the element registered
        // as kList, so the tests address it as before.
        list_->transform().SetParent(&clip->transform(), false);
        wrap_ = list_->AddComponent<widgets::WrapList>();
        wrap_->itemSize = 100;
    }
    Ref<widgets::WrapList> wrap_;
};

TEST_F(WrapListTest, AFixedSetOfViewsBindsAnyLength) {
    int finished = 0;
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("e" + std::to_string(i));
    // Taken before the bind and compared after it, so that whatever earlier tests reported does
    // not count.
    const auto missing = MissingContent();
    X::UpdateWrapListRef<Row, std::string>(*view_, kList, kTemplate, 6, items_, many, Fill(),
                                           [&] { ++finished; });
    EXPECT_EQ(MissingContent(), missing) << "the wrap layout is asked for no grid or table";
    EXPECT_EQ(items_.size(), 6u);
    EXPECT_EQ(finished, 1);
    // Real indexes run downwards from 0, entry i having index -i. Twenty entries thus span -19 to
    // 0, while only six views exist.
    EXPECT_EQ(wrap_->minIndex, -19);
    EXPECT_EQ(wrap_->maxIndex, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5"}));

    X::UpdateWrapListRef<Row, std::string>(*view_, kList, kTemplate, 6, items_, {"only"}, Fill(),
                                           [&] { ++finished; });
    // One entry would give 0 for both bounds, so the lower one is set to -1. The extra index has
    // no entry behind it.
    EXPECT_EQ(wrap_->minIndex, -1) << "equal bounds would mean no bounds";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"only", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(finished, 2);

    // A view the layout moves is filled from the entry of its real index.
    X::UpdateWrapListRef<Row, std::string>(*view_, kList, kTemplate, 6, items_, many, Fill());
    // Stands in for the layout moving a view: real index -13 selects entry 13, whatever the view
    // showed before.
    wrap_->onInitializeItem(items_[0]->gameObject(), 0, -13);
    EXPECT_EQ(items_[0]->shown, "e13");
    // Index -25 would be entry 25 of a list that ends at 19, so the callback must check the range
    // before it reads.
    wrap_->onInitializeItem(items_[0]->gameObject(), 0, -25);
    EXPECT_EQ(items_[0]->shown, "e13") << "past the end: left as it is";
}

TEST_F(WrapListTest, WithoutAWrapLayoutNothingHappens) {
    int finished = 0;
    // The template element serves as the list here, and it has no wrap layout. Unlike binding an
    // empty list, this does not call the finish callback.
    X::UpdateWrapListRef<Row, std::string>(*view_, kTemplate, kTemplate, 6, items_, {"a"}, Fill(),
                                           [&] { ++finished; });
    EXPECT_TRUE(items_.empty());
    EXPECT_EQ(finished, 0);
}

TEST_F(WrapListTest, NoViewsToBindStopsInsteadOfRecursing) {
    // True only if no view was made and the finish callback did not run.
    auto bindsNothing = [this](int itemSize, int childId) {
        int finished = 0;
        X::UpdateWrapListRef<Row, std::string>(*view_, kList, childId, itemSize, items_, {"a"},
                                               Fill(), [&] { ++finished; });
        return items_.empty() && finished == 0;
    };
    struct Case {
        const char* what;
        int itemSize, childId;
    };
    for (const Case& c : {Case{"item size 0", 0, kTemplate}, Case{"item size -1", -1, kTemplate},
                          Case{"no template element", 6, 99}}) {
        SCOPED_TRACE(c.what);
        // A recursion without end overflows the stack: the child process shows either outcome.
        EXPECT_EXIT(std::exit(bindsNothing(c.itemSize, c.childId) ? 0 : 3),
                    ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ListTest, GenericTweenStartSetsUpAndPlays) {
    auto w = list_->AddComponent<widgets::Widget>();
    auto tween = list_->AddComponent<widgets::TweenAlpha>();
    // Switched off first, so that the alpha can only change if StartTween enables the tween.
    tween->set_enabled(false);
    int finished = 0;
    X::StartTween<widgets::TweenAlpha>(
        *table_, kList,
        [](widgets::TweenAlpha& t) {
            t.from = 1;
            t.to = 0.5f;
            t.duration = 0.1f;
        },
        true, true, [&] { ++finished; });
    // Five steps of 0.05 s make 0.25 s, well past the duration of 0.1 s, so the tween has ended at
    // 0.5 and any second finish call would show.
    for (int i = 0; i < 5; ++i) engine::Loop::Step(0.05f);
    EXPECT_FLOAT_EQ(w->alpha(), 0.5f);
    EXPECT_EQ(finished, 1);
    // The node has no scale tween, and the call must leave it so. The setup callback may be null.
    X::StartTween<widgets::TweenScale>(*table_, kList, nullptr);
    EXPECT_FALSE(list_->GetComponent<widgets::TweenScale>()) << "never added";
}

}  // namespace
}  // namespace qx
