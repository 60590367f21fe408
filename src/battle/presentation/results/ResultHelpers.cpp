#include "battle/presentation/results/ResultHelpers.h"

#include "data/ConstDict.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/general/GeneralRecordRules.h"

namespace qx::battle::presentation::results {

int64_t GeneralAttribute(const com::tolvo::messages::QX8_GeneralResponse& general, int32_t id) {
    return protocol::GeneralAttributeValue(general, id);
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
