#pragma once
// The atlases that are awake, in the order they woke. A sprite with no atlas of its own finds its
// sprite name here, so content can name sprites without naming the atlas that holds them.
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace widgets {

class Atlas;

class AtlasLibrary {
  public:
    // An atlas joins when it wakes and leaves when destroyed (Atlas does both); joining twice
    // keeps its first place.
    static void Add(Atlas& atlas);
    static void Remove(const Atlas& atlas);
    // The first atlas, in joining order, holding a sprite of that name; none for an empty name.
    static engine::Ref<Atlas> Find(std::string_view spriteName);
    // The live atlases in joining order.
    static std::vector<engine::Ref<Atlas>> Atlases();
};

}  // namespace widgets
