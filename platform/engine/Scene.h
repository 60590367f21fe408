#pragma once

#include <vector>

#include "engine/GameObject.h"

namespace engine {

// The one loaded scene.
class Scene {
  public:
    // Root objects in their order.
    static std::vector<Ref<GameObject>> GetRootGameObjects();
    // Destroys (at once) every root object not marked with DontDestroyOnLoad, as loading a new
    // scene does.
    static void Unload();
};

}  // namespace engine
