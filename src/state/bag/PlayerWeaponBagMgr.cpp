/*
 * Keeps the weapon store in step with the parts of a weapon response. Full lists go to Init, and
 * deletions are resolved by instance id to a count update or a removal. Loose weapons pass through
 * UpdateBagWeapon, which adds the record, files it under a new weapon id or swaps it for the held
 * one.
 */
#include "state/bag/PlayerWeaponBagMgr.h"

#include "protocol/PlayerWeaponBagResponse.h"

namespace qx {
namespace msg = com::tolvo::messages;

namespace {
void RequireRecord(const WeaponRecord& record) {
    if (!record) throw ArgumentNullException("Value cannot be null.", "record");
}
}  // namespace

PlayerWeaponBagMgr::PlayerWeaponBagMgr() {
    onGetFirstKey = [](const WeaponRecord& r) {
        RequireRecord(r);
        return r->get_Instance_id();
    };
    onGetSecondKey = [](const WeaponRecord& r) {
        RequireRecord(r);
        return r->get_Weapon_id();
    };
}

int32_t PlayerWeaponBagMgr::GetItemNum(const WeaponRecord& record) {
    return record ? record->get_Num() : 0;
}

void PlayerWeaponBagMgr::SetItemNum(const WeaponRecord& record, int32_t num) {
    if (record) record->set_Num(num);
}

void PlayerWeaponBagMgr::InitBag(const msg::PlayerWeaponResponse& response) {
    const auto& bag = response.get_WeaponBag();
    // Without a list the held weapons stay; a present but empty list still goes to Init.
    if (!response.__isset.weaponBag || !bag || !bag->get_PlayerBag()) return;
    std::vector<WeaponRecord> weapons;
    weapons.reserve(bag->get_PlayerBag()->size());
    for (const auto& w : *bag->get_PlayerBag())
        if (w) weapons.push_back(w);
    Init(weapons, true);
}

void PlayerWeaponBagMgr::ApplyDeletions(const msg::PlayerWeaponResponse& response) {
    if (response.__isset.deleteList && response.get_DeleteList())
        Update(*response.get_DeleteList());
}

void PlayerWeaponBagMgr::ApplyBagWeapons(const msg::PlayerWeaponResponse& response) {
    // The single weapon goes first, so when the list holds the same instance, the list's record is
    // the one that stays.
    if (response.__isset.weapon && response.get_Weapon()) UpdateBagWeapon(response.get_Weapon());
    if (response.__isset.weaponList && response.get_WeaponList())
        for (const auto& w : *response.get_WeaponList())
            if (w) UpdateBagWeapon(w);
}

void PlayerWeaponBagMgr::Update(const std::vector<WeaponDeletion>& deleteList) {
    for (const auto& entry : deleteList) {
        if (!entry) continue;
        const WeaponRecord stored = GetByK1(entry->get_Instance_id());
        if (!stored) continue;
        if (entry->get_Num() != 0)
            Update(stored, entry->get_Num());
        else
            Remove(stored);
    }
}

bool PlayerWeaponBagMgr::UpdateBagWeapon(const WeaponRecord& record) {
    if (!record || record->get_GeneralID() != 0) return false;
    const int32_t k1 = record->get_Instance_id();
    const int32_t k2 = record->get_Weapon_id();
    auto it = k1Map.find(k1);
    if (it == k1Map.end()) {
        Add(record, true);
        return true;
    }
    // A copy of the pointer, because the map entry is overwritten below while the old count and
    // the representative test still need the old record.
    const WeaponRecord stored = it->second;
    // The weapon id is the second key, so a changed id means removal under the old one and a fresh
    // add under the new one.
    if (stored->get_Weapon_id() != k2) {
        Remove(stored);
        Add(record, true);
        return true;
    }
    // The record replaces the held one, so reads and later count changes see what was sent.
    k2NumDict[k2] += GetItemNum(record) - GetItemNum(stored);
    it->second = record;
    auto rep = k2Map.find(k2);
    // If the replaced record also stood for its kind, that entry must follow, or lookups by weapon
    // id would still give the old record.
    if (rep != k2Map.end() && rep->second == stored) rep->second = record;
    CallUpdate(record, k1, k2, EUpdateType::Update);
    return true;
}

}  // namespace qx
