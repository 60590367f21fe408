#pragma once
// Emoji codes in texts: "#" followed by a sprite name of the emoji atlas. The provider loads the
// atlases and tells the emoji label's layout which emoji starts at a position of its text.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "framework/QXSingleton.h"
#include "widgets/Sprite.h"

namespace qx {

class EmojiProvider {
  public:
    // What the label draws in place of a code: the code and the atlas sprite, with the sprite's
    // paddings, size and advance in pixels and its rectangle in texture coordinates (y up).
    struct Symbol {
        std::string sequence;
        std::string spriteName;
        int offsetX = 0;
        int offsetY = 0;
        int width = 0;
        int height = 0;
        int advance = 0;
        float uvXMin = 0, uvYMin = 0, uvXMax = 1, uvYMax = 1;
    };
    struct Emoji {
        Symbol symbol;
    };

    virtual ~EmojiProvider() = default;
    virtual engine::Ref<engine::Texture2D> EmojiTexture();
    virtual engine::Ref<engine::Material> EmojiMaterial();
    virtual bool ExistEmojis(std::string_view text) = 0;
    // The emoji whose code starts at byte offset of text and fits in length bytes.
    virtual std::optional<Symbol> MatchEmoji(std::string_view text, int offset, int length) = 0;
    virtual const std::vector<Emoji>& GetAllEmojis() = 0;

    std::optional<Symbol> MatchEmoji(std::string_view text, int offset);
};

class EmojiProviderImpl : public EmojiProvider, public QXSingleton<EmojiProviderImpl> {
  public:
    static constexpr int32_t AtlasTemplate = 7777;
    static constexpr int32_t BigAtlasTemplate = 7778;

    // Loads both atlases; onFinish runs once the matching atlas has arrived or failed.
    void Init(std::function<void()> onFinish);

    engine::Ref<engine::Texture2D> EmojiTexture() override;
    engine::Ref<engine::Material> EmojiMaterial() override;
    engine::Ref<widgets::Atlas> EmojiAtlas() const { return atlas; }
    engine::Ref<widgets::Atlas> EmojiAtlasBig() const { return atlasBig; }
    bool ExistEmojis(std::string_view text) override;
    std::optional<Symbol> MatchEmoji(std::string_view text, int offset, int length) override;
    using EmojiProvider::MatchEmoji;
    const std::vector<Emoji>& GetAllEmojis() override { return emojis; }

    void OnSingletonRelease() override;

  private:
    void LoadEmojis();
    void AddEmojiToCacheRegex();
    void CheckEmojiMatches(std::string_view text);

    engine::Ref<widgets::Atlas> atlas;
    engine::Ref<widgets::Atlas> atlasBig;
    std::vector<Emoji> emojis;
    std::map<int, Emoji> emojiMatchCache;
    // The text emojiMatchCache holds the matches of: a layout asks at every position of one text.
    std::optional<std::string> matchedText_;
    std::optional<std::regex> regex;
};

}  // namespace qx
