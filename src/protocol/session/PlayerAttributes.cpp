/*
 * Picks the value of a player attribute by its set flags. ApplyLongValueEntries has to run on a
 * list before AttributeLong or FirstValueForm reads its entries, so that 64-bit values sent under
 * negative ids are seen on the positive ones.
 */
#include "protocol/session/PlayerAttributes.h"

#include <unordered_map>

#include "protocol/UpdatePlayerAttributeResponse.h"

namespace qx::session {

AttributeValueType FirstValueForm(const UpdatePlayerAttributeResponse& attribute) {
    const auto& set = attribute.__isset;
    if (set.attribute_value) return AttributeValueType::Int;
    if (set.attribute_value_long) return AttributeValueType::Long;
    if (set.attribute_str) return AttributeValueType::String;
    if (set.attribute_list) return AttributeValueType::List;
    if (set.attribute_map) return AttributeValueType::Map;
    return AttributeValueType::None;
}

int32_t AttributeInt(const UpdatePlayerAttributeResponse* attribute) {
    return attribute ? attribute->get_Attribute_value() : 0;
}

int64_t AttributeLong(const UpdatePlayerAttributeResponse* attribute) {
    if (!attribute) return 0;
    if (attribute->__isset.attribute_value_long) return attribute->get_Attribute_value_long();
    return attribute->get_Attribute_value();
}

void ApplyLongValueEntries(
    std::vector<std::shared_ptr<UpdatePlayerAttributeResponse>>& attributes) {
    // The pointers borrow from the shared_ptrs in attributes, whose elements are not replaced
    // here. emplace keeps the first entry when an id occurs twice, so a later duplicate is not
    // updated.
    std::unordered_map<int16_t, UpdatePlayerAttributeResponse*> positive;
    for (const auto& a : attributes) {
        if (a && a->get_Attribute_id() > 0) positive.emplace(a->get_Attribute_id(), a.get());
    }
    for (const auto& a : attributes) {
        // -32768 has no positive partner in 16 bits.
        if (!a || a->get_Attribute_id() >= 0 || a->get_Attribute_id() == INT16_MIN) continue;
        auto it = positive.find(static_cast<int16_t>(-a->get_Attribute_id()));
        if (it == positive.end()) continue;
        it->second->set_Attribute_value_long(a->get_Attribute_value_long());
        // FirstValueForm tests the 32-bit flag first, so leaving it set would still report Int.
        it->second->__isset.attribute_value = false;
    }
}

}  // namespace qx::session
