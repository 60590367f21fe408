// The heir detail screen 60917 as the roster opens it: the header, the facts page by default,
// the skills page from the skills after the first (once), the soul page from its lines.
#include <string>
#include <vector>

#include "features/heirs/children/ChildDetailView.h"
#include "features/heirs/tests/HeirsFixture.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;

// Opens the heir detail screen through the scene stack and reads its pages back as a player would
// leave them. Open registers the screen's template, loads the scene and hands the child over in
// the load callback. The tests then press page buttons with ButtonClick and compare the rows and
// labels found through RefData. Names skips rows whose game object is inactive, so a row left
// hidden in the list does not count.
class ChildDetailTest : public HeirsFixture {
  protected:
    Ref<ChildDetailInfoView> Open(const ChildRecord& child) {
        loader->Add(ChildDetailInfoView::SceneId,
                    uitest::ContentTemplate(ChildDetailInfoView::SceneId));
        Stack().LoadAsync(ChildDetailInfoView::SceneId,
                          SceneMgr::OnLoadedFn([child](Ref<IQXSceneViewer> v) {
                              if (auto* d = dynamic_cast<IChildDetailInfoView*>(v.Get()))
                                  d->Init(child);
                          }),
                          false, false);
        return Opened<ChildDetailInfoView>(ChildDetailInfoView::SceneId);
    }
    static std::vector<std::string> Names(const std::vector<Ref<ChildDescItem>>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows)
            if (r->gameObject().activeSelf())
                out.push_back(Text(*r->RefData(), ChildDescItem::kName));
        return out;
    }
};

TEST_F(ChildDetailTest, PagesFillOnceFromTheSkillsAndTheSoulLines) {
    // Skill 901 stands first and is the child's own, so the skills page is expected to list just
    // 77 and 78.
    auto child = Child({181, 4200, "<b>Kit", {{901, true, 0}, {77, true, 1}, {78, true, 2}}});
    // The second line has no '#' and yields no row, which leaves Blade alone on the soul page.
    child->set_GeneralSoulText("11#1#Blade#Cuts deep\nnot a row");
    auto view = Open(child);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->btnMapp.size(), 3u);
    EXPECT_TRUE(view->btnMapp[100]->gameObject().activeSelf()) << "the facts page first";
    EXPECT_FALSE(view->btnMapp[101]->gameObject().activeSelf());
    EXPECT_EQ(Text(*view->btnMapp[100]->RefData(), ChildDetailInfoView::kLevel), "5");
    view->ButtonClick(101);
    EXPECT_EQ(Names(view->_generalNotOwnDescs1),
              (std::vector<std::string>{"Skill 77", "Skill 78"}));
    view->ButtonClick(102);
    EXPECT_EQ(Names(view->_generalNotOwnDescs2), (std::vector<std::string>{"Blade"}));
    EXPECT_EQ(Text(*view->_generalNotOwnDescs2[0]->RefData(), ChildDescItem::kType), "Soul");
    // The list grows after the first press of 101 filled the page, so a rebuild on the second
    // press would show three names instead of two.
    child->get_ListResponse()->push_back(Skill({79, true, 1}));
    view->ButtonClick(101);
    EXPECT_EQ(Names(view->_generalNotOwnDescs1).size(), 2u) << "built once per screen";
}

TEST_F(ChildDetailTest, AChildWithOnlyItsOwnSkillHasAnEmptySkillsPage) {
    auto view = Open(Child({182, 10}));
    ASSERT_TRUE(view);
    view->ButtonClick(101);
    EXPECT_TRUE(view->_generalNotOwnDescs1.empty());
}

}  // namespace
}  // namespace qx::features::heirs::test
