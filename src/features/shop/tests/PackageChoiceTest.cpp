// The package reward choice as the bag opens it: the built template and scene row, the answer
// 560 through the response parser, the bag's count of the package, choosing and unchoosing, the
// count controls and the typed count, and the open request as it leaves.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PropSelectView.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_OpenPackageRequest.h"
#include "protocol/QX8_OpenPackageResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "testing/EngineSteps.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/SkeletonFigure.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// The open request flattened to plain values, so a whole list can be compared at once. Requests()
// and the expected lists fill it by position, so the order of the members must not change without
// them.
struct Opened {
    int8_t reqType;
    int32_t itemId, number, origin, index;
    int8_t type;
    bool operator==(const Opened&) const = default;
};
// Lets a failed comparison print readable requests. The int8_t members are widened to int because
// a stream would write them as characters.
std::ostream& operator<<(std::ostream& o, const Opened& s) {
    return o << "{" << int(s.reqType) << " item " << s.itemId << " x" << s.number << " from "
             << s.origin << " at " << s.index << " type " << int(s.type) << "}";
}

// Keeps each dialog the manager announces, so a test can check that a message was raised and which
// one.
struct Dialogs : IDialogMonitor {
    std::vector<QXDialogItem> items;
    void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
};

// kPackage names the one stack in the bag, kPackageItem the kind of item it is, and kHeld how many
// it holds. The last is the upper limit that the count tests run against.
constexpr int32_t kPackage = 801, kPackageItem = 26001, kHeld = 4;
// Animated figures of the content (kind 13).
constexpr int32_t kFootFigure = 20002, kOtherFigure = 20003;

