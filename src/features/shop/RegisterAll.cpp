/*
 * Fans one registration call out over the shop: RegisterAll calls the Register of nine areas in a
 * fixed order, and each of those forwards to registration functions for its views. No state is
 * kept here, so what a repeated call does is settled in the functions called; the bag viewer, for
 * one, guards its component and its service against a second registration.
 */
#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "features/shop/bag/PropSelectView.h"
#include "features/shop/chest/ItemChestView.h"
#include "features/shop/forge/SmithyView.h"
#include "features/shop/giftshop/CustomizationShopView.h"
#include "features/shop/giftshop/FreeBuyShopView.h"
#include "features/shop/giftshop/GiftShopView.h"
#include "features/shop/groceries/GroceriesShopView.h"
#include "features/shop/market/MarketView.h"
#include "features/shop/market/ShopInputPanel.h"
#include "features/shop/offers/GrowthFundView.h"
#include "features/shop/offers/PayGainGeneralView.h"
#include "features/shop/offers/RechargeOffersView.h"
#include "features/shop/offers/RechargeShopActivityView.h"
#include "features/shop/player/ModifyPlayerViews.h"
#include "features/shop/player/OtherPlayerDetailInfoView.h"
#include "features/shop/player/OtherPlayerInfoView.h"
#include "features/shop/player/PlayerCompareView.h"
#include "features/shop/recharge/PrivilegePanel.h"
#include "features/shop/recharge/RechargeFrameView.h"

namespace qx::features::shop {

namespace bag {
void Register() {
    RegisterPlayerPackageViewer();
    RegisterPropSelectView();
}
}  // namespace bag

namespace market {
void Register() {
    RegisterMarketView();
    RegisterShopInputPanel();
}
}  // namespace market

namespace recharge {
void Register() {
    RegisterRechargeFrame();
    RegisterPrivileges();
}
}  // namespace recharge

namespace chest {
void Register() { RegisterItemChestView(); }
}  // namespace chest

namespace forge {
void Register() { RegisterSmithyView(); }
}  // namespace forge

namespace giftshop {
void Register() { RegisterGiftShops(); }
}  // namespace giftshop

namespace shelves {
// The free-buy and customization headers sit in the giftshop folder and the groceries header in
// its own, yet the three are registered as one area, apart from giftshop::Register.
void Register() {
    RegisterFreeBuyShop();
    RegisterCustomizationShop();
    RegisterGroceriesShop();
}
}  // namespace shelves

namespace offers {
void Register() {
    RegisterRechargeOffers();
    RegisterGrowthFund();
    RegisterPayGainGeneral();
    RegisterRechargeShopActivity();
}
}  // namespace offers

namespace player {
void Register() {
    RegisterModifyPlayerViews();
    RegisterOtherPlayerInfo();
    RegisterOtherPlayerDetailInfo();
    RegisterPlayerCompare();
}
}  // namespace player

// Nothing finds areas by itself: a new one needs its call added here besides its own Register, or
// its views stay unregistered.
void RegisterAll() {
    bag::Register();
    market::Register();
    recharge::Register();
    chest::Register();
    forge::Register();
    giftshop::Register();
    shelves::Register();
    offers::Register();
    player::Register();
}

}  // namespace qx::features::shop
