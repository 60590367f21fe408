// Whole purchases as the client runs them: a buy control's order to the SDK stand-in, the
// stand-in ending it paid and telling the dev server's payment backend, the server's pushes
// routed back and the screens showing them; the player's pay token never reaches the log or
// the server's notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "device/SdkPeer.h"
#include "device/SdkRoot.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/offers/GrowthFundView.h"
#include "features/shop/recharge/RechargeFrameView.h"
#include "features/shop/tests/PayOrders.h"
#include "protocol/FundInfo.h"
#include "protocol/QX8_FundRequest.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerMgr.h"
#include "state/player/PlayerServices.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using devserver::LoginRoad;
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr const char* kToken = "tok-7Qf-secret-51";

class PurchaseTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameRoleName() = LoginRoad::kCaptainRole;
        auto token = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(PlayerAttribute::payToken));
        token->set_Attribute_str(std::string(kToken));
        PlayerMgr::Instance().Update(static_cast<int32_t>(PlayerAttribute::payToken), token, true);
        state::RegisterPlayerServices();
        device::SdkRoot::init("{}");
        Frames(3);
        device::SdkPeer::SetPaidListener(
            [this](const device::PaidOrder& order) { notices.push_back(order); });
        device::SdkPeer::ClearCalls();
        feed::TakeRequests();
    }
    void TearDown() override {
        device::SdkPeer::SetPaidListener(nullptr);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {RechargeFrameView::SceneId,
                WelfareCardView::SceneId,
                GrowthFundView::SceneId,
                3001,
                9999998,
                ResourceTemplateContrl::TemplateId,
                ItemData6::TemplateId};
    }
    // The world's answer to a request, routed as the server sends it.
    void Ask(int16_t type, const thrift::Record& request) {
        devserver::WorldRecords got;
        ASSERT_TRUE(devserver::AskWorld(world, LoginRoad::kCaptainRole, type, request, got));
        RouteBodies(got);
    }
    // The payment provider's notices handed to the server, and what it pushes routed back.
    void Settle() {
        Frames(4);
        for (const auto& o : notices) {
            std::string refusal;
            auto pushed =
                world.OnPaid({o.tradeNo, o.amount, o.goodsId, o.shopId, o.roleName}, &refusal);
            EXPECT_FALSE(pushed.empty()) << refusal;
            RouteBodies(pushed);
        }
        told.insert(told.end(), notices.begin(), notices.end());
        notices.clear();
        Frames(3);
    }
    Ref<RechargeFrameView> OpenFrame() {
        auto view = Open<RechargeFrameView>(RechargeFrameView::SceneId);
        if (view) Ask(ShopWorld::kRechargeRequest, msg::QX8_RechargeVipRequest(int8_t{0}));
        return view;
    }
    static void Tap(RechargeShopItem& pack) {
        pack.gameObject().GetComponent<QXUIEventTrigger>()->HandleTriggers(true, false);
    }
    static RechargeShopPanel& Shop(RechargeFrameView& view) {
        return *view.RefData()->GetEngineElementSceneObject(101)->GetComponent<RechargeShopPanel>();
    }
    static std::string Text(IQXRefData& table, int32_t id) { return Ext::GetText(table, id); }

    using ShopWorld = devserver::ShopWorld;
    devserver::GeneralsWorld generals;
    ShopWorld world{&generals};
    std::vector<device::PaidOrder> notices, told;
};

TEST_F(PurchaseTest, APaidPackRaisesTheVipHeadAndNoPayTokenIsLogged) {
    ::qx::testing::LogCapture log;
    auto view = OpenFrame();
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kBarText), "300/1000");
    auto& shop = Shop(*view);
    ASSERT_GE(shop.rechargeShopItemList.size(), 2u);
    Tap(*shop.rechargeShopItemList[1]);
    // The order the stand-in took carries the token; the server is told only the order.
    const auto calls = device::SdkPeer::CallsTo("payOrder");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Field("payToken"), kToken);
    EXPECT_EQ(TakeOrders(), (std::vector<Order>{{"30", "7002", "0"}}));
    Settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].amount, 30);
    EXPECT_EQ(told[0].goodsId, 7002);
    EXPECT_EQ(told[0].shopId, 0);
    EXPECT_EQ(told[0].roleName, LoginRoad::kCaptainRole);
    EXPECT_FALSE(told[0].tradeNo.empty());
    // 300 points and 30 x 10 more.
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kBarText), "600/1000");
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kExpLeft), "400");
    EXPECT_EQ(world.FirstChargeState(), 1);
    // A second pack past the level's maximum: the head shows the next level.
    Tap(*shop.rechargeShopItemList[3]);
    Settle();
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kLevel), "3");
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kBarText), "880/1000");
    EXPECT_FALSE(log.All().empty());
    EXPECT_FALSE(log.Contains(kToken)) << log.All();
    EXPECT_FALSE(log.Contains("secret")) << log.All();
}

TEST_F(PurchaseTest, ACancelledOrFailedPaymentTellsTheServerNothing) {
    auto view = OpenFrame();
    ASSERT_TRUE(view);
    // Each on its own pack: a tapped control stays locked for a few frames.
    for (int32_t code : {11, 12}) {
        device::SdkPeer::SetPayResult(code, "declined");
        Tap(*Shop(*view).rechargeShopItemList[code - 10]);
        Settle();
        EXPECT_TRUE(told.empty()) << code;
        EXPECT_EQ(TakeOrders().size(), 1u) << code;
    }
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kBarText), "300/1000");
    EXPECT_EQ(world.FirstChargeState(), 0);
    // Left open, the payment is paid once the SDK is asked about it: then the server hears.
    device::SdkPeer::SetPayResult(0);
    Tap(*Shop(*view).rechargeShopItemList[0]);
    Settle();
    EXPECT_TRUE(told.empty());
    device::SdkRoot::payQuery("{}");
    Settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].goodsId, 7001);
    EXPECT_EQ(Text(*view->RefData(), RechargeFrameView::kBarText), "360/1000");
}

TEST_F(PurchaseTest, ABoughtFundShowsAsOwned) {
    auto view = Open<GrowthFundView>(GrowthFundView::SceneId);
    ASSERT_TRUE(view);
    Ask(ShopWorld::kFundRequest, msg::QX8_FundRequest(int8_t{0}));
    Frames(3);
    ASSERT_EQ(view->buttons.size(), 2u);
    view->buttons[1]->OnSelect();
    Frames(2);
    const auto shown = [&](int32_t id) {
        auto go = view->RefData()->GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    };
    ASSERT_TRUE(shown(GrowthFundView::kBuy)) << "the fund on sale";
    view->OnFunction();
    EXPECT_EQ(TakeOrders(), (std::vector<Order>{{"30", "7102", "0"}}));
    Settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(shown(GrowthFundView::kBuy));
    // Bought: its key pays nothing again.
    view->OnFunction();
    EXPECT_TRUE(TakeOrders().empty());
}

}  // namespace
}  // namespace qx::features::shop::test
