#pragma once
// What the item cell reads of the player and general mirrors beyond the shared state seams: the
// player-attribute id a currency maps to, and a general's recruitment by souls. The mirrors
// register these in QXServices; while one is missing the cell treats every non-zero id as an
// attribute and knows no general.
#include <cstdint>
#include <optional>

#include "framework/QXServices.h"

namespace qx {

class IItemCellPlayer : public IService {
  public:
    // The attribute of that id, or account_id (506) for an id that is no attribute.
    virtual int32_t GetAttributeType(int32_t id) = 0;
};

// The player attribute that holds the amount of a currency type (constant map 100018, then the
// mirror's attribute of that id); 0 when the type has none.
int32_t CurrencyAttribute(int32_t type);

// A general of the mirror as the soul progress reads it.
struct GeneralSoulNeed {
    // Non-zero while the general is not recruited.
    int32_t state = 0;
    // The souls the recruitment costs.
    int32_t soulsNeeded = 0;
};

class IItemCellGenerals : public IService {
  public:
    // None when the mirror holds no such general.
    virtual std::optional<GeneralSoulNeed> GetSoulNeed(int32_t generalId) = 0;
};

}  // namespace qx
