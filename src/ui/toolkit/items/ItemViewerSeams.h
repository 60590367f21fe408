#pragma once
// What the item popup needs of the general mirror beyond the shared state seams: the recruited
// generals, the weapon details of their slots, a general's record and the general view. The
// general mirror registers this in QXServices; while it is missing no general needs an item and
// a soul's general does not open.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/WeaponDetailResponse.h"

namespace qx {

class IItemViewerGenerals : public IService {
  public:
    using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;
    using WeaponDetailPtr = std::shared_ptr<com::tolvo::messages::WeaponDetailResponse>;

    // The records of the recruited generals, in the mirror's order.
    virtual std::vector<GeneralPtr> GetGenerals() = 0;
    // The weapon detail of each of the general's weapon slots in slot order, null for a slot
    // without one; none when the mirror keeps no state object or no slots for the general.
    virtual std::optional<std::vector<WeaponDetailPtr>> WeaponSlots(int32_t generalId) = 0;
    // The general's record, or null when the mirror does not hold it.
    virtual GeneralPtr GetGeneralResponse(int32_t generalId) = 0;
    virtual void OpenGeneralView(GeneralPtr general) = 0;
};

}  // namespace qx
