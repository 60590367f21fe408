#pragma once
// The name-part table, "PlayerNameItemDataList": rows of a first, a second and a third part, from
// which the heir and rename screens draw random names. Rows have no id: they are read by position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ThriftDataManager.h"
#include "staterecords/PlayerNameItemDataList.h"
#include "staterecords/PlayerNameItemList.h"

namespace qx {

class PlayerNameItemMgr
    : public DefaultThriftListDataManager<com::tolvo::messages::PlayerNameItemDataList,
                                          com::tolvo::messages::PlayerNameItemList, int32_t,
                                          PlayerNameItemMgr> {
  public:
    static constexpr int32_t FirstName = 1;
    static constexpr int32_t SecondName = 2;
    static constexpr int32_t ThirdName = 3;

    // A new list of the non-empty parts of kind `index` of the rows from nameTabStartIndex up to,
    // not including, nameTabEndCount (0: the number of rows), in row order; another kind gives an
    // empty list. A range past the table (a negative start, an end beyond the rows) raises
    // std::out_of_range.
    std::vector<std::string> GetNames(int32_t index, int32_t nameTabStartIndex,
                                      int32_t nameTabEndCount);
    // One part of each kind over all rows, drawn independently with the engine's random source
    // and joined without a separator; a kind without parts adds nothing.
    std::string GetRandomName();
    // The part at a uniformly drawn index of the list, or "" when the list is empty.
    static std::string Draw(const std::vector<std::string>& parts);
};

}  // namespace qx
