// The forge's and the package choice's part of the shops' dev world.
#include <algorithm>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_OpenPackageRequest.h"
#include "protocol/QX8_OpenPackageResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopInfoResponse.h"
#include "protocol/QX8_ShopResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
constexpr const char* kNoSuchPackage = "You do not have that package.";
constexpr const char* kNoSuchReward = "That package does not hold that reward.";
constexpr const char* kBadCount = "You do not have that many packages.";
}  // namespace

// Works in place on the caller's shelf. forgeRefreshes_ goes up before the list is checked, so a
// shelf without a list still moves the trait rotation on by one.
void ShopWorld::RefreshForge(com::tolvo::messages::QX8_ShopResponse& shelf) {
    ++forgeRefreshes_;
    if (!shelf.get_ShopList()) return;
    int32_t i = 0;
    for (const auto& e : *shelf.get_ShopList()) {
        // Traits cycle through 2, 3 and 4 by refresh count plus position. With forgeRefreshes_ at
        // 1, the first three entries get 3, 4 and 2; at 2 they get 4, 2 and 3.
        int8_t trait = static_cast<int8_t>(2 + (forgeRefreshes_ + i) % 3);
        // On each third refresh the first entry is lifted to 5. At count 3 the formula alone would
        // give it 2 + 0 = 2.
        if (i == 0 && forgeRefreshes_ % 3 == 0) trait = 5;
        // Counted before the goods check, so an entry without goods still takes its place in the
        // rotation.
        ++i;
        e->set_State(0);
        e->set_IsSaleOff(false);
        const auto& goods = e->get_Resource();
        if (!goods) continue;
        goods->set_Trait(trait);
        // The trait is held on the resource and again on its item detail; both are written so that
        // they agree.
        if (goods->get_ItemDetail()) goods->get_ItemDetail()->set_Trait(trait);
    }
}

// Returns false when the request cannot be read. Other paths send one reply and return true,
// refusals included.
bool ShopWorld::OnPackage(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_OpenPackageRequest>(request);
    if (!asked) return false;
    const int32_t origin = asked->get_OrginItemId();
    if (role != LoginRoad::kCaptainRole || origin != package_.get_OrginItemId()) {
        reply({WarningRecord(kNoSuchPackage)});
        return true;
    }
    if (asked->get_ReqType() == 0) {
        reply({{kPackageAnswer, RecordBytes(package_)}});
        return true;
    }
    // A reward must match on both id and type, since one id may occur under two types. The loop
    // has no break, so the last match counts.
    std::shared_ptr<msg::QX8_ResourceResponse> reward;
    if (package_.get_AwardResourceList())
        for (const auto& r : *package_.get_AwardResourceList())
            if (r && r->get_Resource_id() == asked->get_ItemId() &&
                r->get_Type() == asked->get_Type())
                reward = r;
    // Kinds other than 0 and 1 end up here too and get the same refusal as an unknown reward.
    if (asked->get_ReqType() != 1 || !reward) {
        reply({WarningRecord(kNoSuchReward)});
        return true;
    }
    const int32_t n = asked->get_ItemNumber();
    // The callback cannot end the request itself. It leaves its outcome in refusal or out, and the
    // reply goes out once WithCaptainBag has returned.
    const char* refusal = nullptr;
    std::vector<std::pair<int16_t, std::string>> out;
    generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& whole) {
        auto& bag = *whole.get_PlayerBag();
        auto at = std::find_if(bag.begin(), bag.end(),
                               [&](const auto& s) { return s && s->get_ItemId() == origin; });
        if (at == bag.end()) {
            refusal = kNoSuchPackage;
            return;
        }
        auto stack = *at;
        // Checked before the bag is touched, so a refused count changes nothing. With 3 packages,
        // 1 to 3 pass while 0 and 4 are refused.
        if (n < 1 || n > stack->get_Nums()) {
            refusal = kBadCount;
            return;
        }
        stack->set_Nums(stack->get_Nums() - n);
        // Built before the emptied stack is erased, so the client is also told of a count of 0.
        msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
        count.set_Instance_id(stack->get_InstanceID());
        out.emplace_back(kBagCount, RecordBytes(count));
        if (stack->get_Nums() == 0) bag.erase(at);
        auto goods = reward->DeepCopy();
        // Scaled on a copy, which leaves the reward in package_ at its amount for one package: 5
        // per package and 3 opened give 15.
        goods->set_Num(reward->get_Num() * n);
        // Goods without an item detail produce no bag record; the reply then holds the count and
        // the package answer.
        if (goods->get_ItemDetail()) {
            msg::QX8_PlayerBagResponse push;
            push.set_Type(1);
            push.set_BagResponse(Into(whole, *goods)->DeepCopy());
            out.emplace_back(kBagList, RecordBytes(push));
        }
    });
    if (refusal) {
        reply({WarningRecord(refusal)});
        return true;
    }
    // Goes last, so the bag records precede the answer in the reply.
    out.emplace_back(kPackageAnswer, RecordBytes(msg::QX8_OpenPackageResponse(1)));
    reply(out);
    return true;
}

}  // namespace qx::devserver
