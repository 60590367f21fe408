/*
 * Looks each state service up again on every call and holds no pointer, so a service registered
 * later is picked up by the next read.
 */
#include "ui/framework/StateSeams.h"

namespace qx {

namespace ui::state {

std::shared_ptr<IUIPlayerState> Player() {
    return QXServices::Instance().GetService<IUIPlayerState>();
}
std::shared_ptr<IUIBagState> Bag() { return QXServices::Instance().GetService<IUIBagState>(); }
std::shared_ptr<IUIGeneralState> Generals() {
    return QXServices::Instance().GetService<IUIGeneralState>();
}

// A 0 can mean no service or a real zero; callers cannot tell which.
int32_t PlayerI32(int32_t type) {
    auto player = Player();
    return player ? player->GetAttributeI32(type) : 0;
}
int64_t PlayerI64(int32_t type) {
    auto player = Player();
    return player ? player->GetAttributeI64(type) : 0;
}
int64_t BagCount(int32_t itemId) {
    auto bag = Bag();
    return bag ? bag->GetItemNumByK2(itemId) : 0;
}

}  // namespace ui::state
}  // namespace qx
