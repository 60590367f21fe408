#include "features/shop/ShopAreas.h"
#include "features/shop/bag/PlayerPackageViewer.h"

namespace qx::features::shop {

namespace bag {
void Register() { RegisterPlayerPackageViewer(); }
}  // namespace bag

void RegisterAll() { bag::Register(); }

}  // namespace qx::features::shop