// Gives the player a bag with a single package before each test. OpenChoice then brings up the
// screen and routes its rewards, and the tests press codes and read back what was sent through
// Requests().
class PackageChoiceTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        DialogMgr::Instance().Regist(dialogs);
        msg::QX8_PlayerBagResponse bag;
        bag.set_Type(0);
        bag.set_Size(100);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_BagResponse>>>();
        list->push_back(std::make_shared<msg::QX8_BagResponse>(kPackage, 90001, kPackageItem, 1,
                                                               kHeld, 7, 0, 0));
        bag.set_PlayerBag(list);
        // The bag must be in place before a choice opens, since the screen's count is limited by
        // what the bag holds of the package.
        Route(307, bag, 2);
    }
    void TearDown() override {
        // The dialog manager and the bag are shared instances that outlive the fixture. Both are
        // put back here so that neither this monitor nor the package reaches the next test.
        DialogMgr::Instance().Unregist(dialogs);
        PlayerBagMgr::Instance().Clear(false);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        // Both figures are listed because one test swaps the first for the second while the screen
        // is open.
        return {PropSelectView::SceneId, ItemData6::TemplateId, kFootFigure, kOtherFigure};
    }
    static std::vector<Opened> Requests() {
        std::vector<Opened> out;
        // Taking empties the feed, so each call returns what was sent since the last one. Requests
        // of other classes are dropped on the way.
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_OpenPackageRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_ItemId(), r->get_ItemNumber(),
                               r->get_OrginItemId(), r->get_Index(), r->get_Type()});
        return out;
    }
    static std::shared_ptr<msg::QX8_ResourceResponse> Reward(int32_t id, int8_t type,
                                                             std::optional<int32_t> foot = {}) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(type);
        r->set_Resource("Reward [" + std::to_string(id) + "]");
        r->set_Resource_id(id);
        r->set_Num(1);
        // The foot-mark id is left unset unless one is given. That is how the tests build item and
        // foot-mark rewards from the same helper.
        if (foot) r->set_FootMarkId(*foot);
        return r;
    }
    // Opened from the bag (the package's instance and index set) or not, with three rewards.
    Ref<PropSelectView> OpenChoice(bool fromBag) {
        // The two statics must be set before the screen opens. The other path does not touch them,
        // so it relies on an earlier screen having forgotten its package when it closed.
        if (fromBag) {
            PropSelectView::ItemInstanceId = kPackage;
            PropSelectView::ItemIndex = 7;
        }
        auto view = Open<PropSelectView>(PropSelectView::SceneId);
        // Type 0 fills the choice with rewards; type 1, used later, closes the screen.
        msg::QX8_OpenPackageResponse answer(0);
        answer.set_OrginItemId(kPackageItem);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        list->push_back(Reward(20101, 0));
        list->push_back(Reward(2, 2));
        // A foot-mark carries id 0 and is told apart by its foot-mark id. Its figure comes from
        // the icon set on the next line.
        list->push_back(Reward(0, 0, 502));
        list->back()->set_Icon(kFootFigure);
        answer.set_AwardResourceList(list);
        Route(560, answer, 5);
        // Throws away whatever the opening itself sent, so the lists the tests compare hold only
        // their own presses.
        Requests();
        return view;
    }
    // The figures under a choice's element 5.
    static std::vector<Ref<widgets::SkeletonFigure>> FootFigures(PropSelectItem& item) {
        std::vector<Ref<widgets::SkeletonFigure>> out;
        // Reads the live children of the mount, so a figure that was replaced but not removed
        // would be counted too. Children without a figure component are passed over.
        auto mount = item.RefData()->GetEngineElementTransform(PropSelectItem::kFootAnimation);
        for (int i = 0; i < mount->childCount(); ++i)
            if (auto f = mount->GetChild(i)->gameObject().GetComponent<widgets::SkeletonFigure>())
                out.push_back(f);
        return out;
    }
    // The count as the player sees it: the field's own label.
    static std::string Count(PropSelectView& view) {
        auto field = view.RefData()->ProbeEngineElement<widgets::Input>(PropSelectView::kCount);
        // A missing field or label is reported here, and the next line then answers with an empty
        // string instead of following a null reference.
        EXPECT_TRUE(field && field->label);
        return field && field->label ? field->label->text() : std::string();
    }
    // The marker is one object that moves between parents, so its parent's name tells whether it
    // sits on a choice or is parked.
    static Ref<engine::Transform> MarkerParent(PropSelectView& view) {
        return view.RefData()
            ->GetEngineElementSceneObject(PropSelectView::kMarker)
            ->transform()
            .parent();
    }

    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
};

TEST_F(PackageChoiceTest, TheRewardsShowAndChoosingOneSendsTheOpening) {
    auto view = OpenChoice(true);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->items.size(), 3u);
    EXPECT_EQ(Ext::GetText(*view->items[0]->RefData(), PropSelectItem::kName), "Reward [20101]");
    // A foot-mark reward is named from the dictionaries: 502 is key 2's.
    EXPECT_EQ(Ext::GetText(*view->items[2]->RefData(), PropSelectItem::kName), "Ember trail");
    // An item reward's cell has the normal look and hides its own name besides.
    ASSERT_TRUE(view->items[0]->cell);
    for (int32_t part : {1, 5, 8}) EXPECT_FALSE(view->items[0]->cell->IsVisiable(part)) << part;
    EXPECT_EQ(Count(*view), "1");
    // Without a choice: the message, nothing sent.
    view->OnFunction(103);
    // Confirming with nothing chosen must stop at the dialog checked next, whatever the count is.
    EXPECT_TRUE(Requests().empty());
    ASSERT_EQ(dialogs->items.size(), 1u);
    EXPECT_EQ(dialogs->items[0].componentId, PropSelectView::kMessageDialog);
    view->items[1]->OnFunction();
    ::qx::testing::StepSeconds(0.3);
    EXPECT_EQ(view->currentSelect, view->items[1]);
    EXPECT_EQ(MarkerParent(*view)->gameObject().name(), "MarkerPlace");
    // The scale is checked after the time stepped above, which lets the change run to its end. A
    // chosen reward stands at 1.1, an unchosen one at 0.9.
    EXPECT_FLOAT_EQ(view->items[1]->transform().localScale().x, 1.1f);
    // Two presses of more take the count from 1 to 3, still within the 4 held, before 103
    // confirms.
    view->OnFunction(101);
    view->OnFunction(101);
    view->OnFunction(103);
    // In order: request type 1, the reward's id 2, the count 3, the package's item, its bag index
    // 7 and the reward's type 2. The two presses of more send nothing of their own.
    EXPECT_EQ(Requests(), (std::vector<Opened>{{1, 2, 3, kPackageItem, 7, 2}}));
    // Touching the chosen one again clears the choice and parks the marker.
    view->items[1]->OnFunction();
    ::qx::testing::StepSeconds(0.3);
    EXPECT_FALSE(view->currentSelect);
    EXPECT_EQ(MarkerParent(*view)->gameObject().name(), "MarkerRest");
    EXPECT_FLOAT_EQ(view->items[1]->transform().localScale().x, 0.9f);
    // The close answer closes the screen, and the package is forgotten.
    Route(560, msg::QX8_OpenPackageResponse(1), 5);
    EXPECT_FALSE(SceneMgr::Instance().Contain(PropSelectView::SceneId));
    // The static outlives the view, so a value left behind would make the next choice look as if
    // it came from this package.
    EXPECT_FALSE(PropSelectView::ItemInstanceId);
}

