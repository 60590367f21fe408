/*
 * Lays out and draws a label whose text may hold emojis. Setters mark the label as changed, and
 * ProcessText, run at once or when a result is next asked for, wraps the text, finds the final
 * font size and builds the emoji quads. OnFill then prints the characters and their shadow or
 * outline. The text engine, UIEmojiText, works on static state shared by all labels, so
 * UpdateWidgetText must load this label's settings before each use. A registry of enabled labels
 * lets a rebuilt font texture reach the labels that show it.
 */
#include "ui/toolkit/emoji/UIEmojiLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"

namespace qx {
namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// Shared by all labels. The pointers in labels aren't owning, so a label has to take itself out
// before it dies, which OnDisable does. fontUsage counts the enabled labels per dynamic font.
struct LabelRegistry {
    std::vector<UIEmojiLabel*> labels;
    std::vector<std::pair<const EmojiFont*, int>> fontUsage;
    bool rebuildAdded = false;
};
// Created on first use, so it exists no matter which static object asks for it first.
LabelRegistry& Registry() {
    static LabelRegistry registry;
    return registry;
}
// The reset clears rebuildAdded as well, so the next label to be enabled adds the font listener
// again.
StaticResetRegistration resetLabelRegistry([] { Registry() = LabelRegistry{}; });

// Leaves the shared layout state without fonts when a label's operation ends, however it ends.
struct ClearFonts {
    ~ClearFonts() { UIEmojiText::font = nullptr; }
};

}  // namespace

UIEmojiLabel::UIEmojiLabel() = default;

std::string UIEmojiLabel::EscapePlayerText(std::string_view t) { return widgets::EscapeMarkup(t); }

// With a listener set, the new text isn't stored here: the listener gets the old and the new text,
// and the label changes only if SetText is called. Clearing and unchanged text don't reach the
// listener.
void UIEmojiLabel::set_text(std::string t) {
    if (t.empty()) {
        // Clearing never asks the listener.
        if (!text().empty()) SetText({});
        return;
    }
    if (t == text()) return;
    if (onTextChange) {
        auto listener = onTextChange;  // it may replace itself
        listener(text(), t);
        return;
    }
    SetText(std::move(t));
}

void UIEmojiLabel::SetText(std::string t) {
    if (t == text()) return;
    SetTextPlain(std::move(t));
    MarkAsChanged();
    ProcessAndRequest();
    // The processing may have resized a freely sized label: the collider follows that size.
    ResizeCollider();
    OnSyncValue();
}

