/*
 * Bridges decoded activity records and the rules on plain values: each function unpacks a field
 * that may be absent, then leaves the counting or parsing to ActivityTexts.
 */
#include "protocol/activity/ActivityRules.h"

#include "protocol/ActivityQuestMsgResponse.h"
#include "protocol/QianDaoResponse.h"

namespace qx::activity {

int32_t SignInBadgeCount(const msg::QianDaoResponse& calendar) {
    std::vector<std::pair<int8_t, int8_t>> days;
    // A calendar without a day map leaves the list empty, so the badge is 0.
    if (const auto& states = calendar.get_DayStateMap()) {
        for (const auto& [day, state] : *states) days.emplace_back(day, state);
    }
    return SignInBadgeCount(calendar.get_CurrentDay(), days);
}

TextResult<RechargeData> QuestPurchase(const msg::ActivityQuestMsgResponse& quest) {
    const auto& data = quest.get_RechargeData();
    if (!data) return TextResult<RechargeData>::Fail("quest carries no recharge data");
    return ParseRechargeData(*data);
}

}  // namespace qx::activity