TEST_F(PackageChoiceTest, AFootMarkShowsItsFigureTintedWithItsImageAsTheChoiceGoes) {
    auto view = OpenChoice(true);
    ASSERT_TRUE(view);
    auto& foot = *view->items[2];
    ASSERT_TRUE(foot.IsFootMark());
    // The figure is not there at once; these frames let it load under its mount.
    Frames(4);
    auto figures = FootFigures(foot);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0]->skeletonData, "general_20002");
    EXPECT_EQ(figures[0]->animationName(), "idle");
    EXPECT_TRUE(FootFigures(*view->items[0]).empty()) << "an item reward has no figure";
    // Alpha of a foot-mark that is not chosen, about 0.53.
    const float dimmed = 136.f / 255.f;
    struct Step {
        const char* name;
        int touched;
        bool frame;
        float alpha;
    };
    for (const auto& step :
         {Step{"chosen", 2, true, 1.f}, Step{"another chosen", 1, false, dimmed},
          Step{"chosen again", 2, true, 1.f}, Step{"unchosen", 2, false, dimmed}}) {
        SCOPED_TRACE(step.name);
        // The steps build on each other. Touching 2 chooses the foot-mark, 1 moves the choice
        // away, 2 brings it back, and 2 once more clears it because it was already chosen.
        // Reordering them changes what each touch does.
        view->items[static_cast<size_t>(step.touched)]->OnFunction();
        ::qx::testing::StepSeconds(0.2);
        // The colour stays white and only the alpha moves. The figure and the image behind it must
        // reach the same value, or the two would part visibly.
        EXPECT_EQ(figures[0]->color(), engine::Color(1, 1, 1, step.alpha));
        EXPECT_NEAR(Ext::GetColor(*foot.RefData(), PropSelectItem::kFootImage).a, step.alpha, 1e-5);
        auto frame = foot.RefData()->GetEngineElementSceneObject(PropSelectItem::kFootFrame);
        EXPECT_EQ(frame->activeSelf(), step.frame);
    }

    // The same answer again keeps the figure; another foot-mark replaces it, an item drops it.
    for (const auto& [icon, isFoot, count] :
         {std::tuple{kFootFigure, true, 1u}, std::tuple{kOtherFigure, true, 1u},
          std::tuple{0, false, 0u}}) {
        SCOPED_TRACE(icon);
        msg::QX8_OpenPackageResponse answer(0);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        // The first two rewards repeat those of the opening, so the third place is the only one
        // that changes from answer to answer.
        list->push_back(Reward(20101, 0));
        list->push_back(Reward(2, 2));
        list->push_back(isFoot ? Reward(0, 0, 502) : Reward(3, 2));
        list->back()->set_Icon(icon);
        answer.set_AwardResourceList(list);
        Route(560, answer, 5);
        Frames(4);
        auto now = FootFigures(*view->items[2]);
        ASSERT_EQ(now.size(), count);
        if (icon == kFootFigure) {
            // Compares the objects themselves, not their data: an unchanged foot-mark must keep
            // the figure it has instead of loading an equal one.
            EXPECT_EQ(now[0], figures[0]);
        } else if (icon == kOtherFigure) {
            EXPECT_EQ(now[0]->skeletonData, "general_20003");
        }
    }
}

