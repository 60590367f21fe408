#pragma once
// The limits of a formation panel, kept by the screens as JSON text whose member names are the
// records' property names in any letter case. The required fields are not enforced on this path.
#include <memory>
#include <string>

#include "staterecords/EmbattleConditionItem.h"
#include "staterecords/EmbattleConditionItemList.h"

namespace qx {

struct EmbattleCondition {
    // Read as the other JSON-borne records are (state::RecordFromJson); null, logged, for a text
    // that gives no such record.
    static std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList> FromJson(
        const std::string& text);
};

}  // namespace qx
