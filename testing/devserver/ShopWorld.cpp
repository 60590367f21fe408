#include "testing/devserver/ShopWorld.h"

#include <algorithm>
#include <utility>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
using Stack = std::shared_ptr<msg::QX8_BagResponse>;
constexpr const char* kNoSuchStack = "You do not have that item.";
constexpr const char* kTooMany = "You do not have that many.";
constexpr const char* kCannotSell = "That item cannot be sold.";
constexpr const char* kCannotUse = "That item cannot be used.";

template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> One(std::shared_ptr<T> v) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(
        std::vector<std::shared_ptr<T>>{std::move(v)});
}
}  // namespace

ShopWorld::ShopWorld(GeneralsWorld* generals) : generals_(generals) {
    msg::QX8_PlayerBagResponse more;
    ReadWorldFile("shop_bag.json", more);
    generals_->WithCaptainBag([&more](msg::QX8_PlayerBagResponse& bag) {
        if (!bag.get_PlayerBag()) bag.set_PlayerBag(std::make_shared<std::vector<Stack>>());
        if (more.get_PlayerBag())
            for (const auto& s : *more.get_PlayerBag()) bag.get_PlayerBag()->push_back(s);
    });
}

std::map<int32_t, int32_t> ShopWorld::Counts() {
    std::map<int32_t, int32_t> out;
    generals_->WithCaptainBag([&out](msg::QX8_PlayerBagResponse& bag) {
        for (const auto& s : *bag.get_PlayerBag()) out[s->get_InstanceID()] = s->get_Nums();
    });
    return out;
}

bool ShopWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerBagRequest>(request);
    if (!asked) return false;
    const int8_t kind = asked->get_ReqType();
    if (kind != kSell && kind != kUse) return generals_->OnRequest(role, request, reply);
    if (role != LoginRoad::kCaptainRole) {
        reply({WarningRecord(kNoSuchStack)});
        return true;
    }
    const int32_t n = asked->get_Num();
    const char* refusal = nullptr;
    std::vector<std::pair<int16_t, std::string>> out;
    generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& whole) {
        auto& bag = *whole.get_PlayerBag();
        auto at = std::find_if(bag.begin(), bag.end(), [&](const Stack& s) {
            return s && s->get_InstanceID() == asked->get_Instance_id();
        });
        Stack stack = at == bag.end() ? nullptr : *at;
        const auto& detail = stack ? stack->get_ItemDetail() : nullptr;
        if (!stack)
            refusal = kNoSuchStack;
        else if (n < 1 || n > stack->get_Nums())
            refusal = kTooMany;
        else if (kind == kSell && !(detail && detail->get_IsCanSellNpc()))
            refusal = kCannotSell;
        else if (kind == kUse && !(detail && detail->get_IsCanUse()))
            refusal = kCannotUse;
        if (refusal) return;
        stack->set_Nums(stack->get_Nums() - n);
        msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
        count.set_Instance_id(stack->get_InstanceID());
        out.emplace_back(kBagCount, RecordBytes(count));
        if (stack->get_Nums() == 0) bag.erase(at);
        if (kind != kUse || stack->get_ItemId() != kChestItem) return;
        auto gainAt = std::find_if(bag.begin(), bag.end(),
                                   [](const Stack& s) { return s && s->get_ItemId() == kGainItem; });
        if (gainAt != bag.end()) {
            (*gainAt)->set_Nums((*gainAt)->get_Nums() + kGainPerUse * n);
            msg::QX8_PlayerBagUpdateResponse changed;
            changed.set_PlayerBag(One((*gainAt)->DeepCopy()));
            out.emplace_back(kBagDetail, RecordBytes(changed));
            return;
        }
        auto gain = std::make_shared<msg::QX8_BagResponse>(
            nextInstance_++, LoginRoad::kUserId, kGainItem, 1, kGainPerUse * n,
            static_cast<int32_t>(bag.size()) + 1, 0, 0);
        auto d = std::make_shared<msg::QX8_ItemDetailResponse>(
            gain->get_InstanceID(), kGainItem, "Gold coins", 1, 1, kGainItem, 1, 1,
            "Coins from the army's supplies.");
        d->set_GoodsType(0);
        d->set_IsCanSellNpc(true);
        gain->set_ItemDetail(d);
        bag.push_back(gain);
        msg::QX8_PlayerBagResponse added;
        added.set_Type(1);
        added.set_BagResponse(gain->DeepCopy());
        out.emplace_back(kBagList, RecordBytes(added));
    });
    if (refusal)
        reply({WarningRecord(refusal)});
    else
        reply(out);
    return true;
}

}  // namespace qx::devserver
