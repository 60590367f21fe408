/*
 * Keeps one table of 32 layer names, searched by name and indexed by number, and puts the defaults
 * back on a static reset.
 */
#include "engine/Layers.h"

#include <array>

#include "base/Exception.h"
#include "base/StaticReset.h"

namespace engine {
namespace {
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> names{};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = Defaults();
    return names;
}
qx::StaticResetRegistration resetLayers([] { Names() = Defaults(); });
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match slot 3 in
    // the default table.
    if (name.empty()) return -1;
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (Names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31)
        throw qx::ArgumentOutOfRangeException("A layer must be in the range 0 to 31.", "layer");
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
