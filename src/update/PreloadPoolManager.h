#pragma once
// The preload-pool table: which pools the application makes ahead of need, at which phase.
// Looked up by its root type's name, "PreloadPoolItemList", through the table service.
#include <cstdint>

#include "data/ThriftDataManager.h"
#include "updaterecords/PreloadPoolItem.h"
#include "updaterecords/PreloadPoolItemList.h"

namespace qx {

class PreloadPoolManager
    : public DefaultThriftListDataManager<com::tolvo::messages::PreloadPoolItemList,
                                          com::tolvo::messages::PreloadPoolItem, int32_t,
                                          PreloadPoolManager> {};

}  // namespace qx
