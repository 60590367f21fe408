#pragma once
// Pictures the worlds' records name, as a server fills a resource's icon beside its kind; each is
// a row of content/art/lists/items.json.
#include <cstdint>

namespace qx::devserver {

// Money (resource kind 1), in costs, salaries and awards.
inline constexpr int32_t kMoneyIcon = 7720;

}  // namespace qx::devserver
