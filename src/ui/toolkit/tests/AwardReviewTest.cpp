// The award preview over a hand-built element table and pooled cells of the content's item cell:
// the background's size by the number of awards and the grid's line length, the cells and the
// title.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tests/ConsumableTestSupport.h"
#include "ui/toolkit/tests/QXAttributeTestSupport.h"
#include "widgets/Layout.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using X = QXRefDataExtension;
using A = AwardReview;

// Award i is named "award i" and has amount i + 1, so a cell bound to the wrong award shows in
// both its name and its number.
std::vector<A::ResourcePtr> Awards(int n) {
    std::vector<A::ResourcePtr> list;
    for (int i = 0; i < n; ++i) {
        auto r = consumabletest::Currency(1, i + 1);
        r->set_Resource("award " + std::to_string(i));
        list.push_back(r);
    }
    return list;
}

// The view is assembled by hand: a grid, title and background plus the numbers that size the
// background. These elements must be in the table before SetData, which reads them.
class AwardReviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterUIComponents();
        consumabletest::Constants{}.Install();
        QXLoader::Loader() = loader_;
        loader_->Add(ItemData6::TemplateId, consumabletest::ContentTemplate(ItemData6::TemplateId));
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 20);
        grid_ = view_.Add<widgets::Grid>(A::GridElement);
        grid_->maxPerLine = 6;
        view_.Label(A::TitleElement)->set_text("Awards");
        back_ = view_.Sprite(A::BackElement);
        auto& t = view_.table();
        // The width is 100 per award held between 300 and 700. The height is 150 for a single line
        // and 260 for more.
        t.SetElement(A::WidthPerAward, int32_t{100});
        t.SetElement(A::SmallestWidth, int32_t{300});
        t.SetElement(A::LargestWidth, int32_t{700});
        t.SetElement(A::OneLineHeight, int32_t{150});
        t.SetElement(A::MoreLinesHeight, int32_t{260});
    }
    // The loader and the constants are shared by the process and must not reach into the next
    // test.
    void TearDown() override {
        QXLoader::Loader() = nullptr;
        ConstDict::Instance().data = nullptr;
    }

    testing::StateFakes state_;
    std::shared_ptr<scenetest::TemplateLoader> loader_ =
        std::make_shared<scenetest::TemplateLoader>();
    toolkittest::ViewUnderTest<A> view_;
    Ref<widgets::Grid> grid_;
    Ref<widgets::Sprite> back_;
};

// SetData sizes the background at once, so no frame is stepped before the checks.
TEST_F(AwardReviewTest, TheBackgroundFitsTheAwards) {
    struct Case {
        int n;
        int width;
        int height;
    };
    // One award would be 100 wide and is raised to 300, five give 500, and twelve would be 1200
    // and are cut to 700. Six still fit on one line, while the seventh starts a second and
    // switches the height to 260.
    for (const Case& c : {Case{1, 300, 150}, Case{5, 500, 150}, Case{6, 600, 150},
                          Case{7, 700, 260}, Case{12, 700, 260}}) {
        SCOPED_TRACE(c.n);
        view_.view().SetData(Awards(c.n), "");
        EXPECT_EQ(back_->width(), c.width);
        EXPECT_EQ(back_->height(), c.height);
    }
    // Without a grid a line holds six.
    toolkittest::ViewUnderTest<A> plain;
    // This view has no width settings either, so only the height is checked, on both sides of the
    // limit of six.
    auto back = plain.Sprite(A::BackElement);
    plain.table().SetElement(A::OneLineHeight, int32_t{150});
    plain.table().SetElement(A::MoreLinesHeight, int32_t{260});
    plain.view().SetData(Awards(6), "");
    EXPECT_EQ(back->height(), 150);
    plain.view().SetData(Awards(7), "");
    EXPECT_EQ(back->height(), 260);
}

TEST_F(AwardReviewTest, EachAwardGetsACellWithItsNameAndTheTitleChangesOnlyWhenGiven) {
    view_.view().SetData(Awards(3), "");
    // The cells arrive over several frames. The wait is asserted because the loop below indexes
    // three of them.
    ASSERT_TRUE(
        ::qx::testing::StepUntil([&] { return view_.view().Cells().size() == 3; }, 20, 0.05f));
    EXPECT_EQ(X::GetText(view_.table(), A::TitleElement), "Awards");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto cell = view_.view().Cells()[i];
        EXPECT_EQ(X::GetText(*cell->RefData(), 1), "award " + std::to_string(i));
        EXPECT_EQ(cell->ItemNum(), i + 1);
        EXPECT_FLOAT_EQ(cell->Scale(), 1);
        // The cells must be children of the grid object, or the grid would not lay them out.
        EXPECT_EQ(&cell->transform().parent()->gameObject(), &grid_->gameObject());
    }
    view_.view().SetData(Awards(1), "Rank awards");
    EXPECT_EQ(X::GetText(view_.table(), A::TitleElement), "Rank awards");
    std::vector<bool> shown;
    // Two of the three cells are left over after the smaller set; they stay in the list but are
    // switched off. This is checked without stepping a frame, so cells that already exist are
    // rebound within SetData.
    for (auto& c : view_.view().Cells()) shown.push_back(c->gameObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace qx
