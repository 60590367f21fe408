/*
 * Applies the server's bag messages to the two-key store. The key functions set in the constructor
 * and the count accessors let the inherited store read a record. List changes, added stacks and
 * count changes go through the inherited Init, Add, Update and Remove. UpdateDetail instead writes
 * into the stored record in place, so it has to correct k2NumDict and k2Map through Rebook before
 * listeners are told.
 */
#include "state/bag/PlayerBagMgr.h"

#include <vector>

#include "framework/XLogger.h"
#include "protocol/QX8_ItemDetailResponse.h"

namespace qx {
namespace msg = com::tolvo::messages;

namespace {
// Both key functions call this first, so a null record ends in an exception instead of being
// dereferenced.
void RequireRecord(const BagRecord& record) {
    if (!record) throw ArgumentNullException("Value cannot be null.", "record");
}
}  // namespace

PlayerBagMgr::PlayerBagMgr() {
    onGetFirstKey = [](const BagRecord& r) {
        RequireRecord(r);
        return r->get_InstanceID();
    };
    onGetSecondKey = [](const BagRecord& r) {
        RequireRecord(r);
        return r->get_ItemId();
    };
}

int32_t PlayerBagMgr::GetItemNum(const BagRecord& record) {
    return record ? record->get_Nums() : 0;
}

void PlayerBagMgr::SetItemNum(const BagRecord& record, int32_t num) {
    if (record) record->set_Nums(num);
}

// Count changes come last, so one of them can refer to a stack that the list or the single added
// stack of the same message has just brought.
void PlayerBagMgr::Update(const msg::QX8_PlayerBagResponse& response) {
    // A list that is present but empty still reaches Init, with no stacks; an absent or null list
    // leaves the bag as it is.
    if (response.__isset.playerBag && response.get_PlayerBag()) {
        const auto& list = *response.get_PlayerBag();
        std::vector<BagRecord> stacks;
        stacks.reserve(list.size());
        // Null entries are dropped here because the key functions throw on them.
        for (const auto& r : list)
            if (r) stacks.push_back(r);
        Init(stacks, true);
    }
    if (response.__isset.bagResponse && response.get_BagResponse())
        Add(response.get_BagResponse(), true);
    if (response.__isset.itemsList && response.get_ItemsList())
        for (const auto& change : *response.get_ItemsList())
            if (change) UpdateItemNum(*change);
}

void PlayerBagMgr::UpdateItemNum(const msg::QX8_PlayerBagItemUpdateResponse& response) {
    // Held by value, so the record stays alive while Remove takes it out of the store.
    const BagRecord stored = GetByK1(response.get_Instance_id());
    if (!stored) return;
    if (response.get_Nums() != 0)
        Update(stored, response.get_Nums());
    else
        Remove(stored);
}

void PlayerBagMgr::UpdateDetail(const msg::QX8_PlayerBagUpdateResponse& response) {
    if (!response.__isset.playerBag || !response.get_PlayerBag()) return;
    for (const auto& fresh : *response.get_PlayerBag()) {
        if (!fresh) continue;
        const BagRecord stored = GetByK1(fresh->get_InstanceID());
        if (!stored) continue;
        // Read before Refresh overwrites them: Rebook needs the old id and count to take the
        // stack's share out of the old total.
        const int32_t oldItemId = stored->get_ItemId();
        const int32_t oldNum = stored->get_Nums();
        Refresh(*stored, *fresh);
        const int32_t k1 = stored->get_InstanceID();
        const int32_t itemId = stored->get_ItemId();
        if (itemId == oldItemId && stored->get_Nums() == oldNum) {
            // The qualified call bypasses the override in PackageMgr, which would also send
            // totals; with id and count unchanged there is no new total to tell.
            DoubleKeyUpdateManager::CallUpdate(stored, k1, itemId, EUpdateType::Update);
            continue;
        }
        // The totals follow the stack, so later count changes and removals stay in balance.
        Rebook(stored, oldItemId, oldNum);
        CallUpdate(stored, k1, itemId, EUpdateType::Update);
        // The CallUpdate above reaches the item-id listeners of the new kind only, so those of the
        // kind the stack has left are told their total here.
        if (itemId != oldItemId) TellDesignated(oldItemId);
    }
}

// Writes into the stored record instead of replacing it, so all holders of the pointer see the new
// values. The stack's own instance id is not written, as it is the key in k1Map.
void PlayerBagMgr::Refresh(msg::QX8_BagResponse& s, const msg::QX8_BagResponse& c) {
    s.set_OwnerUserID(c.get_OwnerUserID());
    s.set_ItemId(c.get_ItemId());
    s.set_Type(c.get_Type());
    s.set_Nums(c.get_Nums());
    s.set_Index(c.get_Index());
    s.set_ContainerType(c.get_ContainerType());
    const auto& from = c.get_ItemDetail();
    const auto& to = s.get_ItemDetail();
    // The detail is copied only when both sides have one; otherwise the stored detail stays as it
    // was.
    if (from && to) {
        to->set_InstanceID(from->get_InstanceID());
        to->set_ItemId(from->get_ItemId());
        to->set_GoodsName(from->get_GoodsName());
        to->set_Trait(from->get_Trait());
        to->set_Type(from->get_Type());
        to->set_IconID(from->get_IconID());
        to->set_Price(from->get_Price());
        to->set_RequiredLevel(from->get_RequiredLevel());
        to->set_Description(from->get_Description());
        // These optional fields change only when the message carried them, so an absent field
        // keeps its stored value.
        const auto& set = from->__isset;
        if (set.specialEfficiencyID) to->set_SpecialEfficiencyID(from->get_SpecialEfficiencyID());
        if (set.displayEfficiencyID) to->set_DisplayEfficiencyID(from->get_DisplayEfficiencyID());
        if (set.singleGoodsType) to->set_SingleGoodsType(from->get_SingleGoodsType());
        if (set.isCanSellNpc) to->set_IsCanSellNpc(from->get_IsCanSellNpc());
        if (set.isCanUse) to->set_IsCanUse(from->get_IsCanUse());
        if (set.findMap) to->set_FindMap(from->get_FindMap());
        if (set.goodsType) to->set_GoodsType(from->get_GoodsType());
        if (set.stackNums) to->set_StackNums(from->get_StackNums());
        if (set.exp) to->set_Exp(from->get_Exp());
        if (set.iconID2) to->set_IconID2(from->get_IconID2());
        if (set.cmdGoTo) to->set_CmdGoTo(from->get_CmdGoTo());
    }
    s.set_GeneralID(c.get_GeneralID());
    if (c.__isset.isNew) s.set_IsNew(c.get_IsNew());
    if (c.__isset.effectiveTime) s.set_EffectiveTime(c.get_EffectiveTime());
    if (c.__isset.synthesis_num) s.set_Synthesis_num(c.get_Synthesis_num());
    if (c.__isset.combineMap) s.set_CombineMap(c.get_CombineMap());
}

// Runs after Refresh: stored already has the new values and the old ones come as arguments.
// Example: kind 5 has stacks of 10 and 4, and the stack of 10 becomes kind 7 with count 3. The
// total of 5 goes from 14 to 4, and the total of 7 grows by 3.
void PlayerBagMgr::Rebook(const BagRecord& stored, int32_t oldItemId, int32_t oldNum) {
    const int32_t itemId = stored->get_ItemId();
    const int32_t num = stored->get_Nums();
    if (itemId == oldItemId) {
        k2NumDict[itemId] += num - oldNum;
        return;
    }
    // The old kind keeps a representative of its own kind, or goes with its last stack.
    BagRecord other;
    // k2Map keeps one record per kind, so another stack of the old kind has to be searched for
    // among all stacks.
    for (const auto& [k1, r] : k1Map)
        if (r != stored && r->get_ItemId() == oldItemId) {
            other = r;
            break;
        }
    if (!other) {
        k2NumDict.erase(oldItemId);
        k2Map.erase(oldItemId);
    } else {
        k2NumDict[oldItemId] -= oldNum;
        auto rep = k2Map.find(oldItemId);
        // The representative changes only when it is missing or is the moved stack, which now
        // belongs to another kind.
        if (rep == k2Map.end() || rep->second == stored) k2Map.insert_or_assign(oldItemId, other);
    }
    k2NumDict[itemId] += num;
    // A kind that already has a representative keeps it.
    if (!k2Map.contains(itemId)) k2Map.insert({itemId, stored});
}

bool PlayerBagMgr::CheckItemNum(int32_t itemId) {
    // Summed in 64 bits: two stacks of 2,000,000,000 already exceed the 32-bit range.
    int64_t sum = 0;
    for (const auto& [k1, r] : k1Map)
        if (r->get_ItemId() == itemId) sum += r->get_Nums();
    const int32_t kept = GetItemNumByK2(itemId);
    if (sum == kept) return true;
    XLogger::LogErrorFormat("ItemNum Error ItemId=[{0}] [{1}->{2}]", itemId, kept, sum);
    return false;
}

}  // namespace qx
