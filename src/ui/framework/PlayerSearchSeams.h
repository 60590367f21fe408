#pragma once
// The player search result list (screen 68061) as other features fill it; the feature that
// owns the screen implements this on its view.
#include <cstdint>
#include <optional>

namespace qx {

class IPlayerSearchList {
  public:
    static constexpr int32_t ScreenId = 68061;
    virtual ~IPlayerSearchList() = default;
    // The alliance dungeon an invitation from the list goes to.
    virtual void SetSendValue(std::optional<int32_t> dungeonId) = 0;
};

}  // namespace qx
