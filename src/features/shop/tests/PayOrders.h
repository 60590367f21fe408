#pragma once
// The pay orders the SDK stand-in received, as the shop tests compare them.
#include <ostream>
#include <string>
#include <vector>

#include "device/SdkPeer.h"

namespace qx::features::shop::test {

struct Order {
    std::string amount, goods, shop;
    bool operator==(const Order&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Order& s) {
    return o << "{" << s.amount << " goods " << s.goods << " shop " << s.shop << "}";
}

// Every order since the last call, oldest first; the stand-in's record is cleared.
inline std::vector<Order> TakeOrders() {
    std::vector<Order> out;
    for (const auto& c : device::SdkPeer::CallsTo("payOrder"))
        out.push_back({c.Field("amount").value_or(""), c.Field("goodsId").value_or(""),
                       c.Field("shopId").value_or("")});
    device::SdkPeer::ClearCalls();
    return out;
}

}  // namespace qx::features::shop::test
