#pragma once
// Text layout of the emoji label: one shared layout state that a label fills before each
// operation, and operations over it that read colour markup, measure, wrap and print text into
// vertex lists. An emoji code ("#" + a sprite name of the emoji atlas) reserves the sprite's
// advance in the glyph pass and raises its line when the sprite is taller; the emoji pass draws
// the pictures into lists of their own.
//
// Glyphs come from the widget toolkit's fixed-advance metrics (widgets::TextMetrics) at the
// final size. Text is UTF-8 and every index is a byte offset into it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "ui/toolkit/EmojiProvider.h"

namespace qx {

// The font a label lays out with: the metrics of the widget toolkit under a name. Labels without
// one are invalid and print nothing.
struct EmojiFont {
    std::string name;
    // The size the font was made for (a label's default size).
    int defaultSize = 20;
    // A font whose glyph texture the engine builds as text asks for characters, and rebuilds.
    bool dynamic = false;
    static const EmojiFont* Default();

    // The engine's notice that a dynamic font's texture was rebuilt.
    using RebuildListener = void (*)(const EmojiFont* font);
    static void AddTextureRebuiltListener(RebuildListener listener);
    static void TextureRebuilt(const EmojiFont* font);
};

enum class EmojiFontStyle { Normal, Bold, Italic, BoldAndItalic };

// One glyph: two opposite corners of its quad, the texture coordinates of the four corners, its
// advance and the colour channel of a packed font (15: all).
struct EmojiGlyphInfo {
    engine::Vector2 v0, v1;
    engine::Vector2 u0, u1, u2, u3;
    float advance = 0;
    int32_t channel = 0;
};

class UIEmojiText {
  public:
    enum class Alignment { Automatic = 0, Left = 1, Center = 2, Right = 3, Justified = 4 };
    enum class EmojiAlignment { Top = 0, Center = 1, Bottom = 2 };
    enum class SymbolStyle { None = 0, Normal = 1, Colored = 2, NoOutline = 3 };

    using GlyphInfo = EmojiGlyphInfo;

    using Symbol = EmojiProvider::Symbol;
    using Verts = std::vector<engine::Vector3>;
    using Uvs = std::vector<engine::Vector2>;
    using Cols = std::vector<engine::Color>;

    // Layout state.
    static inline const EmojiFont* font = nullptr;
    static inline GlyphInfo glyph;
    static inline int32_t fontSize = 16;
    static inline float fontScale = 1;
    static inline float pixelDensity = 1;
    static inline EmojiFontStyle fontStyle = EmojiFontStyle::Normal;
    static inline Alignment alignment = Alignment::Left;
    static inline EmojiAlignment emojiAlignment = EmojiAlignment::Top;
    static inline engine::Color tint = engine::Color::white();
    static inline int32_t rectWidth = 1000000;
    static inline int32_t rectHeight = 1000000;
    static inline int32_t regionWidth = 1000000;
    static inline int32_t regionHeight = 1000000;
    static inline int32_t maxLines = 0;
    static inline bool gradient = false;
    static inline engine::Color gradientBottom = engine::Color::white();
    static inline engine::Color gradientTop = engine::Color::white();
    static inline bool encoding = false;
    static inline float spacingX = 0;
    static inline float spacingY = 0;
    static inline bool premultiply = false;
    static inline SymbolStyle symbolStyle = SymbolStyle::None;
    static inline int32_t finalSize = 0;
    static inline float finalSpacingX = 0;
    static inline float finalLineHeight = 0;
    static inline float baseline = 0;
    static inline bool useSymbols = false;
    static inline bool hasEmojis = false;
    static inline EmojiProvider* emojiProvider = nullptr;
    static constexpr float sizeShrinkage = 0.75f;
    static constexpr float mBoldOffset[8] = {-0.25f, 0, 0.25f, 0, 0, -0.25f, 0, 0.25f};

    // Puts every field back to its start value (and drops the scratch lists).
    static void Reset();

    static void Update() { Update(true); }
    static void Update(bool request);
    static void Prepare(std::string_view text);

