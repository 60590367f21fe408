// The godhead screen from its content template: its tabs come from function group 35, a tab
// loads its page and sets the bag's type and filter for it, and the bag sits beside the pages.
#include <gtest/gtest.h>

#include <memory>

#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadShowPanel.h"
#include "features/generals/godhead/GodheadWeaponView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ArtifactMakeRequest.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::generals::test {
namespace {

class GodheadWeaponViewTest : public GeneralsFixture {
  protected:
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {GodheadWeaponView::SceneId, GodheadWeaponView::kTabTemplate,
                           GodheadBagPanel::TemplateId, GodheadShowPanel::TemplateId, 6812012,
                           6812013, 6812014, ItemData6::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
};

TEST_F(GodheadWeaponViewTest, ATabLoadsItsPageAndFiltersTheBagForIt) {
    auto view = OpenScreen<GodheadWeaponView>(GodheadWeaponView::SceneId);
    ASSERT_TRUE(view);
    Frames(6);
    EXPECT_EQ(view->uINavigationItems.size(), 4u);
    EXPECT_TRUE(GodheadBagPanel::Instance()) << "the bag beside the pages";
    bool shown = false;
    for (auto& tab : view->uINavigationItems) {
        if (!tab || !tab->Data || tab->Data->get_Id() != 3501) continue;
        shown = true;
        (void)SentOf<msg::QX8_ArtifactMakeRequest>();
        view->ShowSubComponent(*tab);
        Frames(6);
        EXPECT_EQ(GodheadBagPanel::CurrentType(), 101);
        EXPECT_TRUE(view->gameObject().GetComponentInChildren<GodheadShowPanel>(true));
        auto sent = SentOf<msg::QX8_ArtifactMakeRequest>();
        ASSERT_FALSE(sent.empty()) << "the show page asks for its groups";
        EXPECT_EQ(sent[0]->get_ReqType(), 0);
    }
    EXPECT_TRUE(shown) << "the show tab";
    view->HandleGotoExtraEvent(777);
    EXPECT_TRUE(view->components.contains(777));
}

// A player reaches the screen: one of the main city's function bars holds a button whose goto
// opens it, and its backdrop loads under element 4.
TEST_F(GodheadWeaponViewTest, TheMainCityHasAButtonForTheScreenAndItsBackdropLoads) {
    auto table = QXServices::Instance().GetService<IQXFunctionTable>();
    ASSERT_TRUE(table);
    bool found = false;
    for (int8_t bar : {20, 21, 22, 23, 24})
        for (const auto& entry : table->getFunctions(bar))
            if (entry && entry->get_Cmd() &&
                entry->get_Cmd()->find("\"Sid\":6812000") != std::string::npos)
                found = true;
    EXPECT_TRUE(found);
    loader->Add(GodheadWeaponView::kBackground,
                uitest::ContentTemplate(GodheadWeaponView::kBackground));
    auto view = OpenScreen<GodheadWeaponView>(GodheadWeaponView::SceneId);
    ASSERT_TRUE(view);
    Frames(6);
    auto mount = view->RefData()->GetEngineElementTransform(GodheadWeaponView::kBackgroundParent);
    ASSERT_TRUE(mount);
    EXPECT_GT(mount->childCount(), 0);
}

}  // namespace
}  // namespace qx::features::generals::test
