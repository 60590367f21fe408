#pragma once
// The shop's quantity panel (the component "ShopInputPanel") as other features reach it without
// including the shop: the opener decides which numbers are allowed, the maximum and what buying
// does.
#include <cstdint>
#include <functional>

namespace qx {

class IQuantityPanel {
  public:
    struct Callbacks {
        // The number the plus / minus control or the typed input proposes; false refuses it.
        std::function<bool(int32_t)> add, minus, input;
        std::function<int32_t()> max;
        std::function<void(int32_t)> buy;
    };
    virtual ~IQuantityPanel() = default;
    virtual void SetQuantityCallbacks(Callbacks callbacks) = 0;
    // Shows `value` in the number field.
    virtual void InitQuantity(int32_t value) = 0;
};

// The bag screen (97101) as a feature opens it on a tab of its own, through a goto whose extra id
// presses that tab: told first, the next bag screen to start leaves its default tab alone, which
// would otherwise be chosen over the one asked for.
class IBagScreenStart {
  public:
    static constexpr int32_t ScreenId = 97101;
    virtual ~IBagScreenStart() = default;
    virtual void PassStartToggle() = 0;
};

}  // namespace qx
