#pragma once

#include <string>
#include <string_view>

namespace engine {

// The layer name table (0-31). Defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; the project sets its own with SetLayerName. Reset with the statics.
class LayerMask {
  public:
    // -1 when no layer has this name (names compare exactly).
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Throws qx::ArgumentOutOfRangeException outside 0-31.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
