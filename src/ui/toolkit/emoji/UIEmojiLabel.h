#pragma once
// The chat label: a label whose text may hold emoji codes. It lays the text out with
// UIEmojiText, keeps the glyph geometry for itself and hands the emoji quads to a child texture
// widget "EmojiTexture" that shows the emoji atlas. Emoji show only while constant 351 is non-zero
// and the label's useEmoji is on; otherwise codes read as plain text.
//
// Text that players typed (names, chat) goes in through set_playerText, or through
// EscapePlayerText when a caller builds the text around it with its own markup: it then shows
// exactly as typed, while emoji codes in it still turn into pictures.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/emoji/UIEmojiText.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {

class UIEmojiLabel : public widgets::Label {
  public:
    enum class Effect { None = 0, Shadow = 1, Outline = 2, Outline8 = 3 };
    enum class Overflow { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };
    enum class Crispness { Never = 0, OnDesktop = 1, Always = 2 };
    enum class Modifier { None = 0, ToUppercase = 1, ToLowercase = 2, Custom = 255 };
    using ModifierFunc = std::function<std::string(const std::string&)>;

    // Vertices, texture coordinates and colours, four per quad.
    struct Geometry {
        UIEmojiText::Verts verts;
        UIEmojiText::Uvs uvs;
        UIEmojiText::Cols cols;
        void Clear() {
            verts.clear();
            uvs.clear();
            cols.clear();
        }
    };

    static constexpr int32_t kEmojiSwitch = 351;
    static constexpr const char* kEmojiTextureName = "EmojiTexture";

    Crispness keepCrispWhenShrunk = Crispness::OnDesktop;
    ModifierFunc customModifier;
    // Receives the glyph geometry after each fill.
    std::function<void(Geometry&)> onPostFill;

    UIEmojiLabel();

    // The text as set. A null or empty text on an empty label does nothing; a changed text goes
    // to onTextChange when set (and is then not stored).
    void set_text(std::string t);
    // Stores the text without asking onTextChange and without the empty-text rule.
    void SetText(std::string t);
    // Player-typed text: its markup shows as typed, emoji codes still work.
    void set_playerText(std::string_view t) { set_text(EscapePlayerText(t)); }
    static std::string EscapePlayerText(std::string_view t);

    const EmojiFont* font() const { return font_; }
    void set_font(const EmojiFont* f);
    bool isValid() const { return font_ != nullptr; }
    int fontSize() const { return mFontSize_; }
    // Clamped to 0..256.
    void set_fontSize(int s);
    EmojiFontStyle fontStyle() const { return mFontStyle_; }
    void set_fontStyle(EmojiFontStyle s);
    UIEmojiText::Alignment alignment() const { return mAlignment_; }
    void set_alignment(UIEmojiText::Alignment a);
    bool supportEncoding() const { return mEncoding_; }
    void set_supportEncoding(bool on);
    UIEmojiText::SymbolStyle symbolStyle() const { return mSymbols_; }
    void set_symbolStyle(UIEmojiText::SymbolStyle s);
    Overflow overflowMethod() const { return mOverflow_; }
    void set_overflowMethod(Overflow o);
    bool shrinkToFit() const { return mOverflow_ == Overflow::ShrinkContent; }
    // True switches to ShrinkContent; false leaves the overflow as it is.
    void set_shrinkToFit(bool on) {
        if (on) set_overflowMethod(Overflow::ShrinkContent);
    }
    int maxLineCount() const { return mMaxLineCount_; }
    void set_maxLineCount(int n);
    bool multiLine() const { return mMultiline_; }
    void set_multiLine(bool on);
    Effect effectStyle() const { return mEffectStyle_; }
    void set_effectStyle(Effect e);
    engine::Color effectColor() const { return mEffectColor_; }
    void set_effectColor(engine::Color c);
    engine::Vector2 effectDistance() const { return mEffectDistance_; }
    void set_effectDistance(engine::Vector2 d);
    int spacingX() const { return mSpacingX_; }
    void set_spacingX(int s);
    int spacingY() const { return mSpacingY_; }
    void set_spacingY(int s);
    bool useFloatSpacing() const { return mUseFloatSpacing_; }
    void set_useFloatSpacing(bool on);
    void set_floatSpacingX(float s);
    void set_floatSpacingY(float s);
    float effectiveSpacingX() const {
        return mUseFloatSpacing_ ? mFloatSpacingX_ : static_cast<float>(mSpacingX_);
    }
    float effectiveSpacingY() const {
        return mUseFloatSpacing_ ? mFloatSpacingY_ : static_cast<float>(mSpacingY_);
    }
    bool overflowEllipsis() const { return mOverflowEllipsis_; }
    void set_overflowEllipsis(bool on);
    void set_overflowWidth(int w);
    void set_overflowHeight(int h);
    Modifier modifier() const { return mModifier_; }
    void set_modifier(Modifier m);
    int quadsPerCharacter() const;
    bool keepCrisp() const { return font_ && keepCrispWhenShrunk == Crispness::Always; }
    int defaultFontSize() const;
    int finalFontSize() const;
    // The text after the modifier.
    std::string printedText() const;
    // The wrapped text that is printed (processing first when due).
    const std::string& processedText();
    engine::Vector2 printedSize();
    engine::Vector2 localSize() const;

