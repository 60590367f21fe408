#include "battle/presentation/results/ResultHelpers.h"

#include "data/ConstDict.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"

namespace qx::battle::presentation::results {

int64_t GeneralAttribute(const com::tolvo::messages::QX8_GeneralResponse& general, int32_t id) {
    const auto& list = general.get_AttributeList();
    if (!list) return 0;
    for (const auto& entry : *list) {
        if (!entry || entry->get_Attribute_id() != id) continue;
        if (entry->__isset.attribute_value_long) return entry->get_Attribute_value_long();
        return entry->get_Attribute_value();
    }
    return 0;
}

float Ratio(int64_t value, int64_t max) {
    if (max <= 0) return 0.0f;
    return static_cast<float>(value) / static_cast<float>(max);
}

std::string ConstTextMap(int32_t mapId, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(mapId, key);
    return text ? *text : std::string();
}

}  // namespace qx::battle::presentation::results
