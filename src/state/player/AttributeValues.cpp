/*
 * Picks one typed value from an attribute record by testing its set flags in turn, so a record
 * flagged for both widths yields the 32-bit number. Code that moves a 64-bit value into a record
 * must therefore clear the 32-bit flag, or the old number is still read.
 */
#include "state/player/AttributeValues.h"

namespace qx {

std::optional<AttributeValueOf> ValueOf(
    const com::tolvo::messages::UpdatePlayerAttributeResponse& record) {
    const auto& set = record.__isset;
    if (set.attribute_value)
        return AttributeValueOf{record.get_Attribute_value(), AttributeValueType::I32};
    if (set.attribute_value_long)
        return AttributeValueOf{record.get_Attribute_value_long(), AttributeValueType::I64};
    if (set.attribute_str)
        return AttributeValueOf{record.get_Attribute_str().value_or(std::string()),
                                AttributeValueType::String};
    if (set.attribute_list) {
        const auto& list = record.get_Attribute_list();
        return AttributeValueOf{list ? *list : std::vector<int32_t>(), AttributeValueType::ListI32};
    }
    if (set.attribute_map) {
        // The std::map orders the entries by key, whatever order the record holds them in.
        std::map<int32_t, int32_t> map;
        if (const auto& m = record.get_Attribute_map())
            for (const auto& [k, v] : *m) map.emplace(k, v);
        return AttributeValueOf{std::move(map), AttributeValueType::MapI32I32};
    }
    return std::nullopt;
}

}  // namespace qx
