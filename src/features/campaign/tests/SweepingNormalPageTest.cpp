/*
 * Builds a sweep page by hand from bare objects, gives it one record with three drops and checks
 * the cost, the title, the number of cells and that going back destroys the page.
 */
#include "features/campaign/challenges/SweepingNormalPage.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "protocol/QX8_ResourceResponse.h"

namespace qx::features::campaign::test {
namespace {

using engine::GameObject;
using engine::Ref;

using SweepingNormalPageTest = CampaignFixture;

TEST_F(SweepingNormalPageTest, ItShowsTheCostTheTitleAndOneEmptyCellPerDropAndClosesItself) {
    auto root = GameObject::Create("Page");
    auto page = root->AddComponent<SweepingNormalPage>();
    auto child = [&](const char* name) {
        auto o = GameObject::Create(name);
        o->transform().SetParent(Ref<engine::Transform>(&root->transform()), false);
        return o;
    };
    page->CostLabel = child("Cost")->AddComponent<widgets::Label>();
    page->Title = child("Title")->AddComponent<widgets::Label>();
    auto table = child("Drops");
    page->ResourcesTable = table->AddComponent<widgets::Table>();
    // The cell hangs under the root and not under the table, so the three children counted below
    // are those SetData adds to the table, not this template.
    page->ResourceItemObj = child("Cell");
    page->ResourceItemObj->SetActive(false);
    int repositioned = 0;
    page->ResourcesTable->onReposition.Add([&repositioned] { ++repositioned; });

    auto record = std::make_shared<msg::QX8_DungeonGeneralClearResponse>();
    record->set_Food(30);
    record->set_Dungeon_general_name(std::string("Marsh Gate"));
    auto drops = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
    for (int i = 0; i < 3; ++i) drops->push_back(std::make_shared<msg::QX8_ResourceResponse>());
    record->set_OutputList(drops);
    page->SetData(record);
    EXPECT_EQ(page->CostLabel->text(), "30");
    EXPECT_EQ(page->Title->text(), "Marsh Gate" + ConstDict::Instance().Get(6090));
    EXPECT_EQ(table->transform().childCount(), 3);
    // At least one layout is required after the cells are added; further ones do no harm.
    EXPECT_GE(repositioned, 1);

    page->OnBack();
    // The Ref tests false once its object is destroyed, and two frames are given for that.
    Frames(2);
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace qx::features::campaign::test