void UIEmojiLabel::set_font(const EmojiFont* f) {
    if (f == font_) return;
    // The old font's count is given back before font_ changes and the new one's is taken after,
    // because TakeFont reads font_. A disabled label holds no count, so neither step applies to
    // it.
    if (listed_) ReleaseFont();
    font_ = f;
    if (listed_) TakeFont();
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::SetCurrentProgress() {
    if (auto bar = widgets::ProgressBar::current()) set_text(Format("{0:F}", bar->value()));
}

// A value of 0.125 makes 12.5, which rounds to the even 12 and shows as 12%.
void UIEmojiLabel::SetCurrentPercent() {
    if (auto bar = widgets::ProgressBar::current())
        set_text(std::to_string(RoundEven(bar->value() * 100.0f)) + "%");
}

void UIEmojiLabel::SetCurrentSelection() {
    if (auto list = widgets::PopupList::current()) set_text(list->value());
}

void UIEmojiLabel::TakeFont() {
    // activeFont_ remembers which font was counted, so ReleaseFont lowers the right entry even if
    // font_ has changed since. Fonts that aren't dynamic are not counted.
    activeFont_ = font_ && font_->dynamic ? font_ : nullptr;
    if (!activeFont_) return;
    auto& usage = Registry().fontUsage;
    auto it = std::find_if(usage.begin(), usage.end(),
                           [this](const auto& e) { return e.first == activeFont_; });
    if (it == usage.end())
        usage.emplace_back(activeFont_, 1);
    else
        ++it->second;
}

void UIEmojiLabel::ReleaseFont() {
    if (!activeFont_) return;
    auto& usage = Registry().fontUsage;
    auto it = std::find_if(usage.begin(), usage.end(),
                           [this](const auto& e) { return e.first == activeFont_; });
    // The entry goes when its last user leaves, so no pointer to an unused font stays in the list.
    if (it != usage.end() && --it->second <= 0) usage.erase(it);
    activeFont_ = nullptr;
}

void UIEmojiLabel::OnEnable() {
    Label::OnEnable();
    auto& registry = Registry();
    // One static listener serves all labels, so only the first label to be enabled adds it.
    if (!registry.rebuildAdded) {
        EmojiFont::AddTextureRebuiltListener(&UIEmojiLabel::OnFontChanged);
        registry.rebuildAdded = true;
    }
    // listed_ keeps a second enable from adding the label or counting its font twice.
    if (!listed_) {
        registry.labels.push_back(this);
        listed_ = true;
        TakeFont();
    }
}

void UIEmojiLabel::OnDisable() {
    if (listed_) {
        ReleaseFont();
        std::erase(Registry().labels, this);
        listed_ = false;
    }
    Label::OnDisable();
}

void UIEmojiLabel::OnApplicationPause(bool paused) {
    // Only the return from a pause matters, and only for a dynamic font; the text is then laid out
    // again.
    if (paused || !font_ || !font_->dynamic) return;
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::OnFontChanged(const EmojiFont* font) {
    if (!font) return;
    // A copy: a label that is marked may disable another.
    const auto labels = Registry().labels;
    for (UIEmojiLabel* label : labels) {
        // The live list is searched before the label is touched: one that left during this loop
        // may be gone, and reading its font_ first would use a dead pointer.
        if (std::find(Registry().labels.begin(), Registry().labels.end(), label) ==
                Registry().labels.end() ||
            label->font_ != font)
            continue;
        label->MarkAsChanged();
        label->ProcessAndRequest();
    }
}

const std::vector<UIEmojiLabel*>& UIEmojiLabel::Labels() { return Registry().labels; }

int UIEmojiLabel::FontUsage(const EmojiFont* font) {
    for (const auto& [f, n] : Registry().fontUsage)
        if (f == font) return n;
    return 0;
}

void UIEmojiLabel::set_fontSize(int s) {
    // Clamped before the comparison, so asking for 300 on a label of size 256 changes nothing.
    s = std::clamp(s, 0, 256);
    if (s == mFontSize_) return;
    mFontSize_ = s;
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::set_fontStyle(EmojiFontStyle s) {
    if (s == mFontStyle_) return;
    mFontStyle_ = s;
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::set_alignment(UIEmojiText::Alignment a) {
    if (a == mAlignment_) return;
    mAlignment_ = a;
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::SetEmojiAlignment(UIEmojiText::EmojiAlignment a) {
    if (a == emojiAlignment_) return;
    emojiAlignment_ = a;
    MarkAsChanged();
    ProcessAndRequest();
}

void UIEmojiLabel::set_modifier(Modifier m) {
    // A new customModifier under an unchanged Custom modifier ends here, so the label then has to
    // be marked as changed separately.
    if (m == mModifier_) return;
    mModifier_ = m;
    MarkAsChanged();
    ProcessAndRequest();
}

// These setters only mark the label. The layout waits until a getter or OnFill finds
// ProcessingDue, so several settings can be changed for the price of one pass.
#define QX_FLAG_SETTER(name, field, type) \
    void UIEmojiLabel::name(type v) {     \
        if (v == field) return;           \
        field = v;                        \
        MarkAsChanged();                  \
    }
QX_FLAG_SETTER(set_supportEncoding, mEncoding_, bool)
QX_FLAG_SETTER(set_symbolStyle, mSymbols_, UIEmojiText::SymbolStyle)
QX_FLAG_SETTER(set_overflowMethod, mOverflow_, Overflow)
QX_FLAG_SETTER(set_effectStyle, mEffectStyle_, Effect)
QX_FLAG_SETTER(set_effectDistance, mEffectDistance_, engine::Vector2)
QX_FLAG_SETTER(set_multiLine, mMultiline_, bool)
QX_FLAG_SETTER(set_useFloatSpacing, mUseFloatSpacing_, bool)
QX_FLAG_SETTER(set_spacingX, mSpacingX_, int)
QX_FLAG_SETTER(set_spacingY, mSpacingY_, int)
QX_FLAG_SETTER(set_overflowEllipsis, mOverflowEllipsis_, bool)
#undef QX_FLAG_SETTER

void UIEmojiLabel::set_effectColor(engine::Color c) {
    if (c == mEffectColor_) return;
    mEffectColor_ = c;
    // Without an effect the colour isn't drawn, and choosing an effect later marks the label
    // anyway.
    if (mEffectStyle_ != Effect::None) MarkAsChanged();
}

void UIEmojiLabel::set_maxLineCount(int n) {
    n = std::max(n, 0);
    if (n == mMaxLineCount_) return;
    mMaxLineCount_ = n;
    MarkAsChanged();
    // Shrinking depends on the number of lines allowed, so the font size is worked out again at
    // once.
    if (mOverflow_ == Overflow::ShrinkContent) MakePixelPerfect();
}

void UIEmojiLabel::set_floatSpacingX(float s) {
    if (std::abs(s - mFloatSpacingX_) < 1e-6f) return;
    mFloatSpacingX_ = s;
    MarkAsChanged();
}

void UIEmojiLabel::set_floatSpacingY(float s) {
    if (std::abs(s - mFloatSpacingY_) < 1e-6f) return;
    mFloatSpacingY_ = s;
    MarkAsChanged();
}

void UIEmojiLabel::set_overflowWidth(int w) {
    // Zero, which negative values become, means no limit: ProcessText then wraps at 1000000. The
    // same goes for the overflow height.
    w = std::max(w, 0);
    if (w == mOverflowWidth_) return;
    mOverflowWidth_ = w;
    MarkAsChanged();
}

void UIEmojiLabel::set_overflowHeight(int h) {
    h = std::max(h, 0);
    if (h == mOverflowHeight_) return;
    mOverflowHeight_ = h;
    MarkAsChanged();
}

// Has to agree with OnFill, where each ApplyShadow pass adds one quad per character: one pass for
// Shadow, four for Outline and eight for Outline8, plus the character itself.
int UIEmojiLabel::quadsPerCharacter() const {
    switch (mEffectStyle_) {
        case Effect::Shadow:
            return 2;
        case Effect::Outline:
            return 5;
        case Effect::Outline8:
            return 9;
        default:
            return 1;
    }
}

int UIEmojiLabel::defaultFontSize() const { return font_ ? mFontSize_ : 16; }

int UIEmojiLabel::finalFontSize() const {
    // The metric fonts scale like dynamic ones.
    return RoundEven(static_cast<float>(font_ ? mFinalFontSize_ : mFontSize_) * mScale_);
}

std::string UIEmojiLabel::printedText() const {
    std::string t = text();
    switch (mModifier_) {
        case Modifier::ToUppercase:
            // Works byte by byte on a copy, so the stored text keeps its case. The cast is needed
            // because toupper is undefined for negative char values, which bytes above 127 can be.
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            break;
        case Modifier::ToLowercase:
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            break;
        case Modifier::Custom:
            if (customModifier) t = customModifier(t);
            break;
        default:
            break;
    }
    return t;
}

// Catches changes that bypass this class's setters as well: a change count moved by the base
// widget, or a width or height other than the one last laid out.
bool UIEmojiLabel::ProcessingDue() const {
    return mShouldBeProcessed_ || processedAt_ != changeCount() || mLastWidth_ != width() ||
           mLastHeight_ != height();
}

// Call this after the last size change of a pass; otherwise the pass's own resizing would make the
// label look out of date again.
void UIEmojiLabel::Processed() {
    mLastWidth_ = width();
    mLastHeight_ = height();
    processedAt_ = changeCount();
}

// The reference points at a member that the next processing overwrites, so copy the text if it
// must outlast a change to the label.
const std::string& UIEmojiLabel::processedText() {
    if (ProcessingDue()) ProcessText(false, true);
    return mProcessedText_;
}

const UIEmojiLabel::Geometry& UIEmojiLabel::emojiGeometry() {
    if (ProcessingDue()) ProcessText(false, true);
    return emojiGeometry_;
}

engine::Vector2 UIEmojiLabel::printedSize() {
    if (ProcessingDue()) ProcessText(false, true);
    return mCalculatedSize_;
}

engine::Vector2 UIEmojiLabel::localSize() const {
    return {static_cast<float>(width()), static_cast<float>(height())};
}

// Both the label's own setting and the switch in ConstDict must be on; a missing entry counts as
// off. The check is repeated here because VisitFields can set useEmoji_ directly.
bool UIEmojiLabel::UseEmoji() const {
    return useEmoji_ && ConstDict::Instance().GetI32(kEmojiSwitch, 0) != 0;
}

void UIEmojiLabel::SetUseEmoji(bool on) {
    // While the switch is off, a request to turn emojis on is stored as off, so it has to be made
    // again once the switch is on.
    if (ConstDict::Instance().GetI32(kEmojiSwitch, 0) == 0) on = false;
    if (on == useEmoji_) return;
    useEmoji_ = on;
    MarkAsChanged();
}

EmojiProvider* UIEmojiLabel::GetEmojiProvider() const {
    if (!UseEmoji()) return nullptr;
    return emojiProvider_ ? emojiProvider_ : &EmojiProviderImpl::Instance();
}

void UIEmojiLabel::SetEmojiProvider(EmojiProvider* p) {
    // Ignored while emojis are off, so turn them on before setting a provider. Only the pointer is
    // kept, and the provider must outlive its use here.
    if (!UseEmoji() || p == emojiProvider_) return;
    emojiProvider_ = p;
    MarkAsChanged();
}

// Looks among the direct children by name before AddEmojiTexture makes one, so a child that is
// already there is adopted and not doubled. A find is cached, while a miss is searched again on
// the next call.
engine::Ref<widgets::Texture> UIEmojiLabel::EmojiTexture() {
    if (emojiTexture_) return emojiTexture_;
    auto& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        auto child = t.GetChild(i);
        if (child->gameObject().name() != kEmojiTextureName) continue;
        if (auto tex = child->gameObject().GetComponent<widgets::Texture>()) {
            emojiTexture_ = tex;
            break;
        }
    }
    return emojiTexture_;
}

void UIEmojiLabel::MarkAsChanged() {
    mShouldBeProcessed_ = true;
    Widget::MarkAsChanged();
    if (auto tex = EmojiTexture()) tex->MarkAsChanged();
}

// Font size, scale and hasEmoji_ are results of the last ProcessText. Callers that print processed
// text therefore fetch processedText() first and load the state afterwards.
void UIEmojiLabel::UpdateWidgetText() {
    using T = UIEmojiText;
    T::fontSize = mFinalFontSize_;
    T::fontStyle = mFontStyle_;
    T::rectWidth = width();
    T::rectHeight = height();
    // The stand-in's widgets draw over their whole rectangle.
    T::regionWidth = width();
    T::regionHeight = height();
    T::gradient = applyGradient();
    T::gradientTop = gradientTop();
    T::gradientBottom = gradientBottom();
    T::encoding = mEncoding_;
    T::premultiply = mPremultiply_;
    T::symbolStyle = mSymbols_;
    T::maxLines = mMaxLineCount_;
    T::spacingX = effectiveSpacingX();
    T::spacingY = effectiveSpacingY();
    T::hasEmojis = hasEmoji_;
    if (hasEmoji_) {
        T::emojiProvider = GetEmojiProvider();
        T::emojiAlignment = emojiAlignment_;
    }
    T::fontScale = mScale_;
    T::font = font_;
    // No root here scales pixels, so the density stays 1 and the text never needs a second pass.
    T::pixelDensity = 1;
    // ProcessText sets mDensity_ to 1 before it can come back here, so this test fails the second
    // time and the calls don't nest further. The rectangle is read again because processing may
    // have resized the label.
    if (T::pixelDensity != mDensity_) {
        ProcessText(false, false);
        T::rectWidth = width();
        T::rectHeight = height();
        T::regionWidth = width();
        T::regionHeight = height();
    }
    // Automatic follows the pivot's column: TopRight aligns right, and the pivots in the middle
    // column are centred.
    T::Alignment a = mAlignment_;
    if (a == T::Alignment::Automatic) {
        switch (pivot()) {
            case widgets::Pivot::TopLeft:
            case widgets::Pivot::Left:
            case widgets::Pivot::BottomLeft:
                a = T::Alignment::Left;
                break;
            case widgets::Pivot::TopRight:
            case widgets::Pivot::Right:
            case widgets::Pivot::BottomRight:
                a = T::Alignment::Right;
                break;
            default:
                a = T::Alignment::Center;
                break;
        }
    }
    T::alignment = a;
    // Comes last so that it works from all the values set above.
    T::Update(true);
}

void UIEmojiLabel::ProcessAndRequest() {
    if (isValid()) ProcessText(false, true);
}

void UIEmojiLabel::AddEmojiTexture() {
    if (EmojiTexture()) return;
    auto go = engine::GameObject::Create(kEmojiTextureName);
    go->transform().SetParent(&transform(), false);
    auto tex = go->AddComponent<widgets::Texture>();
    // The largest 32-bit value, so no other widget's depth can exceed it.
    tex->set_depth(std::numeric_limits<int32_t>::max());
    if (auto* p = GetEmojiProvider()) tex->set_mainTexture(p->EmojiTexture());
    tex->set_pivot(pivot());
    // Covers the label's rectangle.
    tex->leftAnchor = {engine::Ref<engine::Transform>(&transform()), 0, 0};
    tex->rightAnchor = {engine::Ref<engine::Transform>(&transform()), 1, 0};
    tex->bottomAnchor = {engine::Ref<engine::Transform>(&transform()), 0, 0};
    tex->topAnchor = {engine::Ref<engine::Transform>(&transform()), 1, 0};
    tex->set_width(width());
    tex->set_height(height());
    emojiTexture_ = tex;
}

// Legacy mode wraps within the maximum line width and height, not the label's own size, and then
// gives the label the size of the text. Without full, the emoji check and the loading of the
// shared state are skipped, so the caller must have loaded it.
void UIEmojiLabel::ProcessText(bool legacyMode, bool full) {
    if (!isValid()) return;
    ClearFonts clearAtEnd;
    Widget::MarkAsChanged();
    mShouldBeProcessed_ = false;
    using T = UIEmojiText;
    int rectW = legacyMode ? (mMaxLineWidth_ != 0 ? mMaxLineWidth_ : 1000000) : width();
    int rectH = legacyMode ? (mMaxLineHeight_ != 0 ? mMaxLineHeight_ : 1000000) : height();
    int regionW = rectW, regionH = rectH;
    mFinalFontSize_ = std::abs(defaultFontSize());
    mScale_ = 1;
    // With no width there is nothing to wrap. The pass is still recorded as done, so it isn't
    // tried again until something changes.
    if (regionW < 1 || regionH < 0) {
        mProcessedText_.clear();
        emojiGeometry_.Clear();
        Processed();
        return;
    }
    if (full) {
        EmojiProvider* provider = GetEmojiProvider();
        if (provider && provider->ExistEmojis(text())) {
            hasEmoji_ = true;
            if (auto tex = EmojiTexture()) {
                tex->set_pivot(pivot());
                tex->set_mainTexture(provider->EmojiTexture());
                tex->set_enabled(true);
            } else {
                AddEmojiTexture();
            }
        } else {
            hasEmoji_ = false;
            // The child is only switched off, ready to be used again when an emoji returns.
            if (auto tex = EmojiTexture()) tex->set_enabled(false);
        }
    }
    mDensity_ = 1;
    // Has to follow the emoji check, which sets hasEmoji_, and precede the limits below, because
    // it loads the label's own width and height and would overwrite them.
    if (full) UpdateWidgetText();
    if (mOverflow_ == Overflow::ResizeHeight) {
        rectH = regionH = 1000000;
    } else if (mOverflow_ == Overflow::ResizeFreely) {
        rectW = regionW = mOverflowWidth_ > 0 ? mOverflowWidth_ : 1000000;
        rectH = regionH = mOverflowHeight_ > 0 ? mOverflowHeight_ : 1000000;
    }
    T::rectWidth = rectW;
    T::rectHeight = rectH;
    T::regionWidth = regionW;
    T::regionHeight = regionH;
    std::string printed = printedText();
    // Turns a typed backslash followed by n, two characters, into one real line break.
    for (size_t at = printed.find("\\n"); at != std::string::npos; at = printed.find("\\n", at))
        printed.replace(at, 2, "\n");
    const int start = mFinalFontSize_;
    mProcessedText_.clear();
    mCalculatedSize_ = {0, 0};
    // Only ShrinkContent goes round again, one size smaller each time, until the text fits or size
    // 1 is reached, which is accepted as it is. The other modes leave after the first pass. A font
    // size of 0 skips the loop, so the text stays empty.
    for (int ps = start; ps > 0; --ps) {
        if (keepCrisp()) {
            mFinalFontSize_ = ps;
            T::fontSize = ps;
        } else {
            // Keeps the font size and scales the characters: from 20, the second try at 19 gives a
            // scale of 0.95.
            mScale_ = static_cast<float>(ps) / static_cast<float>(start);
            T::fontScale = mScale_;
        }
        T::Update(false);
        bool fits = T::WrapText(printed, mProcessedText_, true, false,
                                mOverflowEllipsis_ && mOverflow_ == Overflow::ClampContent);
        if (mOverflow_ == Overflow::ShrinkContent && !fits && ps > 1) continue;
        mCalculatedSize_ = T::CalculatePrintedSize(mProcessedText_);
        // Odd sizes go up to the next even number: a text 100.6 wide rounds to 101 and makes the
        // label 102 wide. The floor of 2 keeps an empty text from giving the label no size.
        auto even = [](int v) { return (v & 1) ? v + 1 : v; };
        if (mOverflow_ == Overflow::ResizeFreely) {
            set_width(std::max(2, even(RoundEven(mCalculatedSize_.x))));
            set_height(std::max(2, even(RoundEven(mCalculatedSize_.y))));
        } else if (mOverflow_ == Overflow::ResizeHeight) {
            set_height(std::max(2, even(RoundEven(mCalculatedSize_.y))));
        }
        break;
    }
    if (legacyMode) {
        set_width(RoundEven(mCalculatedSize_.x));
        set_height(RoundEven(mCalculatedSize_.y));
    }
    emojiGeometry_.Clear();
    // Needs the final size, since the emoji quads are shifted by the label's width and the text's
    // height. It also clears the shared font when it ends, so nothing after it here may use the
    // font.
    if (UseEmoji() && EmojiTexture()) PrintEmojis(emojiGeometry_);
    Processed();
}

// Moves printed vertices to the label's pivot, in whole units. A centred pivot with width 200 and
// a text height of 40 shifts them by -100 and 20. Only entries from start on move, so quads
// already in the list stay where they are.
engine::Vector2 UIEmojiLabel::ApplyOffset(UIEmojiText::Verts& verts, size_t start) {
    engine::Vector2 po = pivotOffset();
    float px = std::clamp(po.x, 0.0f, 1.0f), py = std::clamp(po.y, 0.0f, 1.0f);
    auto fx = static_cast<float>(RoundEven(-px * static_cast<float>(width())));
    auto fy = static_cast<float>(RoundEven((1 - py) * mCalculatedSize_.y));
    for (size_t k = start; k < verts.size(); ++k) {
        verts[k].x += fx;
        verts[k].y += fy;
    }
    return {fx, fy};
}

void UIEmojiLabel::PrintEmojis(Geometry& geometry) {
    geometry.Clear();
    if (!isValid()) return;
    ClearFonts clearAtEnd;
    UpdateWidgetText();
    UIEmojiText::PrintEmojis(mProcessedText_, geometry.verts, &geometry.uvs, &geometry.cols);
    ApplyOffset(geometry.verts, 0);
}

// Appends a copy of the range and then shifts and recolours the original in place. The effect thus
// comes earlier in the list than the untouched characters, which end up in the newest range. The
// effect's alpha is multiplied by the widget's and by the character's own.
void UIEmojiLabel::ApplyShadow(Geometry& g, size_t start, size_t end, float x, float y) {
    engine::Color c = mEffectColor_;
    c.a *= finalAlpha();
    for (size_t i = start; i < end; ++i) {
        g.verts.push_back(g.verts[i]);
        g.uvs.push_back(g.uvs[i]);
        g.cols.push_back(g.cols[i]);
        g.verts[i].x += x;
        g.verts[i].y += y;
        engine::Color own = g.cols[i];
        engine::Color e = c;
        if (own.a != 1) e.a *= own.a;
        g.cols[i] = e;
    }
}

void UIEmojiLabel::OnFill(Geometry& g) {
    if (!isValid()) return;
    engine::Color col = color();
    col.a = finalAlpha();
    const std::string& shown = processedText();
    size_t offset = g.verts.size();
    {
        ClearFonts clearAtEnd;
        UpdateWidgetText();
        // Must follow UpdateWidgetText and come before Print, which colours the characters with
        // it.
        UIEmojiText::tint = col;
        UIEmojiText::Print(shown, g.verts, &g.uvs, &g.cols);
    }
    ApplyOffset(g.verts, offset);
    if (mEffectStyle_ != Effect::None) {
        size_t end = g.verts.size();
        float fx = mEffectDistance_.x, fy = mEffectDistance_.y;
        ApplyShadow(g, offset, end, fx, -fy);
        if (mEffectStyle_ == Effect::Outline || mEffectStyle_ == Effect::Outline8) {
            const float more[][2] = {{-fx, fy}, {fx, fy}, {-fx, -fy}};
            for (const auto& m : more) {
                // The next pass works on the copy made by the last one. For one character of 4
                // vertices the ranges are 0 to 4, 4 to 8, 8 to 12 and 12 to 16, and the list ends
                // with 20 vertices, five quads.
                offset = end;
                end = g.verts.size();
                ApplyShadow(g, offset, end, m[0], m[1]);
            }
            if (mEffectStyle_ == Effect::Outline8) {
                // The passes above cover the four diagonals; these add the four straight
                // directions.
                const float ring[][2] = {{-fx, 0}, {fx, 0}, {0, fy}, {0, -fy}};
                for (const auto& m : ring) {
                    offset = end;
                    end = g.verts.size();
                    ApplyShadow(g, offset, end, m[0], m[1]);
                }
            }
        }
    }
    // A red of -1 is outside the normal colour range and serves as a mark here. It is replaced
    // last, over the whole list, before onPostFill sees the colours.
    if (mSymbols_ == UIEmojiText::SymbolStyle::NoOutline)
        for (auto& c : g.cols)
            if (c.r == -1) c = engine::Color::white();
    if (onPostFill) onPostFill(g);
}

size_t UIEmojiLabel::CalculateOffsetToFit(std::string_view t) {
    if (!isValid()) return 0;
    ClearFonts clearAtEnd;
    UpdateWidgetText();
    // Set after UpdateWidgetText, which would put the label's own values back. Markup and symbols
    // then count as plain characters, and the second Update works with these settings.
    UIEmojiText::encoding = false;
    UIEmojiText::symbolStyle = UIEmojiText::SymbolStyle::None;
    UIEmojiText::Update();
    return UIEmojiText::CalculateOffsetToFit(t);
}

bool UIEmojiLabel::Wrap(std::string_view t, std::string& final, int h) {
    if (!isValid()) {
        final.clear();
        return false;
    }
    ClearFonts clearAtEnd;
    UpdateWidgetText();
    // The given height replaces the label's for this call, while the width stays the label's own.
    // The next UpdateWidgetText restores it.
    UIEmojiText::rectHeight = h;
    UIEmojiText::regionHeight = h;
    return UIEmojiText::WrapText(t, final, false);
}

int UIEmojiLabel::GetCharacterIndexAtPosition(engine::Vector2 localPos, bool precise) {
    if (!isValid()) return 0;
    // Fetched before the shared state is loaded, because processing may run here and leaves that
    // state without a font. The index returned refers to this processed text, not to text(); 0
    // also stands for an empty text.
    const std::string& shown = processedText();
    if (shown.empty()) return 0;
    ClearFonts clearAtEnd;
    UpdateWidgetText();
    UIEmojiText::Verts verts;
    std::vector<int> indices;
    if (precise)
        UIEmojiText::PrintExactCharacterPositions(shown, verts, indices);
    else
        UIEmojiText::PrintApproximateCharacterPositions(shown, verts, indices);
    ApplyOffset(verts, 0);
    return precise ? UIEmojiText::GetExactCharacterIndex(verts, indices, localPos)
                   : UIEmojiText::GetApproximateCharacterIndex(verts, indices, localPos);
}

std::optional<std::string> UIEmojiLabel::GetWordAtPosition(engine::Vector2 localPos) {
    return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

// A word runs from after the last space or line break to the next space, line break, comma or full
// stop. In "say one, two", index 5 gives start 4 and end 7, so "one". An index on a space gives
// nothing, as the start would lie past it.
std::optional<std::string> UIEmojiLabel::GetWordAtCharacterIndex(int index) {
    const std::string& s = processedText();
    if (index < 0 || static_cast<size_t>(index) >= s.size()) return std::nullopt;
    auto i = static_cast<size_t>(index);
    size_t from = s.find_last_of(" \n", i);
    from = from == std::string::npos ? 0 : from + 1;
    if (from > i) return std::nullopt;
    size_t to = s.find_first_of(" \n,.", i);
    if (to == std::string::npos) to = s.size();
    if (to <= from) return std::nullopt;
    return UIEmojiText::StripSymbols(std::string_view(s).substr(from, to - from));
}

std::optional<std::string> UIEmojiLabel::GetUrlAtPosition(engine::Vector2 localPos) {
    return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(localPos, true));
}

// Takes the nearest opening tag at or before the index, unless its closing tag starts before the
// index. In "[url=shop]Go[/url]", index 10 gives "shop", while index 13 lies past the closing tag
// at 12 and gives nothing. Without a closing tag the link runs to the end of the text.
std::optional<std::string> UIEmojiLabel::GetUrlAtCharacterIndex(int index) {
    const std::string& s = processedText();
    if (index < 0 || static_cast<size_t>(index) >= s.size()) return std::nullopt;
    auto i = static_cast<size_t>(index);
    size_t open = s.rfind("[url=", i);
    if (open == std::string::npos) return std::nullopt;
    size_t closeTag = s.find("[/url]", open);
    if (closeTag != std::string::npos && closeTag < i) return std::nullopt;
    size_t end = s.find(']', open + 5);
    if (end == std::string::npos) return std::nullopt;
    return s.substr(open + 5, end - open - 5);
}

// Moves the caret by shifting its position and asking for the nearest character there. With font
// size 20 and spacing 4, Up looks 24 units higher; Home and End look 1000 units to the side. If
// that finds the same index, or the current index has no position, the result is the start or end
// of the text.
int UIEmojiLabel::GetCharacterIndex(int currentIndex, CaretKey key) {
    if (!isValid()) return currentIndex;
    const std::string& shown = processedText();
    if (shown.empty()) return 0;
    const float line = static_cast<float>(defaultFontSize()) + effectiveSpacingY();
    {
        ClearFonts clearAtEnd;
        UpdateWidgetText();
        UIEmojiText::Verts verts;
        std::vector<int> indices;
        UIEmojiText::PrintApproximateCharacterPositions(shown, verts, indices);
        ApplyOffset(verts, 0);
        for (size_t i = 0; i < indices.size(); ++i) {
            if (indices[i] != currentIndex) continue;
            engine::Vector2 pos{verts[i].x, verts[i].y};
            switch (key) {
                case CaretKey::Up:
                    pos.y += line;
                    break;
                case CaretKey::Down:
                    pos.y -= line;
                    break;
                case CaretKey::Home:
                    pos.x -= 1000;
                    break;
                case CaretKey::End:
                    pos.x += 1000;
                    break;
            }
            int to = UIEmojiText::GetApproximateCharacterIndex(verts, indices, pos);
            if (to != currentIndex) return to;
            break;
        }
    }
    // Nowhere to go on this line: the first or the last line was reached.
    return key == CaretKey::Up || key == CaretKey::Home ? 0 : static_cast<int>(shown.size());
}

void UIEmojiLabel::PrintOverlay(int start, int end, Geometry& caret, Geometry* highlight,
                                engine::Color caretColor, engine::Color highlightColor) {
    caret.Clear();
    if (highlight) highlight->Clear();
    if (!isValid()) return;
    const std::string& shown = processedText();
    ClearFonts clearAtEnd;
    UpdateWidgetText();
    // Negative indices are raised to 0 first, since as size_t they would turn into huge numbers.
    UIEmojiText::PrintCaretAndSelection(shown, static_cast<size_t>(std::max(start, 0)),
                                        static_cast<size_t>(std::max(end, 0)), caret.verts,
                                        highlight ? &highlight->verts : nullptr);
    ApplyOffset(caret.verts, 0);
    float a = finalAlpha();
    caretColor.a *= a;
    highlightColor.a *= a;
    // Every vertex samples the middle of the texture, so the quads show one flat colour. The lists
    // are filled after printing because their length must match the vertices.
    caret.uvs.assign(caret.verts.size(), {0.5f, 0.5f});
    caret.cols.assign(caret.verts.size(), caretColor);
    if (highlight) {
        ApplyOffset(highlight->verts, 0);
        highlight->uvs.assign(highlight->verts.size(), {0.5f, 0.5f});
        highlight->cols.assign(highlight->verts.size(), highlightColor);
    }
}

void UIEmojiLabel::MakePixelPerfect() {
    if (!isValid()) return;
    ProcessText(false, true);
    auto even = [](int v) { return (v & 1) ? v + 1 : v; };
    if (mOverflow_ == Overflow::ResizeFreely) {
        set_width(even(RoundEven(mCalculatedSize_.x)));
        set_height(even(RoundEven(mCalculatedSize_.y)));
    } else if (mOverflow_ == Overflow::ResizeHeight) {
        set_height(even(RoundEven(mCalculatedSize_.y)));
    }
    // The resizing above would otherwise count as a change and cause another pass.
    Processed();
}

// When anchors on both sides set a dimension, a mode that resizes that dimension to the text would
// work against them, so the text shrinks instead. ResizeFreely changes both dimensions and gives
// way only if both are anchored.
void UIEmojiLabel::OnAnchor() {
    bool vertical = bottomAnchor.target && topAnchor.target;
    bool horizontal = leftAnchor.target && rightAnchor.target;
    if ((mOverflow_ == Overflow::ResizeHeight && vertical) ||
        (mOverflow_ == Overflow::ResizeFreely && vertical && horizontal))
        set_overflowMethod(Overflow::ShrinkContent);
}

void UIEmojiLabel::Start() {
    Label::Start();
    // Moved into the whole-number limit once: the source is zeroed, so another run leaves the
    // limit alone. The single-line flag below becomes a maximum of one line in the same way.
    if (mLineWidth_ > 0) {
        mMaxLineWidth_ = RoundEven(mLineWidth_);
        mLineWidth_ = 0;
    }
    if (!mMultiline_) {
        mMaxLineCount_ = 1;
        mMultiline_ = true;
    }
    // Comes before the processing, so the text is laid out with the overflow mode that the anchors
    // allow.
    OnAnchor();
    ProcessAndRequest();
}

std::string UIEmojiLabel::DumpState() {
    std::string shown = processedText();
    // Keeps the dump on one line; shown is a copy, so the label's text isn't touched.
    std::replace(shown.begin(), shown.end(), '\n', '|');
    return "text=\"" + shown + "\"";
}

void UIEmojiLabel::VisitFields(engine::FieldVisitor& v) {
    // The settings the plain label holds too travel through it: ours go in first (for writers
    // and copies), and what a template gave comes back out.
    Label::set_fontSize(mFontSize_);
    // The enums cross over by number here and on the way back, so their values must stay equal to
    // those of the plain label.
    Label::set_overflowMethod(static_cast<widgets::Overflow>(mOverflow_));
    Label::set_supportEncoding(mEncoding_);
    Label::set_spacingY(mSpacingY_);
    Label::set_maxLineCount(mMaxLineCount_);
    Label::effectStyle = static_cast<widgets::Effect>(mEffectStyle_);
    Label::effectColor = mEffectColor_;
    Label::effectDistance = mEffectDistance_;
    Label::set_alignment(static_cast<widgets::Alignment>(mAlignment_));
    Label::VisitFields(v);
    // A size of 0 here that comes back from the plain label as 1 is left at 0; other sizes are
    // taken over and clamped.
    if (!(mFontSize_ == 0 && Label::fontSize() == 1))
        mFontSize_ = std::clamp(Label::fontSize(), 0, 256);
    mOverflow_ = static_cast<Overflow>(Label::overflowMethod());
    mEncoding_ = Label::supportEncoding();
    mSpacingY_ = Label::spacingY();
    mMaxLineCount_ = Label::maxLineCount();
    mEffectStyle_ = static_cast<Effect>(Label::effectStyle);
    mEffectColor_ = Label::effectColor;
    mEffectDistance_ = Label::effectDistance;
    mAlignment_ = static_cast<UIEmojiText::Alignment>(Label::alignment());
    v.Field("useEmoji", useEmoji_);
    v.Field("emojiAlignment", emojiAlignment_);
    v.Field("spacingX", mSpacingX_);
    v.Field("useFloatSpacing", mUseFloatSpacing_);
    v.Field("floatSpacingX", mFloatSpacingX_);
    v.Field("floatSpacingY", mFloatSpacingY_);
    v.Field("overflowEllipsis", mOverflowEllipsis_);
    v.Field("overflowWidth", mOverflowWidth_);
    v.Field("overflowHeight", mOverflowHeight_);
    v.Field("symbolStyle", mSymbols_);
    v.Field("multiLine", mMultiline_);
    // The fields were assigned without their setters, so nothing else has asked for a new layout.
    mShouldBeProcessed_ = true;
}

}  // namespace qx