    // The emoji that starts at index, or none.
    static std::optional<Symbol> GetSymbol(std::string_view text, size_t index, size_t textLength);
    static float GetGlyphWidth(char32_t ch, char32_t prev, float scale);
    static GlyphInfo* GetGlyph(char32_t ch, char32_t prev, float scale);

    // One markup tag at index: applies it and moves index behind it. False when none is there.
    static bool ParseSymbol(std::string_view text, size_t& index, Cols* colors, bool premultiply,
                            int& sub, bool& bold, bool& italic, bool& underline, bool& strike,
                            bool& ignoreColor);
    static bool ParseSymbol(std::string_view text, size_t& index);
    // The text without its tags; emoji codes and escaped brackets ("[[") stay.
    static std::string StripSymbols(std::string_view text);

    static bool IsHex(char ch);
    static float ParseAlpha(std::string_view text, size_t index);
    static engine::Color ParseColor(std::string_view text, size_t offset = 0);
    static engine::Color ParseColor24(std::string_view text, size_t offset = 0);
    static engine::Color ParseColor32(std::string_view text, size_t offset = 0);
    static std::string EncodeColor(engine::Color c);
    static std::string EncodeColor(std::string_view text, engine::Color c);
    static std::string EncodeAlpha(float a);
    static std::string EncodeColor24(engine::Color c);
    static std::string EncodeColor32(engine::Color c);

    static void Align(Verts& verts, size_t indexOffset, float printedWidth, size_t elements = 4);
    static void EmojiAlign(Verts& verts, size_t start, size_t end, float maxLineHeight);

    static engine::Vector2 CalculatePrintedSize(std::string_view text);
    static size_t CalculateOffsetToFit(std::string_view text);
    static std::string GetEndOfLineThatFits(std::string_view text);

    // Word wrap into the region; false when the text did not fit (finalText holds what did).
    static bool WrapText(std::string_view text, std::string& finalText, bool wrapLineColors);
    static bool WrapText(std::string_view text, std::string& finalText, bool keepCharCount,
                         bool wrapLineColors, bool useEllipsis);

    // The glyph pass: four vertices per quad; emoji only reserve their room.
    static void Print(std::string_view text, Verts& verts, Uvs* uvs, Cols* cols);
    // The emoji pass: one quad per emoji on the room the glyph pass reserved.
    static void PrintEmojis(std::string_view text, Verts& verts, Uvs* uvs, Cols* cols);

    // Caret points (approximate) or character boxes (exact, two corners each) with the byte
    // index of the character each belongs to.
    static void PrintApproximateCharacterPositions(std::string_view text, Verts& verts,
                                                   std::vector<int>& indices);
    static void PrintExactCharacterPositions(std::string_view text, Verts& verts,
                                             std::vector<int>& indices);
    static int GetApproximateCharacterIndex(const Verts& verts, const std::vector<int>& indices,
                                            engine::Vector2 pos);
    static int GetExactCharacterIndex(const Verts& verts, const std::vector<int>& indices,
                                      engine::Vector2 pos);
    // Caret and selection quads of text input between byte indices start and end.
    static void PrintCaretAndSelection(std::string_view text, size_t start, size_t end,
                                       Verts& caret, Verts* highlight);

    // Web addresses (http:// or https://) become link markup.
    static bool ReplaceLinks(std::string& text, std::string_view prefix = {},
                             std::string_view suffix = {});
    static bool ReplaceLink(std::string& text, size_t& index, std::string_view type,
                            std::string_view prefix = {}, std::string_view suffix = {});
    static bool InsertHyperlink(std::string& text, size_t& index, std::string_view keyword,
                                std::string_view link, std::string_view prefix = {},
                                std::string_view suffix = {});

    static bool IsSpace(char32_t ch);
    static void EndLine(std::string& sb);
    static void ReplaceSpaceWithNewline(std::string& sb);

    // Markup colours in use (the stack); the first one is never popped.
    static inline Cols mColors;
    static inline float mAlpha = 1;
    static inline std::vector<float> mSizes;
    static constexpr engine::Color mInvisible = {0, 0, 0, 0};
};

}  // namespace qx
