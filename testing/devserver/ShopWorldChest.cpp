// The treasure chest's and the general growth shop's part of the shops' dev world.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "protocol/GenralAwardGroup.h"
#include "protocol/GenralAwardInfo.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GenralAwardRequest.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TreasureChestRequest.h"
#include "protocol/QX8_TreasureChestResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
constexpr const char* kNoSuchChest = "You do not have that chest.";
constexpr const char* kTooManyChests = "You do not have that many chests.";
constexpr const char* kNoKeys = "You do not have enough keys for that.";
constexpr const char* kNoSuchPack = "That pack is not on offer.";
constexpr const char* kPaidPack = "That pack is paid for with money.";
constexpr const char* kNotServedHere = "That request is not served here.";
}  // namespace

// OnChest and OnGrowth dereference both records without a check, so this must run before either is
// served. The records are also the live state: chest progress and taken packs change them in
// memory, and loading again would reset those but not chestOpenings_.
void ShopWorld::LoadChest() {
    chest_ = std::make_shared<msg::QX8_TreasureChestResponse>();
    ReadWorldFile("shop_chest.json", *chest_);
    growth_ = std::make_shared<msg::QX8_GenralAwardResponse>();
    ReadWorldFile("shop_growth.json", *growth_);
}

// Holds lock_ from the first look at chest_ until the answer is built. The bag is changed inside
// one WithCaptainBag call, where every check comes before the first change, so a refused opening
// leaves bag and progress as they were.
bool ShopWorld::OnChest(const std::string& role, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_TreasureChestRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    if (role != LoginRoad::kCaptainRole || asked->get_Good_id() != chest_->get_Good_id())
        return refuse(kNoSuchChest);
    if (asked->get_ReqType() == 0) {
        // The copy takes the answer's type, so the stored record, which later openings keep
        // changing, is not touched by it.
        auto out = chest_->DeepCopy();
        out->set_RespType(0);
        const std::string bytes = RecordBytes(*out);
        g.unlock();
        reply({{kChestAnswer, bytes}});
        return true;
    }
    if (asked->get_ReqType() != 1) return refuse(kNotServedHere);
    const int32_t n = asked->get_Num();
    const Resources costs =
        chest_->get_Consume_responseList() ? *chest_->get_Consume_responseList() : Resources{};
    const Resources contents = chest_->get_ChestList() ? *chest_->get_ChestList() : Resources{};
    // Set inside the callback and answered only after it has returned, because refuse unlocks and
    // replies, which must not happen while the bag is still being worked on.
    const char* refusal = nullptr;
    std::vector<std::pair<int16_t, std::string>> out;
    auto drops = std::make_shared<Resources>();
    int32_t won = 0;
    generals_->WithCaptainBag([&](msg::QX8_PlayerBagResponse& whole) {
        auto& bag = *whole.get_PlayerBag();
        const auto stackOf = [&bag](int32_t itemId) {
            return std::find_if(bag.begin(), bag.end(),
                                [itemId](const auto& s) { return s && s->get_ItemId() == itemId; });
        };
        auto chests = stackOf(chest_->get_Good_id());
        if (chests == bag.end()) {
            refusal = kNoSuchChest;
            return;
        }
        // The lower bound also stops zero and negative counts; a negative one would add chests and
        // keys in the subtraction below.
        if (n < 1 || n > (*chests)->get_Nums()) {
            refusal = kTooManyChests;
            return;
        }
        // Every cost is checked before anything is taken. The product is made in 64 bits because n
        // can be as large as the chest stack and the price multiplies it; once it is known to fit
        // in a held stack, the 32-bit product further down is in range too.
        for (const auto& cost : costs) {
            auto held = stackOf(cost->get_Resource_id());
            if (held == bag.end() ||
                static_cast<int64_t>(cost->get_Num()) * n > (*held)->get_Nums()) {
                refusal = kNoKeys;
                return;
            }
        }
        // The chests and the keys go first, so a stack that runs out leaves before the drops.
        std::vector<int32_t> taken{chest_->get_Good_id()};
        for (const auto& cost : costs) taken.push_back(cost->get_Resource_id());
        // Index 0 is the chest itself and index i is costs[i - 1]. With n = 3 and a cost of one
        // key, round 0 takes 3 chests and round 1 takes 1 * 3 keys. The stack is searched for anew
        // each round because the erase at the end of a round invalidates iterators into the bag.
        for (size_t i = 0; i < taken.size(); ++i) {
            auto at = stackOf(taken[i]);
            auto stack = *at;
            const int32_t less = i == 0 ? n : costs[i - 1]->get_Num() * n;
            stack->set_Nums(stack->get_Nums() - less);
            msg::QX8_PlayerBagItemUpdateResponse count(stack->get_Index(), stack->get_Nums());
            count.set_Instance_id(stack->get_InstanceID());
            out.emplace_back(kBagCount, RecordBytes(count));
            if (stack->get_Nums() == 0) bag.erase(at);
        }
        // One drop a chest from its contents in turn; the chest that fills the progress wins the
        // prize, and the progress starts again.
        const int32_t all = std::max(1, chest_->get_RichAllNum());
        // With progress 8 of 10 and n = 3, the first chest brings it to 9, the second reaches 10,
        // wins and resets it to 0, and the third leaves it at 1.
        for (int32_t i = 0; i < n; ++i) {
            ++chestOpenings_;
            std::shared_ptr<msg::QX8_ResourceResponse> drop;
            chest_->set_RichNum(chest_->get_RichNum() + 1);
            if (chest_->get_RichNum() >= all && chest_->get_RichItem()) {
                chest_->set_RichNum(0);
                drop = chest_->get_RichItem()->DeepCopy();
                won = drop->get_Resource_id();
                // Only the drop list puts the prize first; the bag pushes in out stay in the order
                // of opening. If one request wins twice, the later prize stands in front and won
                // keeps its id.
                drops->insert(drops->begin(), drop);
            } else if (!contents.empty()) {
                // The counter was already raised, runs on across requests and also counts winning
                // chests. With four contents, opening 1 gives index 1, opening 3 gives index 3 and
                // opening 4 comes round to index 0.
                drop = contents[static_cast<size_t>(chestOpenings_) % contents.size()]->DeepCopy();
                drops->push_back(drop);
            }
            // A drop without item detail still shows in the chest's answer, but is neither put
            // into the bag nor pushed.
            if (!drop || !drop->get_ItemDetail()) continue;
            msg::QX8_PlayerBagResponse push;
            push.set_Type(1);
            push.set_BagResponse(Into(whole, *drop)->DeepCopy());
            out.emplace_back(kBagList, RecordBytes(push));
        }
    });
    if (refusal) return refuse(refusal);
    msg::QX8_TreasureChestResponse opened(1);
    opened.set_Good_id(chest_->get_Good_id());
    opened.set_RichAllNum(chest_->get_RichAllNum());
    opened.set_RichNum(chest_->get_RichNum());
    opened.set_OpenChestResponseList(drops);
    if (won) opened.set_RichState(won);
    // Added last, so the client gets the new counts and stacks before the result that lists the
    // drops.
    out.emplace_back(kChestAnswer, RecordBytes(opened));
    g.unlock();
    reply(out);
    return true;
}

