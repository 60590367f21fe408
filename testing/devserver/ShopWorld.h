#pragma once
// The shops' part of the dev game server: the bag. Request 12: 0 answers the role's bag (307
// with the whole list: the login road's for every role, the captain's from shop_bag.json);
// 3 sells a count of a stack (310 with its new count, 0 when it is gone); 6 uses a count (310,
// then the use's gain: a new stack as 307, or a changed one as 404). Selling what may not be
// sold, using what cannot be used, an unknown stack or a count beyond the stack is refused with a
// warning and changes nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_BagResponse;
}

namespace qx::devserver {

class ShopWorld final : public FeatureWorld {
  public:
    static constexpr int16_t kBagRequest = 12;
    static constexpr int16_t kBagList = 307, kBagCount = 310, kBagDetail = 404;
    static constexpr int8_t kList = 0, kSell = 3, kUse = 6;
    // What using one of the captain's supply chests gives: gold coins, a new stack at first.
    static constexpr int32_t kChestItem = 20101, kGainItem = 20102, kGainPerUse = 50;

    std::string Name() const override { return "shop"; }
    std::vector<int16_t> RequestTypes() const override { return {kBagRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The role's stacks by instance id.
    std::map<int32_t, int32_t> Counts(const std::string& role);

  private:
    using Stack = std::shared_ptr<com::tolvo::messages::QX8_BagResponse>;
    struct Role {
        std::vector<Stack> bag;
        int32_t nextInstance = 9000;
    };
    Role& Of(const std::string& role);
    Stack Find(Role& r, int32_t instance);

    std::mutex lock_;
    std::map<std::string, Role> roles_;
};

}  // namespace qx::devserver
