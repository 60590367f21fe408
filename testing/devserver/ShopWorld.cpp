#include "testing/devserver/ShopWorld.h"

#include <algorithm>
#include <utility>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagRequest.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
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

ShopWorld::Role& ShopWorld::Of(const std::string& role) {
    auto [it, fresh] = roles_.try_emplace(role);
    if (!fresh) return it->second;
    auto& r = it->second;
    if (auto base = LoginRoad::Bag(); base->get_PlayerBag())
        for (const auto& s : *base->get_PlayerBag()) r.bag.push_back(s->DeepCopy());
    if (role == LoginRoad::kCaptainRole) {
        msg::QX8_PlayerBagResponse more;
        ReadWorldFile("shop_bag.json", more);
        if (more.get_PlayerBag())
            for (const auto& s : *more.get_PlayerBag()) r.bag.push_back(s);
    }
    return r;
}

ShopWorld::Stack ShopWorld::Find(Role& r, int32_t instance) {
    auto it = std::find_if(r.bag.begin(), r.bag.end(),
                           [instance](const Stack& s) { return s->get_InstanceID() == instance; });
    return it == r.bag.end() ? nullptr : *it;
}

std::map<int32_t, int32_t> ShopWorld::Counts(const std::string& role) {
    std::lock_guard g(lock_);
    std::map<int32_t, int32_t> out;
    for (const auto& s : Of(role).bag) out[s->get_InstanceID()] = s->get_Nums();
    return out;
}

bool ShopWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                          const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_PlayerBagRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    Role& r = Of(role);
    const int8_t kind = asked->get_ReqType();
    if (kind != kSell && kind != kUse) {
        // The list, whatever else it was asked with, as the login road answers.
        msg::QX8_PlayerBagResponse all;
        all.set_Type(0);
        all.set_Size(100);
        all.set_PlayerBag(std::make_shared<std::vector<Stack>>(r.bag));
        const std::string bytes = RecordBytes(all);
        g.unlock();
        reply({{kBagList, bytes}});
        return true;
    }
    Stack stack = Find(r, asked->get_Instance_id());
    const int32_t n = asked->get_Num();
    const auto& detail = stack ? stack->get_ItemDetail() : nullptr;
    const char* refusal = nullptr;
    if (!stack)
        refusal = kNoSuchStack;
    else if (n < 1 || n > stack->get_Nums())
        refusal = kTooMany;
    else if (kind == kSell && !(detail && detail->get_IsCanSellNpc()))
        refusal = kCannotSell;
    else if (kind == kUse && !(detail && detail->get_IsCanUse()))
        refusal = kCannotUse;
    if (refusal) {
        g.unlock();
        reply({WarningRecord(refusal)});
        return true;
    }
    stack->set_Nums(stack->get_Nums() - n);
    std::vector<std::pair<int16_t, std::string>> out;
    msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
    count.set_Instance_id(stack->get_InstanceID());
    out.emplace_back(kBagCount, RecordBytes(count));
    if (stack->get_Nums() == 0)
        r.bag.erase(std::find(r.bag.begin(), r.bag.end(), stack));
    if (kind == kUse && stack->get_ItemId() == kChestItem) {
        auto it = std::find_if(r.bag.begin(), r.bag.end(),
                               [](const Stack& s) { return s->get_ItemId() == kGainItem; });
        if (it == r.bag.end()) {
            auto gain = std::make_shared<msg::QX8_BagResponse>(
                r.nextInstance++, LoginRoad::kUserId, kGainItem, 1, kGainPerUse * n,
                static_cast<int32_t>(r.bag.size()) + 1, 0, 0);
            auto d = std::make_shared<msg::QX8_ItemDetailResponse>(
                gain->get_InstanceID(), kGainItem, "Gold coins", 1, 1, kGainItem, 1, 1,
                "Coins from the army's supplies.");
            d->set_GoodsType(0);
            d->set_IsCanSellNpc(true);
            gain->set_ItemDetail(d);
            r.bag.push_back(gain);
            msg::QX8_PlayerBagResponse added;
            added.set_Type(1);
            added.set_BagResponse(gain);
            out.emplace_back(kBagList, RecordBytes(added));
        } else {
            (*it)->set_Nums((*it)->get_Nums() + kGainPerUse * n);
            msg::QX8_PlayerBagUpdateResponse changed;
            changed.set_PlayerBag(One((*it)->DeepCopy()));
            out.emplace_back(kBagDetail, RecordBytes(changed));
        }
    }
    g.unlock();
    reply(out);
    return true;
}

}  // namespace qx::devserver
