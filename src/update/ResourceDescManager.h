#pragma once
// The resource-description table: display names and descriptions of resources by icon id, for
// item records of the server that come without a text of their own. Looked up by its root type's
// name, "ResourseDesList", through the table service.
#include <cstdint>
#include <memory>

#include "data/ThriftDataManager.h"
#include "updaterecords/ResourseDes.h"
#include "updaterecords/ResourseDesList.h"

namespace qx {

class ResourseDesManager
    : public DefaultThriftListDataManager<com::tolvo::messages::ResourseDesList,
                                          com::tolvo::messages::ResourseDes, int32_t,
                                          ResourseDesManager> {
  public:
    // The rows carry no "Id": they are keyed by their resource id.
    bool IsMatch(const std::shared_ptr<com::tolvo::messages::ResourseDes>& row,
                 const int32_t& key) override {
        return row && row->get_ResId() == key;
    }
    // The row of that icon id, or null.
    std::shared_ptr<com::tolvo::messages::ResourseDes> GetItemByIconId(int32_t iconId) {
        return GetItem(iconId);
    }
};

}  // namespace qx
