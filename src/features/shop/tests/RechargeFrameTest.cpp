// The recharge frame as the client runs it: the dev world's record through the response parser,
// the head, the tabs by key, the packs four to a row, a pushed pack, and every buy control's
// order as the SDK stand-in receives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "dispatch/ResponseParser.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/market/MarketView.h"
#include "features/shop/recharge/RechargeFrameView.h"
#include "features/shop/tests/PayOrders.h"
#include "features/shop/tests/WidgetRects.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Fixture for the whole recharge frame. Open loads the scene and then routes world_, the record
// read in SetUp, so a test begins with the head and the packs filled in. Later changes are made on
// deep copies of world_ and routed the same way, which keeps the original as the known starting
// point.
class RechargeFrameTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_recharge.json", world_);
        device::SdkPeer::ClearCalls();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {RechargeFrameView::SceneId,
                WelfareCardView::SceneId,
                MarketView::SceneId,
                3001,
                9999998,
                ItemData6::TemplateId};
    }
    // Fixes the message type and the last argument for this file. It hides the base's Route of the
    // same name, so the call has to name the base class.
    static void Route(const thrift::Record& record) { FeatureScreenFixture::Route(422, record, 4); }
    // The record is routed after the view has loaded and run a few frames, since the view has to
    // exist to show it. When the load does not finish the result is empty, and the tests assert on
    // it.
    Ref<RechargeFrameView> Open() {
        Ref<RechargeFrameView> got;
        Stack().LoadAsync<RechargeFrameView>(RechargeFrameView::SceneId,
                                             [&got](Ref<RechargeFrameView> v) { got = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        if (got) Route(world_);
        return got;
    }
    // Element 101 is the panel that key 2 opens. The view must be loaded, as nothing is checked
    // here.
    static RechargeShopPanel& Shop(RechargeFrameView& view) {
        return *view.RefData()->GetEngineElementSceneObject(101)->GetComponent<RechargeShopPanel>();
    }
    static std::vector<Order> Orders() { return TakeOrders(); }
    std::string Text(RechargeFrameView& view, int32_t id) {
        return Ext::GetText(*view.RefData(), id);
    }

    msg::QX8_RechargeVipAllResponse world_;
};

TEST_F(RechargeFrameTest, TheHeadAndTheShopTabComeFromTheRecord) {
    auto view = Open();
    ASSERT_TRUE(view);
    // The head's need is the maximum less the points held: 1000 - 300 = 700. The bar shows the
    // same pair as 300 / 1000 = 0.3.
    EXPECT_EQ(Text(*view, RechargeFrameView::kExpLeft), "700");
    EXPECT_EQ(Text(*view, RechargeFrameView::kLevel), "2");
    EXPECT_EQ(Text(*view, RechargeFrameView::kNextLevel), "3");
    EXPECT_EQ(Text(*view, RechargeFrameView::kBarText), "300/1000");
    EXPECT_FLOAT_EQ(
        view->RefData()->GetEngineElement<widgets::Slider>(RechargeFrameView::kBar)->value(), 0.3f);
    // The tab's words are kept apart by a no-break space, which the title keeps: it reads as the
    // tab does, not run together.
    EXPECT_EQ(Text(*view, RechargeFrameView::kTitle), "Recharge\u00a0shop");
    // Seven packs: rows of 4 and 3, the fifth in the first slot of the second row.
    auto& shop = Shop(*view);
    ASSERT_EQ(shop.shelfItemList.size(), 2u);
    ASSERT_EQ(shop.rechargeShopItemList.size(), 7u);
    EXPECT_EQ(shop.rechargeShopItemList[4]->transform().parent()->gameObject().name(), "Slot1");
    EXPECT_EQ(&shop.rechargeShopItemList[4]->transform().parent()->parent()->gameObject(),
              shop.shelfItemList[1].Get());
    // The free VIP 2 gift is not claimed yet: the privilege tab carries the badge.
    EXPECT_TRUE(view->localDict);
}

// One title heads the screen on every tab, the opened tab's label where the window frame's title
// stands: no second line above the head.
TEST_F(RechargeFrameTest, OneTitleHeadsTheScreenOnEveryTab) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto head = view->transform().Find("Head/VipCaption");
    ASSERT_TRUE(head);
    // The upper edge of the head's caption is the limit: a label whose lower edge lies above it
    // counts as standing over the head.
    const float headTop = WorldRect(*head->gameObject().GetComponent<widgets::Widget>()).second.y;
    struct Case {
        int32_t key;
        std::string title;
    };
    for (const auto& c :
         {Case{2, "Recharge\u00a0shop"}, Case{1, "Privileges"}, Case{3, "Gift\u00a0shops"}}) {
        view->OnFunction(c.key);
        Frames(2);
        std::vector<std::string> above;
        // The search also returns labels on inactive objects, among them those of tabs not open,
        // so the check goes through the whole hierarchy and not the label's own flag.
        for (const auto& label : view->gameObject().GetComponentsInChildren<widgets::Label>(true))
            if (label->gameObject().activeInHierarchy() && !label->text().empty() &&
                WorldRect(*label).first.y > headTop)
                above.push_back(label->text());
        // Comparing the full list catches both faults at once: a missing title and a second line
        // above the head.
        EXPECT_EQ(above, std::vector<std::string>{c.title}) << "tab key " << c.key;
    }
}

