#pragma once
// The shops' part of the dev game server: the bag. The captain's bag is the one the generals'
// world keeps (its books), with the stacks of shop_bag.json added. Request 12: 3 sells a count of
// a stack (310 with its new count, 0 when it is gone); 6 uses a count (310, then the use's gain:
// a new stack as 307, or a changed one as 404); every other sub-command goes on to the generals'
// world (the list, the books). Selling what may not be sold, using what cannot be used, an
// unknown stack, a count beyond the stack, or another role's sale is refused with a warning and
// changes nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class QX8_BagResponse;
}

namespace qx::devserver {

class GeneralsWorld;

class ShopWorld final : public FeatureWorld {
  public:
    explicit ShopWorld(GeneralsWorld* generals);

    static constexpr int16_t kBagRequest = 12;
    static constexpr int16_t kBagList = 307, kBagCount = 310, kBagDetail = 404;
    static constexpr int8_t kList = 0, kSell = 3, kUse = 6;
    // What using one of the captain's supply chests gives: gold coins, a new stack at first.
    static constexpr int32_t kChestItem = 20101, kGainItem = 20102, kGainPerUse = 50;

    std::string Name() const override { return "shop"; }
    std::vector<int16_t> RequestTypes() const override { return {kBagRequest}; }
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;

    // The captain's stacks: instance id -> count.
    std::map<int32_t, int32_t> Counts();

  private:
    GeneralsWorld* generals_;
    int32_t nextInstance_ = 9000;
};

}  // namespace qx::devserver
