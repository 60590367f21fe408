#include "state/tables/GeneralTalkManager.h"

namespace qx {

std::shared_ptr<GeneralTalkManager::Lines> GeneralTalkManager::GetTalkDicByEventId(int32_t id,
                                                                                   int32_t flagId,
                                                                                   int32_t state) {
    // Event ids are 16-bit in the table; callers pass them as ints.
    auto item = GetItem(static_cast<int16_t>(id));
    if (!item) return nullptr;
    const auto& pools = state != 0 ? item->get_GeneralTalkMsg() : item->get_GeneralTalkEnemyMsg();
    if (!pools) return nullptr;
    auto at = pools->find(flagId);
    return at == pools->end() ? nullptr : at->second;
}

}  // namespace qx
