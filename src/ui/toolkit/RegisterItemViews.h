#pragma once

namespace qx {

// Component types and handler names of the item detail, recycle and use screens.
void RegisterItemViews();

}  // namespace qx
