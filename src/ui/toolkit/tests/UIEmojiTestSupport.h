#pragma once
// The shared emoji provider over an atlas served by a loader, and a layout state at a known size:
// glyphs 10 px wide at size 20 (the metrics' reference size), so a line is 20 high.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/emoji/UIEmojiText.h"
#include "widgets/Sprite.h"
#include "widgets/TextMetrics.h"

namespace qx::emojitest {

// Serves the emoji atlases: 7777 with the sprites given (in that order), 7778 with one sprite.
class AtlasLoader final : public IQXL {
  public:
    std::vector<widgets::SpriteData> sprites;
    int textureSize = 256;

    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType, engine::Vector3,
                                     engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        auto go = engine::GameObject::Create("atlas" + std::to_string(id));
        auto atlas = go->AddComponent<widgets::Atlas>();
        atlas->sprites = id == EmojiProviderImpl::AtlasTemplate
                             ? sprites
                             : std::vector<widgets::SpriteData>{{"big", 20, 20}};
        atlas->texture = engine::Texture2D::Create(textureSize, textureSize);
        InvokeGuarded(onLoaded, engine::Ref<engine::Object>(go), false);
        return {};
    }
};

inline widgets::SpriteData Sprite(std::string name, int w, int h, int padTop = 0, int padLeft = 0) {
    widgets::SpriteData s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    s.paddingTop = padTop;
    s.paddingLeft = padLeft;
    return s;
}

// Loads the shared provider with the sprites; the provider is ready when this returns.
inline EmojiProviderImpl& LoadProvider(std::vector<widgets::SpriteData> sprites) {
    auto loader = std::make_shared<AtlasLoader>();
    loader->sprites = std::move(sprites);
    QXLoader::Loader() = loader;
    auto& provider = EmojiProviderImpl::Instance();
    provider.Init([] {});
    QXLoader::Loader().reset();
    return provider;
}

// The layout state as a label at size 20 sets it, emoji on when a provider is given.
inline void UseLayout(EmojiProvider* provider, int regionWidth = 1000000,
                      int regionHeight = 1000000) {
    using T = UIEmojiText;
    widgets::TextMetrics::SetDefaultAdvance(10);
    T::font = EmojiFont::Default();
    T::fontSize = 20;
    T::encoding = true;
    T::symbolStyle = T::SymbolStyle::Normal;
    T::hasEmojis = provider != nullptr;
    T::emojiProvider = provider;
    T::rectWidth = T::regionWidth = regionWidth;
    T::rectHeight = T::regionHeight = regionHeight;
    T::Update();
}

}  // namespace qx::emojitest
