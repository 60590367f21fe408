#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "features/shop/giftshop/GiftShopView.h"
#include "features/shop/market/MarketView.h"
#include "features/shop/recharge/RechargeFrameView.h"

namespace qx::features::shop {

namespace bag {
void Register() { RegisterPlayerPackageViewer(); }
}  // namespace bag

namespace market {
void Register() { RegisterMarketView(); }
}  // namespace market

namespace recharge {
void Register() { RegisterRechargeFrame(); }
}  // namespace recharge

namespace giftshop {
void Register() { RegisterGiftShops(); }
}  // namespace giftshop

void RegisterAll() {
    bag::Register();
    market::Register();
    recharge::Register();
    giftshop::Register();
}

}  // namespace qx::features::shop
