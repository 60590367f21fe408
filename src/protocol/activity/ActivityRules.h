#pragma once

// Rules the client applies to activity records beyond carrying their fields.

#include <cstdint>

#include "protocol/activity/ActivityTexts.h"

namespace com::tolvo::messages {
class ActivityQuestMsgResponse;
class QianDaoResponse;
}  // namespace com::tolvo::messages

namespace qx::activity {

namespace msg = com::tolvo::messages;

// The sign-in entry's badge: days of the calendar not after today in state 0 or 2.
int32_t SignInBadgeCount(const msg::QianDaoResponse& calendar);

// The purchase a quest offers in its recharge data; refused when absent or malformed.
TextResult<RechargeData> QuestPurchase(const msg::ActivityQuestMsgResponse& quest);

}  // namespace qx::activity
