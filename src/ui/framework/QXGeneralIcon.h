#pragma once
// General icons in every size and frame from one bundle of textures: at start-up each atlas
// template (one per icon type, its single sprite laid out for that type) is copied once per general
// texture, so a sprite shows general g in type k by switching to the cached copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "widgets/Sprite.h"

namespace qx {

class QXGeneralIconLoader {
  public:
    static constexpr const char* GENERAL_ICON_SPRITE_NAME = "1001";
    // Set just before the real name so that the sprite always refreshes.
    static constexpr const char* GENERAL_ICON_SPRITE_NAME_FAKE = "010";
    static constexpr const char* BundleId = "qxroleicons";
    // The constant list the preload configures the atlas ids from.
    static constexpr int32_t AtlasListId = 199999;
    static constexpr int32_t BundlePriority = 100;

    using OnFinish = std::function<void()>;
    using OnTexture = std::function<void(engine::Ref<engine::Texture2D>, bool error)>;

    // Replaces the atlas ids when a list is given.
    static void AddAtlasIds(const std::shared_ptr<std::vector<int32_t>>& aIds);
    static const std::vector<int32_t>& AtlasIds();
    // Loads the templates (once), then the bundle, and builds every copy; `user` keeps the bundle
    // loaded while it lives. onFinish runs once the copies exist.
    static void Cache(OnFinish onFinish, engine::Ref<engine::Object> user = {});
    // Loads the atlas templates; onFinish runs once, when all of them have arrived (at once when
    // they already have).
    static void Init(OnFinish onFinish);

    static void Load(const engine::Ref<widgets::Sprite>& sprite, int32_t iconId, int32_t type = 0,
                     bool isGray = false);
    // The objects (instance ids) of the live sprites whose last Load found no icon for its general.
    static std::vector<int> UnshownIcons();
    static void LoadTexture(const engine::Ref<widgets::Texture>& texture, int32_t iconId);
    // (none, true) for id 0, the type-0 texture when cached, no call otherwise.
    static void LoadIconTexture(int32_t iconId, const OnTexture& onLoaded);

    static int32_t GetUIAtlasId(int32_t type) { return 1001 + 10 * type; }
    static engine::Ref<widgets::Atlas> GetUIAtlas(int32_t atlasId, int32_t iconId);
    // Keeps an atlas already stored.
    static void SaveUIAtlas(int32_t atlasId, int32_t iconId,
                            const engine::Ref<widgets::Atlas>& atlas);

    // Hidden, kept across scene changes, made on first use.
    static engine::Ref<engine::GameObject> Host();
    static std::string AssetBundleName();
    static bool Inited();
    // Forgets everything and destroys the host (soft restart).
    static void Release();

  private:
    static void OnTemplate(int32_t atlasId, engine::Ref<engine::GameObject> obj, bool error);
    static void MakeCopy(int32_t atlasId, int32_t generalId,
                         const engine::Ref<engine::Texture2D>& texture);
};

}  // namespace qx