    UIEmojiText::EmojiAlignment EmojiAlignment() const { return emojiAlignment_; }
    void SetEmojiAlignment(UIEmojiText::EmojiAlignment a);
    // Constant 351 non-zero and this label wanting emoji.
    bool UseEmoji() const;
    void SetUseEmoji(bool on);
    bool HasEmoji() const { return hasEmoji_; }
    // Null unless UseEmoji; else this label's own provider or the shared one.
    EmojiProvider* GetEmojiProvider() const;
    void SetEmojiProvider(EmojiProvider* p);
    // The child texture widget that shows the emoji (found by name once, then remembered).
    engine::Ref<widgets::Texture> EmojiTexture();
    // The emoji quads, in the label's space (processing first when due).
    const Geometry& emojiGeometry();

    // Copies the label into the shared layout state.
    void UpdateWidgetText();
    void ProcessText(bool legacyMode, bool full);
    void ProcessAndRequest();
    void PrintEmojis(Geometry& geometry);
    void AddEmojiTexture();
    void MarkAsChanged();
    // The glyph geometry: the glyph pass, the pivot offset, shadow and outline copies.
    void OnFill(Geometry& geometry);
    engine::Vector2 ApplyOffset(UIEmojiText::Verts& verts, size_t start);
    void ApplyShadow(Geometry& g, size_t start, size_t end, float x, float y);
    size_t CalculateOffsetToFit(std::string_view text);
    bool Wrap(std::string_view text, std::string& final) { return Wrap(text, final, 1000000); }
    bool Wrap(std::string_view text, std::string& final, int height);

    // Byte index into processedText of the character at a point of the label's space; 0 when
    // there is none or the label is invalid.
    int GetCharacterIndexAtPosition(engine::Vector2 localPos, bool precise);
    std::optional<std::string> GetWordAtPosition(engine::Vector2 localPos);
    std::optional<std::string> GetWordAtCharacterIndex(int index);
    std::optional<std::string> GetUrlAtPosition(engine::Vector2 localPos);
    std::optional<std::string> GetUrlAtCharacterIndex(int index);

    enum class CaretKey { Up, Down, Home, End };
    // Where the caret of text input goes from currentIndex (a byte index of processedText).
    int GetCharacterIndex(int currentIndex, CaretKey key);
    // Caret and selection geometry of text input, in the label's space.
    void PrintOverlay(int start, int end, Geometry& caret, Geometry* highlight,
                      engine::Color caretColor, engine::Color highlightColor);

    // The text becomes the value of the control whose change is being reported: the progress
    // bar's value ("F"), the same as a whole percentage, the pop-up list's item. Nothing outside
    // such a report.
    void SetCurrentProgress();
    void SetCurrentPercent();
    void SetCurrentSelection();

    // A dynamic font's texture was rebuilt: every listed label on that font lays its text out
    // again and is marked.
    static void OnFontChanged(const EmojiFont* font);
    // The labels that are enabled, in the order they came.
    static const std::vector<UIEmojiLabel*>& Labels();
    // How many listed labels hold the dynamic font active.
    static int FontUsage(const EmojiFont* font);

    void MakePixelPerfect();
    void AssumeNaturalSize() { MakePixelPerfect(); }
    // Anchored on the sides that would fight a resizing overflow: the text shrinks instead.
    void OnAnchor();

    const char* Kind() const override { return "Label"; }
    std::string DumpState() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Coming back from a pause, a dynamic font's texture may be gone: the text is laid out again.
    void OnApplicationPause(bool paused) override;

  private:
    void TakeFont();
    void ReleaseFont();
    bool ProcessingDue() const;
    void Processed();

    const EmojiFont* font_ = EmojiFont::Default();
    int mFontSize_ = 16;
    EmojiFontStyle mFontStyle_ = EmojiFontStyle::Normal;
    UIEmojiText::Alignment mAlignment_ = UIEmojiText::Alignment::Automatic;
    bool mEncoding_ = true;
    int mMaxLineCount_ = 0;
    Effect mEffectStyle_ = Effect::None;
    engine::Color mEffectColor_ = engine::Color::black();
    UIEmojiText::SymbolStyle mSymbols_ = UIEmojiText::SymbolStyle::Normal;
    engine::Vector2 mEffectDistance_ = {1, 1};
    Overflow mOverflow_ = Overflow::ShrinkContent;
    int mSpacingX_ = 0;
    int mSpacingY_ = 0;
    bool mUseFloatSpacing_ = false;
    float mFloatSpacingX_ = 0;
    float mFloatSpacingY_ = 0;
    bool mOverflowEllipsis_ = false;
    int mOverflowWidth_ = 0;
    int mOverflowHeight_ = 0;
    Modifier mModifier_ = Modifier::None;
    int mMaxLineWidth_ = 0;
    int mMaxLineHeight_ = 0;
    float mLineWidth_ = 0;
    bool mMultiline_ = true;
    float mDensity_ = 1;
    bool mShouldBeProcessed_ = true;
    std::string mProcessedText_;
    bool mPremultiply_ = false;
    engine::Vector2 mCalculatedSize_ = {0, 0};
    float mScale_ = 1;
    int mFinalFontSize_ = 0;
    int mLastWidth_ = 0;
    int mLastHeight_ = 0;
    uint64_t processedAt_ = ~uint64_t{0};
    UIEmojiText::EmojiAlignment emojiAlignment_ = UIEmojiText::EmojiAlignment::Top;
    bool useEmoji_ = false;
    bool hasEmoji_ = false;
    EmojiProvider* emojiProvider_ = nullptr;
    engine::Ref<widgets::Texture> emojiTexture_;
    Geometry emojiGeometry_;
    bool listed_ = false;
    const EmojiFont* activeFont_ = nullptr;
};

}  // namespace qx
