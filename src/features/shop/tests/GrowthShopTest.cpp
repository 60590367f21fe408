// A general's growth shop as the client runs it: the opening answer's tabs and packs, the
// portrait or the banner, every buy control's order or request, and bought packs leaving until
// the last tab goes and the screen closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/giftshop/GeneralGrowthShopView.h"
#include "protocol/QX8_GenralAwardRequest.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = GeneralGrowthShopView;

// Starts every test from the answer in shop_growth.json, opens the view through OpenShop and sends
// later answers through the same Route, so the opening list and a purchase report arrive by one
// path. The helpers read which objects are active on the screen, which is why hidden tabs and
// packs drop out of the lists the tests compare.
class GrowthShopTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_growth.json", world_);
        // The call record is static and outlives a test. An order left from before would upset the
        // count of exactly one payOrder.
        device::SdkPeer::ClearCalls();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {View::SceneId, 3001, ResourceTemplateContrl::TemplateId, ItemData6::TemplateId};
    }
    // The opening list and a purchase report both travel as type 385, so the view has to tell them
    // apart by what they carry. This overload hides the base's Route, hence the qualified call.
    static void Route(const thrift::Record& record) { FeatureScreenFixture::Route(385, record, 6); }
    // The answer is routed after the view has loaded. The result is null when the view did not
    // open, so callers assert it before use.
    Ref<View> OpenShop(const msg::QX8_GenralAwardResponse& answer) {
        auto view = Open<View>(View::SceneId);
        if (view) Route(answer);
        Frames(4);
        return view;
    }
    // Gives pack ids in the order of shopItems, leaving out items that are null, inactive or
    // without a record.
    static std::vector<int32_t> ShownPacks(View& view) {
        std::vector<int32_t> out;
        for (const auto& p : view.shopItems)
            if (p && p->gameObject().activeSelf() && p->Resp) out.push_back(p->Resp->get_Id());
        return out;
    }
    // The selected tab gets a trailing star, so {"Training*", "Arms"} checks names, order and
    // selection in one comparison. Markup is stripped first, so colour codes do not matter.
    static std::vector<std::string> ShownTabs(View& view) {
        std::vector<std::string> out;
        for (const auto& t : view.menuItems)
            if (t && t->gameObject().activeSelf())
                out.push_back(widgets::StripMarkup(Ext::GetText(*t->RefData(), 2)) +
                              (t->Selected() ? "*" : ""));
        return out;
    }
    static bool Shown(View& view, int32_t id) {
        return view.RefData()->GetEngineElementSceneObject(id)->activeSelf();
    }
    // A purchase report names the general and the one pack bought. No list is set on it, unlike
    // the opening answer.
    static msg::QX8_GenralAwardResponse Bought(int32_t id) {
        msg::QX8_GenralAwardResponse r(1);
        r.set_Genral_id(1001);
        r.set_Id(id);
        return r;
    }
    // Taking the requests empties the feed, so a call reports what was sent since the last one.
    // Requests of another kind fail the cast and are left out.
    static std::vector<std::pair<int32_t, int32_t>> Requests() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_GenralAwardRequest>(rw->request))
                out.emplace_back(r->get_ReqType(), r->get_Id());
        return out;
    }

    msg::QX8_GenralAwardResponse world_;
};

