// The badge page over the dev world: a row per badge showing exactly its state's element, the
// guide id of the action button, a locked badge unlocked for its money, an owned badge worn (the
// worn look at once, then the answer's two changed rows).
#include <gtest/gtest.h>

#include "features/gear/nobility/DesignationView.h"
#include "features/gear/tests/GrowthPageFixture.h"
#include "protocol/QX8_NobilityBadgeResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::gear::test {
namespace {

using Ext = QXRefDataExtension;
using Lines = std::vector<std::string>;

class BadgePageTest : public GrowthPageFixture {
  protected:
    static constexpr int32_t kTab = 1506, kPage = 6803000;
    void SetUp() override {
        GrowthPageFixture::SetUp();
        loader->Add(kPage, uitest::ContentTemplate(kPage));
    }
    engine::Ref<DesignationView> Open() {
        auto page = OpenPage<DesignationView>(kTab, kPage);
        if (page) Asked(Serve(devserver::GearWorld::kNobilityRequest));
        return page;
    }
    void Asked(const std::vector<RequestWrapperPtr>& sent) {
        for (const auto& rw : sent)
            if (auto r = std::dynamic_pointer_cast<msg::QX8_NobilityRequest>(rw->request))
                asked.push_back(std::to_string(r->get_ReqType()) + ":" +
                                std::to_string(r->get_Id()));
    }
    // Each row as "name|shown state elements".
    static Lines Rows(DesignationView& page) {
        Lines out;
        for (const auto& row : page.signetItems) {
            if (!row || !row->gameObject().activeSelf()) continue;
            auto& t = *row->RefData();
            std::string marks;
            for (int32_t id : {SignetItem::kWorn, SignetItem::kOwned, SignetItem::kLocked})
                if (Ext::GetVisiable(t, id)) marks += std::to_string(id);
            out.push_back(Ext::GetText(t, SignetItem::kName) + "|" + marks);
        }
        return out;
    }
    std::vector<std::string> asked;
};

TEST_F(BadgePageTest, EachRowShowsItsStateAndTheButtonsChangeThem) {
    auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(asked, (Lines{"3:0"}));
    EXPECT_EQ(Rows(*page), (Lines{"Iron Signet|100", "Silver Signet|101", "Gold Signet|102"}));
    auto trigger =
        page->signetItems[2]->RefData()->ProbeEngineElement<QXUIEventTrigger>(SignetItem::kLocked);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->Guid(), SignetItem::kGuideBase + 3);

    page->signetItems[2]->OnFunction(100);
    Asked(Serve(devserver::GearWorld::kNobilityRequest));
    EXPECT_EQ(asked.back(), "4:3");
    EXPECT_EQ(Rows(*page)[2], "Gold Signet|101") << "unlocked";
    EXPECT_EQ(Money(), devserver::GearWorld::kStartMoney - devserver::GearWorld::kBadgeCost);

    page->signetItems[1]->OnFunction(101);
    EXPECT_EQ(Rows(*page)[1], "Silver Signet|100") << "worn at once";
    Asked(Serve(devserver::GearWorld::kNobilityRequest));
    EXPECT_EQ(asked.back(), "5:2");
    EXPECT_EQ(Rows(*page), (Lines{"Iron Signet|101", "Silver Signet|100", "Gold Signet|101"}));
    EXPECT_TRUE(warnings.empty());

    // A refused action changes nothing; a changed badge without a row is ignored.
    page->signetItems[0]->OnFunction(100);
    Serve(devserver::GearWorld::kNobilityRequest);
    EXPECT_EQ(warnings.size(), 1u);
    auto stranger = std::make_shared<msg::QX8_NobilityBadgeResponse>();
    stranger->set_Badge_id(99);
    stranger->set_State(2);
    page->UpdateData(stranger);
    EXPECT_EQ(Rows(*page), (Lines{"Iron Signet|101", "Silver Signet|100", "Gold Signet|101"}));
}

}  // namespace
}  // namespace qx::features::gear::test
