#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"
#include "features/shop/market/MarketView.h"

namespace qx::features::shop {

namespace bag {
void Register() { RegisterPlayerPackageViewer(); }
}  // namespace bag

namespace market {
void Register() { RegisterMarketView(); }
}  // namespace market

void RegisterAll() {
    bag::Register();
    market::Register();
}

}  // namespace qx::features::shop
