#pragma once
// The package reward choice keeps the package the bag opened it for: the bag sets these before
// it runs the package's goto.
#include <cstdint>

namespace qx::features::shop {

struct PropSelectView {
    static inline int32_t ItemInstanceId = 0;
    static inline int32_t ItemIndex = 0;
};

}  // namespace qx::features::shop
