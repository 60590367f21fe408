#pragma once
// The weapon bag: weapons that no general wears, by instance id, with totals and listeners by
// weapon id. It takes the bag half of the weapon response; the worn weapons go to the generals.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/DeletePlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "state/bag/PackageMgr.h"

namespace qx {

using WeaponRecord = std::shared_ptr<com::tolvo::messages::WeaponBagResponse>;
using WeaponDeletion = std::shared_ptr<com::tolvo::messages::DeletePlayerGeneralWeaponBagResponse>;

class PlayerWeaponBagMgr : public PackageMgr<WeaponRecord, PlayerWeaponBagMgr> {
  public:
    PlayerWeaponBagMgr();

    int32_t GetItemNum(const WeaponRecord& record) override;
    void SetItemNum(const WeaponRecord& record, int32_t num) override;

    // The bag half of a weapon response, in the order the parser runs it around the generals'
    // half: first the full list, then (after the generals) the deletions and the loose weapons.
    void InitBag(const com::tolvo::messages::PlayerWeaponResponse& response);
    void ApplyDeletions(const com::tolvo::messages::PlayerWeaponResponse& response);
    void ApplyBagWeapons(const com::tolvo::messages::PlayerWeaponResponse& response);

    // Each entry sets a held weapon's count; 0 removes it. Unknown instances are skipped.
    void Update(const std::vector<WeaponDeletion>& deleteList);
    // A weapon with no general is in the bag: stored as sent (its count moves the totals).
    // False for a worn weapon, which belongs to its general and is left alone here.
    bool UpdateBagWeapon(const WeaponRecord& record);

    using PackageMgr::Update;
};

}  // namespace qx
