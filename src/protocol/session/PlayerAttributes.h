#pragma once

// Reading one player attribute out of its five value forms, as every holder of attribute
// lists does (the player record, the attribute pushes, other players' records).

#include <cstdint>
#include <memory>
#include <vector>

namespace com::tolvo::messages {
class UpdatePlayerAttributeResponse;
}

namespace qx::session {

using com::tolvo::messages::UpdatePlayerAttributeResponse;

// Value-kind codes that listeners receive beside the value.
enum class AttributeValueType : int32_t {
    None = 0,
    Int = 1,
    Long = 2,
    String = 10,
    List = 20,
    Map = 30
};

// The first flagged form in the order attribute_value, attribute_value_long, attribute_str,
// attribute_list, attribute_map; None when no form is flagged.
AttributeValueType FirstValueForm(const UpdatePlayerAttributeResponse& attribute);

// The 32-bit value; 0 without an entry.
int32_t AttributeInt(const UpdatePlayerAttributeResponse* attribute);
// The 64-bit value when its flag is set, else the 32-bit value; 0 without an entry.
int64_t AttributeLong(const UpdatePlayerAttributeResponse* attribute);

// In attribute lists, an entry with id -N carries the 64-bit value of attribute N. Copies each
// such value into the entry with id N (its 64-bit value set, its 32-bit flag cleared) so that
// AttributeLong reads it; entries without a positive partner are left alone. The negative
// entries stay in the list. Null entries are ignored.
void ApplyLongValueEntries(std::vector<std::shared_ptr<UpdatePlayerAttributeResponse>>& attributes);

}  // namespace qx::session
