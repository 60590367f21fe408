#pragma once
// The gear feature's equipment screens as other features set them up once they are loaded; the
// gear feature implements these on its views.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class QX8_WuQiBagResponse;
}  // namespace com::tolvo::messages

namespace qx {

// The gem combining screen.
class IGemCombineScreen {
  public:
    static constexpr int32_t ScreenId = 680230105;
    using Gems =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>>>;
    virtual ~IGemCombineScreen() = default;
    // The gem stacks to combine from.
    virtual void Init(const Gems& gems) = 0;
};

// The equipment bag screen.
class IEquipBagScreen {
  public:
    static constexpr int32_t ScreenId = 6802302;
    virtual ~IEquipBagScreen() = default;
    // The equipment kind its decomposition tab offers.
    virtual void SetDecomposeType(int32_t kind) = 0;
    virtual void SetTip(const std::string& text) = 0;
};

}  // namespace qx