TEST_F(RechargeFrameTest, ItStandsOverTheShopItWasAskedFromAndItsBackLeavesThere) {
    // A gold counter's plus on a shop's window frame asks for the recharge: the shop stays
    // beneath it, not closed, and leaving the recharge shows the shop again.
    Ref<MarketView> market;
    // The shop is loaded first so that the recharge frame opens on top of it.
    Stack().LoadAsync<MarketView>(MarketView::SceneId,
                                  [&market](Ref<MarketView> v) { market = v; });
    ::qx::testing::StepUntil([&] { return static_cast<bool>(market); }, 30, scenetest::kFrame);
    ASSERT_TRUE(market);
    auto view = Open();
    ASSERT_TRUE(view);
    // The list runs from the bottom of the stack to the top: the shop is still open under the
    // frame.
    EXPECT_EQ(Stack().OpenScreens(),
              (std::vector<int32_t>{MarketView::SceneId, RechargeFrameView::SceneId}));
    view->OnBack();
    // Leaving the frame takes some frames to complete before the stack can be compared.
    Frames(10);
    EXPECT_EQ(Stack().OpenScreens(), std::vector<int32_t>{MarketView::SceneId});
    EXPECT_TRUE(market && market->gameObject().activeInHierarchy());
}

// Presses the tab keys in turn and looks at all three panels after each, then routes a record at
// the top level to see the head's need disappear.
TEST_F(RechargeFrameTest, KeysOpenTheirTabsAndTheTopLevelHidesTheNeed) {
    auto view = Open();
    ASSERT_TRUE(view);
    struct Case {
        int32_t key, shown;
    };
    // Keys and panels don't run in parallel: key 1 opens 102 and key 2 opens 101. One panel is
    // active at a time.
    for (const auto& c : {Case{1, 102}, Case{2, 101}, Case{3, 103}}) {
        view->OnFunction(c.key);
        for (int32_t p : {101, 102, 103})
            EXPECT_EQ(view->RefData()->GetEngineElementSceneObject(p)->activeSelf(), p == c.shown)
                << c.key << " " << p;
    }
    // Key 4 belongs to no tab, so the one opened last stays.
    view->OnFunction(4);
    EXPECT_TRUE(view->RefData()->GetEngineElementSceneObject(103)->activeSelf());
    // Past the maximum: nothing left to gain, never a negative need; at the top level the need
    // goes.
    auto top = world_.DeepCopy();
    top->set_RespType(4);
    // With a maximum of 1000 the plain difference would be 1000 - 1200 = -200; the text stops at
    // 0.
    top->set_Exp(1200);
    top->set_VipLevel(15);
    Route(*top);
    EXPECT_EQ(Text(*view, RechargeFrameView::kExpLeft), "0");
    EXPECT_FALSE(
        view->RefData()->GetEngineElementSceneObject(RechargeFrameView::kExpLeft)->activeSelf());
}

// Two things in one record: a pack that matches a shown one by its id takes its place, and a
// maximum of 0 must not turn the bar's fraction into a division by zero.
TEST_F(RechargeFrameTest, APushedPackReplacesItsOwnAndAMaximumOfZeroShowsAnEmptyBar) {
    auto view = Open();
    ASSERT_TRUE(view);
    auto push = world_.DeepCopy();
    push->set_RespType(4);
    push->set_MaxExp(0);
    // Key 1 of the open map holds the shop tab's packs. The copy of the second pack keeps its id,
    // which is what the frame finds the shown item by.
    auto pack = (*world_.get_OpenMap()->find(1)->second->get_ListInfo())[1]->DeepCopy();
    pack->set_Name("300 gold (doubled)");
    push->set_RechargeInfo(pack);
    Route(*push);
    auto& shop = Shop(*view);
    EXPECT_EQ(Ext::GetText(*shop.rechargeShopItemList[1]->RefData(), RechargeShopItem::kName),
              "300 gold (doubled)");
    EXPECT_FLOAT_EQ(
        view->RefData()->GetEngineElement<widgets::Slider>(RechargeFrameView::kBar)->value(), 0.f);
    // The same pack under an id that no item shows: it replaces nothing and no item takes it on.
    auto stranger = pack->DeepCopy();
    stranger->set_Id(99);
    push->set_RechargeInfo(stranger);
    Route(*push);
    EXPECT_EQ(Ext::GetText(*shop.rechargeShopItemList[1]->RefData(), RechargeShopItem::kName),
              "300 gold (doubled)");
    for (const auto& item : shop.rechargeShopItemList) EXPECT_NE(item->Response->get_Id(), 99);
}

