#include "battle/presentation/results/ResultHelpers.h"

#include "data/ConstDict.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/general/GeneralRecordRules.h"

namespace qx::battle::presentation::results {

namespace {
constexpr int32_t kAttrMaxHp = 4;
constexpr int32_t kAttrHp = 47;
}  // namespace

int64_t GeneralHp(const com::tolvo::messages::QX8_GeneralResponse& general) {
    return protocol::GeneralAttributeValue(general, kAttrHp);
}

float GeneralHpShare(const com::tolvo::messages::QX8_GeneralResponse& general) {
    const int64_t hp = GeneralHp(general);
    const int64_t maxHp = protocol::GeneralAttributeValue(general, kAttrMaxHp);
    // Without a maximum the share is all or nothing: a standing general is not shown fallen.
    if (maxHp <= 0) return hp > 0 ? 1.0f : 0.0f;
    return Ratio(hp, maxHp);
}

std::string ConstTextMap(int32_t mapId, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(mapId, key);
    return text ? *text : std::string();
}

}  // namespace qx::battle::presentation::results
