/*
 * Turns the sprites of a loaded atlas into "#name" codes and finds those codes in label text. Init
 * loads two atlases independently: the first supplies the emoji list and the regex built from it,
 * the big one is only kept for whoever asks. MatchEmoji scans a whole text once, stores the hits
 * by byte offset and answers further positions of the same text from that map. While the first
 * atlas is absent, MatchEmoji finds nothing.
 */
#include "ui/toolkit/EmojiProvider.h"

#include "app/GameMgr.h"
#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/QXMaterial.h"

namespace qx {
namespace {

// Makes a sprite name match literally inside the regex: "a.b" becomes "a\.b" and no longer matches
// "axb".
std::string Escape(std::string_view text) {
    static constexpr std::string_view special = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

void ParkUnderCacheRoot(const engine::Ref<engine::GameObject>& go) {
    if (!GameMgr::HasInstance()) return;
    auto root = GameMgr::Instance()->uiCacheRoot;
    if (root) go->transform().SetParent(root.Get(), false);
}

}  // namespace

engine::Ref<engine::Texture2D> EmojiProvider::EmojiTexture() {
    throw NotImplementedException("The method or operation is not implemented.");
}

engine::Ref<engine::Material> EmojiProvider::EmojiMaterial() {
    throw NotImplementedException("The method or operation is not implemented.");
}

// Allows the code to run to the end of the text: 10 bytes and offset 4 give a length of 6. An
// offset at the end gives 0, which EmojiProviderImpl answers with no match.
std::optional<EmojiProvider::Symbol> EmojiProvider::MatchEmoji(std::string_view text, int offset) {
    if (text.empty()) return std::nullopt;
    return MatchEmoji(text, offset, static_cast<int>(text.size()) - offset);
}

void EmojiProviderImpl::Init(std::function<void()> onFinish) {
    // On a repeated Init the old emoji list and regex stay until the new atlas replaces them, but
    // MatchEmoji also needs the atlas and so returns nothing in between.
    if (atlas) {
        engine::DestroyImmediate(engine::Ref<engine::Object>(&atlas->gameObject()));
        atlas = {};
    }
    // Shared storage lets copies of the load handler refer to one callback object.
    auto done = std::make_shared<std::function<void()>>(std::move(onFinish));
    auto self = InstancePtr();
    QXLoader::Load<engine::GameObject>(
        AtlasTemplate, QXLResType::TemplateScene,
        QXLoader::OnLoaded<engine::GameObject>(
            std::weak_ptr<const void>(self),
            [this, done](engine::Ref<engine::GameObject> go, bool error) {
                if (!error && go) {
                    // LoadEmojis reads atlas, so the assignment comes first; both precede the
                    // finish callback, which can therefore match at once.
                    atlas = go->GetComponent<widgets::Atlas>();
                    LoadEmojis();
                    ParkUnderCacheRoot(go);
                }
                if (*done) (*done)();
            }),
        {}, QXLoader::DefaultPrority, true);
    QXLoader::Load<engine::GameObject>(BigAtlasTemplate, QXLResType::TemplateScene,
                                       QXLoader::OnLoaded<engine::GameObject>(
                                           std::weak_ptr<const void>(self),
                                           [this](engine::Ref<engine::GameObject> go, bool error) {
                                               if (error || !go) return;
                                               atlasBig = go->GetComponent<widgets::Atlas>();
                                               ParkUnderCacheRoot(go);
                                           }),
                                       {}, QXLoader::DefaultPrority, true);
}

engine::Ref<engine::Texture2D> EmojiProviderImpl::EmojiTexture() {
    return atlas ? atlas->texture : engine::Ref<engine::Texture2D>();
}

engine::Ref<engine::Material> EmojiProviderImpl::EmojiMaterial() {
    if (!atlas) return {};
    auto look = atlas->gameObject().GetComponent<QXWidgetMaterial>();
    return look ? look->material : engine::Ref<engine::Material>();
}

// Tells whether an emoji list is loaded, not whether text contains a code; that takes MatchEmoji.
bool EmojiProviderImpl::ExistEmojis(std::string_view text) {
    (void)text;
    return !emojis.empty();
}

void EmojiProviderImpl::LoadEmojis() {
    // An atlas without sprites leaves the previous list and regex in place.
    if (!atlas || atlas->sprites.empty()) return;
    emojis.clear();
    for (const auto& sprite : atlas->sprites)
        emojis.push_back(Emoji{Symbol{"#" + sprite.name, sprite.name}});
    AddEmojiToCacheRegex();
}

void EmojiProviderImpl::AddEmojiToCacheRegex() {
    if (emojis.empty()) return;
    // Sprites a and b.c give the pattern (#a|#b\.c). Alternatives are tried from left to right, so
    // the atlas order decides when one name begins another.
    std::string pattern = "(";
    for (size_t i = 0; i < emojis.size(); ++i) {
        if (i > 0) pattern += '|';
        pattern += Escape(emojis[i].symbol.sequence);
    }
    pattern += ')';
    regex.emplace(pattern);
    // The stored matches belong to the old pattern; forgetting the text forces a new scan even if
    // the same text is asked about again.
    matchedText_.reset();
}

void EmojiProviderImpl::CheckEmojiMatches(std::string_view text) {
    if (!regex) return;
    if (matchedText_ && *matchedText_ == text) return;
    // A copy, because the caller's buffer may change or go away before the next call compares with
    // it.
    matchedText_ = std::string(text);
    emojiMatchCache.clear();
    using It = std::string_view::const_iterator;
    for (std::regex_iterator<It> it(text.begin(), text.end(), *regex), end; it != end; ++it) {
        const std::string matched = it->str();
        for (const auto& emoji : emojis) {
            if (emoji.symbol.sequence != matched) continue;
            // Keys are byte offsets: "hi #a" stores its match under 3. If two sprites share a
            // name, the first in the list is taken.
            emojiMatchCache.insert_or_assign(static_cast<int>(it->position()), emoji);
            break;
        }
    }
}

std::optional<EmojiProvider::Symbol> EmojiProviderImpl::MatchEmoji(std::string_view text,
                                                                   int offset, int length) {
    if (length < 1 || text.empty()) return std::nullopt;
    CheckEmojiMatches(text);
    auto it = emojiMatchCache.find(offset);
    if (it == emojiMatchCache.end()) return std::nullopt;
    const Symbol& symbol = it->second.symbol;
    // The scan ignores length, so a code that does not fit is refused here: "#smile" takes 6 bytes
    // and fails with a length of 5.
    if (length < static_cast<int>(symbol.sequence.size())) return std::nullopt;
    const widgets::SpriteData* sprite = atlas ? atlas->GetSprite(symbol.spriteName) : nullptr;
    if (!sprite) return std::nullopt;
    Symbol out = symbol;
    out.offsetX = sprite->paddingLeft;
    out.offsetY = sprite->paddingTop;
    out.width = sprite->width;
    out.height = sprite->height;
    out.advance = sprite->paddingLeft + sprite->width + sprite->paddingRight;
    if (atlas->texture && atlas->texture->width() > 0 && atlas->texture->height() > 0) {
        auto tw = static_cast<float>(atlas->texture->width());
        auto th = static_cast<float>(atlas->texture->height());
        out.uvXMin = static_cast<float>(sprite->x) / tw;
        out.uvXMax = static_cast<float>(sprite->x + sprite->width) / tw;
        // Sprite y counts down from the top while texture coordinates grow upwards, hence the
        // flip: y 64 and height 32 in a texture 256 high give uvYMax 0.75 and uvYMin 0.625.
        // Without a usable texture size the symbol keeps its default range of 0 to 1.
        out.uvYMax = 1 - static_cast<float>(sprite->y) / th;
        out.uvYMin = 1 - static_cast<float>(sprite->y + sprite->height) / th;
    }
    return out;
}

void EmojiProviderImpl::OnSingletonRelease() {
    emojis.clear();
    emojiMatchCache.clear();
    matchedText_.reset();
    regex.reset();
    atlas = {};
    atlasBig = {};
}

}  // namespace qx
