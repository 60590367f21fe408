#pragma once
// The general information table, "GeneralInfoItemList": per general id its display name, the
// resource id of its half-length picture and its description. Loads on first use, read only.
#include <cstdint>

#include "data/ThriftDataManager.h"
#include "staterecords/GeneralInfoItem.h"
#include "staterecords/GeneralInfoItemList.h"

namespace qx {

class GeneralInfoManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::GeneralInfoItemList,
                                          com::tolvo::messages::GeneralInfoItem, int32_t,
                                          GeneralInfoManager> {};

}  // namespace qx