TEST_F(PackageChoiceTest, TheCountStaysWithinThePackageAndTheTextReadsWhole) {
    // The codes are pressed first and the text is typed after them, so a typed case can start from
    // a count other than 1.
    struct Case {
        const char* name;
        bool fromBag;
        std::vector<int32_t> codes;
        std::string typed;  // empty: nothing typed
        int32_t count;
    };
    for (const auto& c :
         {Case{"more stops at the bag's count", true, {101, 101, 101, 101, 101}, "", kHeld},
          Case{"less stops at 1", true, {102, 100, 100, 100, 100}, "", 1},
          Case{"typing 0 gives 1", true, {101}, "0", 1},
          Case{"typing past the count gives the count", true, {}, "12", kHeld},
          Case{"a text that is no number keeps the count", true, {101}, "2x", 2},
          Case{"beyond 32 bits keeps the count", true, {101}, "4294967298", 2},
          Case{"not from the bag: more and max do nothing", false, {101, 102}, "", 1},
          Case{"not from the bag: typing does nothing", false, {}, "3", 1}}) {
        SCOPED_TRACE(c.name);
        auto view = OpenChoice(c.fromBag);
        ASSERT_TRUE(view);
        // Each row starts at 1, with both the stored number and the shown count set.
        view->calculateCount = 1;
        view->UseCount(1);
        // 101 adds one, 100 takes one away and 102 goes to the maximum. In the second row 102
        // gives 4, and four presses of 100 give 3, 2, 1 and 1 again.
        for (int32_t code : c.codes) view->OnFunction(code);
        if (!c.typed.empty()) {
            // OnChange takes no argument, so the text has to be in the field before it is called.
            Ext::SetInputValue(*view->RefData(), PropSelectView::kCount, c.typed);
            view->OnChange();
        }
        EXPECT_EQ(view->calculateCount, c.count);
        if (c.fromBag) {
            EXPECT_EQ(Count(*view), std::to_string(c.count));
        }
        // Closing the screen between rows also lets it forget its package, which the rows that are
        // not opened from the bag depend on.
        Stack().ClearAll();
        Frames();
    }
}

TEST(PackageCountTest, TheFieldReadsAsAWholeNumberWithinThePackage) {
    struct Case {
        std::string text;
        // An empty optional means the text is not accepted as a number at all, which is different
        // from a number that is pulled into range.
        std::optional<int32_t> count;
    };
    // With 4 in the package, 0 and -5 are raised to 1 and 9 is lowered to 4. A fraction, a leading
    // blank or an empty text is rejected. So is 2147483648, one past the largest int32_t, which is
    // not clamped to 4.
    for (const auto& c :
         {Case{"3", 3}, Case{"0", 1}, Case{"-5", 1}, Case{"9", 4}, Case{"", std::nullopt},
          Case{"1.5", std::nullopt}, Case{" 2", std::nullopt}, Case{"2147483648", std::nullopt}})
        EXPECT_EQ(bag::PackageCount(c.text, 4), c.count) << "'" << c.text << "'";
}

}  // namespace
}  // namespace qx::features::shop::test
