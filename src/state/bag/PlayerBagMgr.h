#pragma once
// The player's bag: item stacks by instance id, totals and listeners by item id, fed from the
// server's bag responses.
#include <cstdint>
#include <memory>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "state/bag/PackageMgr.h"

namespace qx {

using BagRecord = std::shared_ptr<com::tolvo::messages::QX8_BagResponse>;

class PlayerBagMgr : public PackageMgr<BagRecord, PlayerBagMgr> {
  public:
    PlayerBagMgr();

    int32_t GetItemNum(const BagRecord& record) override;
    void SetItemNum(const BagRecord& record, int32_t num) override;

    // 307: the full list (replacing the bag), one added stack, then count changes in order.
    void Update(const com::tolvo::messages::QX8_PlayerBagResponse& response);
    // 310: a stack's new count; 0 removes it. Unknown instances are ignored.
    void UpdateItemNum(const com::tolvo::messages::QX8_PlayerBagItemUpdateResponse& response);
    // 404: fresh fields of stored stacks; unknown instances are skipped.
    void UpdateDetail(const com::tolvo::messages::QX8_PlayerBagUpdateResponse& response);

    // Logs an error when the kept total of itemId is not the sum of its stacks; true when equal.
    bool CheckItemNum(int32_t itemId);

    using PackageMgr::Update;

  private:
    void Refresh(com::tolvo::messages::QX8_BagResponse& stored,
                 const com::tolvo::messages::QX8_BagResponse& fresh);
    // Moves a stack's share of the totals after its item id or count changed in place.
    void Rebook(const BagRecord& stored, int32_t oldItemId, int32_t oldNum);
};

}  // namespace qx
