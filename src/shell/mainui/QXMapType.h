#pragma once
// The map kinds the main-city HUD lies over; they decide what its return button opens.
#include <cstdint>

namespace qx::shell::mainui {

enum class QXMapType : int32_t {
    Null = 0,
    Multiple = 1,
    Single = 10,
    BigSingle = 11,
    Special = 20,
    World = 999,
};

}  // namespace qx::shell::mainui