TEST_F(GrowthShopTest, TheShopOpensOnItsFirstTabWithThePortraitOrTheBanner) {
    auto view = OpenShop(world_);
    ASSERT_TRUE(view);
    EXPECT_EQ(ShownTabs(*view), (std::vector<std::string>{"Training*", "Arms"}));
    EXPECT_EQ(ShownPacks(*view), (std::vector<int32_t>{4101, 4102}));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kTitle), "Growth packs for the Vanguard");
    EXPECT_TRUE(Shown(*view, View::kPortrait));
    EXPECT_FALSE(Shown(*view, View::kBanner));
    // The speech line was hidden and fades in with its tween.
    EXPECT_TRUE(Shown(*view, View::kSpeech));
    EXPECT_EQ(Ext::GetText(*view->RefData(), View::kSpeech),
              "These will make me stronger, my lord.");
    auto& pack = *view->shopItems[1];
    ASSERT_TRUE(pack._contrl);
    EXPECT_EQ(pack._contrl->resourceTemplates.size(), 2u);
    // The buy button is captioned with the pack's price.
    auto buy = pack.RefData()->GetEngineElementSceneObject(GeneralGrowthShopItem::kBuy);
    ASSERT_TRUE(buy);
    auto caption = buy->GetComponent<QXRefData>();
    ASSERT_TRUE(caption);
    EXPECT_EQ(Ext::GetText(*caption, QXUIEventTrigger::kLabel), "500 gold");

    // The image id is the one change in the copy, so the swap to the banner must come from it, on
    // a view that is already open.
    auto withBanner = world_.DeepCopy();
    withBanner->set_Image(97133);
    Route(*withBanner);
    EXPECT_FALSE(Shown(*view, View::kPortrait));
    EXPECT_TRUE(Shown(*view, View::kBanner));
}

TEST_F(GrowthShopTest, APackWithAGoodsIdIsPaidAndAnyOtherAskedFor) {
    auto view = OpenShop(world_);
    ASSERT_TRUE(view);
    // Whatever opening the shop sent is thrown away, leaving just the buy controls' requests to
    // compare.
    feed::DropRequests();
    for (const auto& p : view->shopItems)
        p->RefData()
            ->GetEngineElement<QXUIEventTrigger>(GeneralGrowthShopItem::kBuy)
            ->HandleTriggers(true, false);
    Frames(3);
    const auto orders = device::SdkPeer::CallsTo("payOrder");
    // Two presses give one order: 4101 has goods id 7401 and is paid for, with its own id sent as
    // shopId. 4102 shows up below as a request of type 1 instead.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].Field("amount").value_or(""), "30");
    EXPECT_EQ(orders[0].Field("goodsId").value_or(""), "7401");
    EXPECT_EQ(orders[0].Field("shopId").value_or(""), "4101");
    EXPECT_EQ(Requests(), (std::vector<std::pair<int32_t, int32_t>>{{1, 4102}}));
}

TEST_F(GrowthShopTest, BoughtPacksLeaveThenTheirTabThenTheScreen) {
    auto view = OpenShop(world_);
    ASSERT_TRUE(view);
    auto group = view->shopItems[0]->RefData()->ProbeEngineElement<nTweenGroup>(
        GeneralGrowthShopItem::kLeave);
    ASSERT_TRUE(group);
    // Read before the purchase, so that it can be compared once the leaving movement has run.
    const auto from = group->GetTweener(1, nTweenStyle::Position)->tweener.from;
    Route(Bought(4101));
    ::qx::testing::StepSeconds(1.0);
    Frames(3);
    EXPECT_EQ(ShownPacks(*view), (std::vector<int32_t>{4102}));
    EXPECT_EQ(ShownTabs(*view), (std::vector<std::string>{"Training*", "Arms"}));
    // The step is as it was: a reused pack leaves from its own place next time.
    EXPECT_EQ(group->GetTweener(1, nTweenStyle::Position)->tweener.from, from);
    // A report naming no pack on show changes nothing.
    Route(Bought(9999));
    EXPECT_EQ(ShownPacks(*view), (std::vector<int32_t>{4102}));

    // 4102 is the last pack under Training, so the tab goes too, and Arms is selected with no
    // press from the test.
    Route(Bought(4102));
    ::qx::testing::StepSeconds(1.0);
    Frames(6);
    EXPECT_EQ(ShownTabs(*view), (std::vector<std::string>{"Arms*"}));
    EXPECT_EQ(ShownPacks(*view), (std::vector<int32_t>{4201}));
    // The tab's group lost both packs.
    EXPECT_TRUE(view->menuItems[0]->Resp->get_GenralAwardInfoList()->empty());

    // 4201 is the last pack of the last tab. The screen is then looked up by scene id, as the
    // test's own reference says nothing about whether the scene is still open.
    Route(Bought(4201));
    ::qx::testing::StepSeconds(2.0);
    Frames(10);
    EXPECT_FALSE(SceneMgr::Instance().Contain(View::SceneId));
}

}  // namespace
}  // namespace qx::features::shop::test