// Takes no role, so one shop serves whoever asks and a pack taken by one is gone for the others.
bool ShopWorld::OnGrowth(const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_GenralAwardRequest>(request);
    if (!asked) return false;
    std::unique_lock g(lock_);
    const auto refuse = RefuseUnlocking(g, reply);
    if (asked->get_ReqType() == 0) {
        const std::string bytes = RecordBytes(*growth_);
        g.unlock();
        reply({{kGrowthAnswer, bytes}});
        return true;
    }
    if (asked->get_ReqType() != 1) return refuse(kNotServedHere);
    if (asked->get_Genral_id() != growth_->get_Genral_id()) return refuse(kNoSuchPack);
    auto pack = GrowthPack(asked->get_Id());
    if (!pack) return refuse(kNoSuchPack);
    // The presence of a goods id marks a money pack, whatever its value; such a pack is not given
    // out here.
    if (pack->__isset.goodsId) return refuse(kPaidPack);
    // Lookup and removal happen under the same lock, so two requests for one pack cannot both get
    // it.
    auto bought = TakeGrowthPack(asked->get_Id());
    g.unlock();
    reply({std::move(bought)});
    return true;
}

// The caller must hold lock_. Empty lists, groups and entries are passed over, and the pointer
// returned is the live pack, not a copy.
std::shared_ptr<msg::GenralAwardInfo> ShopWorld::GrowthPack(int32_t id) const {
    if (growth_->get_GenralAwardGroupList())
        for (const auto& group : *growth_->get_GenralAwardGroupList())
            if (auto packs = group ? group->get_GenralAwardInfoList() : nullptr)
                for (const auto& p : *packs)
                    if (p && p->get_Id() == id) return p;
    return nullptr;
}

// Call it under lock_ and only after GrowthPack has found the id: the group list is dereferenced
// unchecked, and the "bought" answer is built even if nothing was removed.
std::pair<int16_t, std::string> ShopWorld::TakeGrowthPack(int32_t id) {
    for (const auto& group : *growth_->get_GenralAwardGroupList())
        if (auto packs = group ? group->get_GenralAwardInfoList() : nullptr)
            std::erase_if(*packs, [&](const auto& p) { return p && p->get_Id() == id; });
    msg::QX8_GenralAwardResponse bought(1);
    bought.set_Genral_id(growth_->get_Genral_id());
    bought.set_Id(id);
    return {kGrowthAnswer, RecordBytes(bought)};
}

}  // namespace qx::devserver
