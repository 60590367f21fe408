#pragma once
// Whether in-game purchases are open, and starting one: through the SDK's payOrder, or as a
// signed order posted to the publisher's order service.
#include <cstdint>
#include <map>
#include <string>

#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"

namespace qx {

class PayManager : public QXSingleton<PayManager> {
  public:
    using Fields = OrderedMap<std::string, std::string>;

    // Payment is closed at this state; any other is open.
    static constexpr int32_t ClosedPayState = 2;
    static constexpr int32_t NotOpenTextId = 50001;
    static constexpr int32_t MessageComponentId = 50002002;
    static constexpr int32_t DialogPriority = 60;
    static constexpr int OrderTimeoutMs = 5000;

    // The publisher record's state, else the application record's, else the SDK information's.
    static int32_t PayState();
    static bool IsOpenPay() { return PayState() != ClosedPayState; }

    // An SDK purchase, or the not-open message while payment is closed.
    static void Recharge(int32_t amount, int32_t goodsId, int32_t shopId);
    // A signed order posted to the order service; its answer goes to the SDK bridge's pay.
    static void PayOrder(int32_t amount, int32_t goodsId, int32_t shopId);
    // The sign text: the fields in ascending key order as "k=v" joined with "&".
    static std::string format(const Fields& fields);
    // The fields as they may be logged: the values of secret keys (the pay token) masked.
    static std::string LogText(const Fields& fields);
};

}  // namespace qx
