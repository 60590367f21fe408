#pragma once
#include <cstdint>

namespace qx {

// What happened to one record of a store.
enum class EUpdateType : int32_t { Add = 1, Remove = 2, Update = 3 };

}  // namespace qx
