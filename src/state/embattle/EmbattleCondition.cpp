/*
 * Fixes the record type for the shared JSON reader and passes its result through unchanged.
 */
#include "state/embattle/EmbattleCondition.h"

#include "state/tables/JsonRecord.h"

namespace qx {

std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList> EmbattleCondition::FromJson(
    const std::string& text) {
    return state::RecordFromJson<com::tolvo::messages::EmbattleConditionItemList>(text);
}

}  // namespace qx
