#pragma once
// The content's UI atlases: the bundles of resource type TemplateUIAtlas whose ids Ids lists,
// each an atlas template with its texture. Loaded once at start-up and kept for the session;
// each live atlas joins the atlas library (widgets/AtlasLibrary.h), so a sprite that names no
// atlas finds its image by sprite name.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "widgets/Sprite.h"

namespace qx {

class UIAtlases {
  public:
    // The atlas bundles of content/bundles/atlas-*.json, in lookup order.
    static constexpr std::array<int32_t, 3> Ids = {1, 2, 3};

    // Loads the atlases once (a second call only waits); onDone when every bundle has answered,
    // loaded or failed (at once when that already happened). A failed bundle is logged and its
    // sprites stay missing.
    static void Load(std::function<void()> onDone);
    static bool Loaded();
    // The live atlases, in Ids order.
    static std::vector<engine::Ref<widgets::Atlas>> Atlases();
    // The never-destroyed holder of the atlases.
    static engine::Ref<engine::GameObject> Host();
};

}  // namespace qx