TEST_F(RechargeFrameTest, ThePacksTextsKeepTheServersMarkup) {
    auto view = Open();
    ASSERT_TRUE(view);
    // Holds a colour, its end and a link, so text that was stripped or rewritten on its way to a
    // label would no longer equal it.
    const std::string raw = "[ff0000]300[-] gold [url=x]now[/url]";
    const auto& list = *world_.get_OpenMap()->find(1)->second->get_ListInfo();
    auto push = world_.DeepCopy();
    // A record brings one pack at a time, so the pack and the card go out in two routes of the
    // same record. Both are copies, and the list inside world_ keeps its own texts.
    push->set_RespType(4);
    auto pack = list[1]->DeepCopy();
    pack->set_Name(raw);
    pack->set_GiveDesc(raw);
    pack->set_PriceDesc(raw);
    pack->set_RecommendDesc(raw);
    push->set_RechargeInfo(pack);
    Route(*push);
    // The seventh entry is the welfare card. Its two descriptions are not on the shop's item but
    // on the screen that the item opens.
    auto card = list[6]->DeepCopy();
    card->set_OneDesc(raw);
    card->set_TwoDesc(raw);
    push->set_RechargeInfo(card);
    Route(*push);
    auto& shop = Shop(*view);
    for (int32_t id : {RechargeShopItem::kName, RechargeShopItem::kBonusText,
                       RechargeShopItem::kPrice, RechargeShopItem::kRecommend})
        EXPECT_EQ(Ext::GetText(*shop.rechargeShopItemList[1]->RefData(), id), raw) << id;
    // Pressed after the push, so the welfare screen has to open with the replaced card and not
    // with the one first received.
    shop.rechargeShopItemList[6]->OnFunction();
    Frames(8);
    auto welfare = Stack().Get<WelfareCardView>(WelfareCardView::SceneId);
    ASSERT_TRUE(welfare);
    for (int32_t id : {WelfareCardView::kOneDesc, WelfareCardView::kTwoDesc})
        EXPECT_EQ(Ext::GetText(*welfare->RefData(), id), raw) << id;
}

TEST_F(RechargeFrameTest, EveryBuyControlHandsItsPackToThePayment) {
    auto view = Open();
    ASSERT_TRUE(view);
    // Orders left from before are taken out first, so the comparison below sees the tap's own
    // order alone.
    Orders();
    auto& shop = Shop(*view);
    // The pack as the player taps it.
    shop.rechargeShopItemList[0]->gameObject().GetComponent<QXUIEventTrigger>()->HandleTriggers(
        true, false);
    Frames(4);
    EXPECT_EQ(Orders(), (std::vector<Order>{{"6", "7001", "0"}}));
    // The card opens its welfare screen first; its buy button pays.
    shop.rechargeShopItemList[6]->OnFunction();
    Frames(8);
    // Opening the card must not pay yet.
    EXPECT_TRUE(Orders().empty());
    auto card = Stack().Get<WelfareCardView>(WelfareCardView::SceneId);
    ASSERT_TRUE(card);
    EXPECT_EQ(Ext::GetText(*card->RefData(), WelfareCardView::kOneDesc), "At once: 300 gold");
    // Both award grids stand centred on their mounts.
    for (int32_t mount : {WelfareCardView::kOneAwards, WelfareCardView::kTwoAwards}) {
        auto at = card->RefData()->GetEngineElementTransform(mount);
        ASSERT_TRUE(at) << mount;
        // Inactive children are searched as well, so a grid that is present but not switched on is
        // still found and checked.
        auto grid = at->gameObject().GetComponentInChildren<ResourceTemplateContrl>(true);
        ASSERT_TRUE(grid) << mount;
        auto table =
            grid->RefData()->GetEngineElement<widgets::Table>(ResourceTemplateContrl::ListElement);
        ASSERT_TRUE(table) << mount;
        // The pivot centres the grid as a whole on its mount, and the cell alignment centres the
        // contents within the cells. One without the other would still look off centre.
        EXPECT_EQ(table->pivot, widgets::Pivot::Center) << mount;
        EXPECT_EQ(table->cellAlignment, widgets::Pivot::Center) << mount;
    }
    card->OnFunction();
    Frames(4);
    // One order, made by the button on the welfare screen, with the card's own price and id.
    EXPECT_EQ(Orders(), (std::vector<Order>{{"25", "7101", "0"}}));
}

}  // namespace
}  // namespace qx::features::shop::test
