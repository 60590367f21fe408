#include "state/embattle/EmbattleCondition.h"

#include "app/AppJson.h"

namespace qx {

std::shared_ptr<com::tolvo::messages::EmbattleConditionItemList> EmbattleCondition::FromJson(
    const std::string& text) {
    return app::ReadJsonRecord<com::tolvo::messages::EmbattleConditionItemList>(text, true);
}

}  // namespace qx
