#pragma once
// The general talk table, "GeneralTalkItemList": per talk event the speech lines of the own and of
// the enemy side, each pool keyed by a flag id the reader chooses, and how long a line shows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ThriftDataManager.h"
#include "staterecords/GeneralTalkItem.h"
#include "staterecords/GeneralTalkItemList.h"

namespace qx {

class GeneralTalkManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::GeneralTalkItemList,
                                          com::tolvo::messages::GeneralTalkItem, int16_t,
                                          GeneralTalkManager> {
  public:
    using Lines = std::vector<std::string>;

    // The table's own line list of the event under flagId: own side when state is not 0, enemy
    // side when it is 0; null when the event, that side's map or the flag is missing.
    std::shared_ptr<Lines> GetTalkDicByEventId(int32_t id, int32_t flagId, int32_t state);
};

}  // namespace qx
