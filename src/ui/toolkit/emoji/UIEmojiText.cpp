/*
 * Lays out label text that carries bracket markup and emoji codes, with settings and results kept
 * in static members that the passes share. One walker moves a pen through the string, applies the
 * tags and reports glyphs, emoji and line ends to a sink; separate sinks measure, print quads,
 * list character positions and draw the caret. Wrapping has its own loop, which writes line breaks
 * into a new string that can then be walked. The caller fills in the settings and runs Update
 * first, because the passes read the final sizes it derives. As the state is shared, two layouts
 * cannot be in progress at once.
 */
#include "ui/toolkit/emoji/UIEmojiText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/StaticReset.h"
#include "widgets/TextMetrics.h"

namespace qx {
namespace {

StaticResetRegistration resetLayout([] { UIEmojiText::Reset(); });

struct Decoded {
    char32_t ch;
    size_t len;
};

// One UTF-8 character at i; a byte that starts no valid sequence reads as U+FFFD.
Decoded Decode(std::string_view s, size_t i) {
    // The cast matters where char is signed: a byte such as 0xE3 would be negative and pass the
    // ASCII test below.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1};
    // A continuation byte, and 0xC0 or 0xC1, which could only start an overlong form, gets length
    // 0 and is replaced below.
    size_t n = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // The replacement covers one byte, so a caller still moves forward and tries again at the next
    // byte. A sequence cut off by the end of the text ends here too, before its missing bytes are
    // read.
    if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
    char32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        // Six bits come in per continuation byte. For E3 81 82 the value goes from 3 to 0xC1 and
        // then to 0x3042.
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

engine::Color Mul(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Anything that is not a hex digit counts as 15, so the public colour parsers give a value in
    // range even for text nobody checked. ParseSymbol tests the digits before it gets here.
    return 0xF;
}

int Hex2(std::string_view t, size_t i) { return (HexDigit(t[i]) << 4) | HexDigit(t[i + 1]); }

bool AllHex(std::string_view t, size_t from, size_t n) {
    if (from + n > t.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (!UIEmojiText::IsHex(t[from + k])) return false;
    return true;
}

std::string Upper(std::string_view t) {
    std::string out(t);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Half to even, as the toolkit rounds.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// The markup state at the pen. Walk keeps one of these for the whole text, so a style opened on
// one line carries on over line breaks until its closing tag.
struct Style {
    int sub = 0;  // 1 subscript, 2 superscript
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
};

// What a pass sees of the text: glyphs and emoji at their pen positions, and line ends. y is the
// distance of the line's top below the top of the text.
struct Sink {
    virtual ~Sink() = default;
    // Byte index, byte length, character, pen x, top of line, width without spacing, and style.
    // The defaults do nothing, so a pass overrides only what it needs.
    virtual void Glyph(size_t, size_t, char32_t, float, float, float, const Style&) {}
    virtual void Emoji(size_t, const UIEmojiText::Symbol&, float, float, float, const Style&) {}
    // Line width without the spacing after its last character, line height, and top of line.
    virtual void LineEnd(float, float, float) {}
    // Comes once, after the last LineEnd, with the byte index where the walk stopped and the pen
    // position.
    virtual void End(size_t, float, float) {}
};

// Walks the text as every pass does: markup is applied, emoji reserve their advance, lines break
// at newlines and before what does not fit, and what does not fit at a line's start stops.
void Walk(std::string_view text, Sink& sink) {
    using T = UIEmojiText;
    const bool emojiOn = T::hasEmojis && T::useSymbols;
    float x = 0, y = 0, lineHeight = T::finalLineHeight;
    Style st;
    char32_t prev = 0;
    size_t i = 0;
    // The small slack keeps a line that fills the width exactly from breaking through float
    // rounding. WrapText uses the same slack, so both agree on what fits.
    const float limit = static_cast<float>(T::regionWidth) + 0.01f;
    auto nextLine = [&] {
        // The sink is told before y moves, so it gets the top and height of the line that just
        // ended. Taking off the trailing spacing makes the width of an empty line minus one
        // spacing; a sink that looks for the widest line must start from 0.
        sink.LineEnd(x - T::finalSpacingX, lineHeight, y);
        y += lineHeight;
        // An emoji may have made the old line taller; the new one starts again at the base height.
        lineHeight = T::finalLineHeight;
        x = 0;
        prev = 0;
    };
    while (i < text.size()) {
        bool literal = false;
        if (T::encoding && text[i] == '[') {
            if (i + 1 < text.size() && text[i + 1] == '[') {
                // Now i is at the second bracket, and that is the index the sink receives. The
                // literal flag keeps the emoji lookup from starting a match at this bracket.
                ++i;  // an escaped bracket shows one "["
                literal = true;
            } else if (T::ParseSymbol(text, i, &T::mColors, T::premultiply, st.sub, st.bold,
                                      st.italic, st.underline, st.strike, st.ignoreColor)) {
                // ParseSymbol has already moved i past the tag. When it fails i is unchanged, and
                // the bracket is laid out as an ordinary character.
                continue;
            }
        }
        if (text[i] == '\n') {
            nextLine();
            ++i;
            continue;
        }
        if (emojiOn && !literal) {
            if (auto sym = T::GetSymbol(text, i, text.size())) {
                float w = static_cast<float>(sym->advance) * T::fontScale;
                if (st.sub != 0) w *= T::sizeShrinkage;
                if (x + w > limit) {
                    if (x == 0) break;
                    nextLine();
                }
                sink.Emoji(i, *sym, x, y, w, st);
                x += w + T::finalSpacingX;
                lineHeight = std::max(lineHeight, static_cast<float>(sym->offsetY + sym->height));
                // The minimum of one byte keeps the loop moving should a symbol come back with an
                // empty sequence.
                i += std::max<size_t>(sym->sequence.size(), 1);
                prev = 0;
                continue;
            }
        }
        Decoded d = Decode(text, i);
        float scale = st.sub != 0 ? T::fontScale * T::sizeShrinkage : T::fontScale;
        float w = T::GetGlyphWidth(d.ch, prev, scale);
        // Control characters have no width, and neither has anything when no font is set. They are
        // skipped before the fit test, so they add no spacing, break no line and reach no sink.
        if (w == 0) {
            i += d.len;
            continue;
        }
        if (x + w + T::finalSpacingX > limit) {
            if (x == 0) break;
            nextLine();
        }
        sink.Glyph(i, d.len, d.ch, x, y, w, st);
        x += w + T::finalSpacingX;
        prev = d.ch;
        i += d.len;
    }
    // The last line has no break of its own and is reported here, so even a text of nothing but
    // tags gives one line end.
    sink.LineEnd(x - T::finalSpacingX, lineHeight, y);
    sink.End(i, x, y);
}

// Runs a pass with the colour stack holding white and the markup alpha at 1, and clears it.
template <class F>
void WithColors(F&& f) {
    // White at the bottom is the colour that "[-]" cannot remove, since ParseSymbol pops only
    // while more than one is left. The alpha is a static without a stack: if it were not set back,
    // "[80]" in one text would dim the next one printed.
    UIEmojiText::mColors.clear();
    UIEmojiText::mColors.push_back(engine::Color::white());
    UIEmojiText::mAlpha = 1;
    f();
    UIEmojiText::mColors.clear();
}

}  // namespace

namespace {
std::vector<EmojiFont::RebuildListener>& RebuildListeners() {
    // Built on first use, so a listener can be added from another file's static initialiser,
    // whatever order those run in.
    static std::vector<EmojiFont::RebuildListener> listeners;
    return listeners;
}
qx::StaticResetRegistration resetRebuildListeners([] { RebuildListeners().clear(); });
}  // namespace

void EmojiFont::AddTextureRebuiltListener(RebuildListener listener) {
    auto& list = RebuildListeners();
    // A listener added twice is kept once, so one rebuild does not call it twice.
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void EmojiFont::TextureRebuilt(const EmojiFont* font) {
    // A copy: a listener may add another.
    const auto list = RebuildListeners();
    // A listener added during this loop is first called at the next rebuild.
    for (auto listener : list) listener(font);
}

const EmojiFont* EmojiFont::Default() {
    // One object for the whole run, so its address can be kept and compared as the identity of the
    // font.
    static const EmojiFont font{"Default", widgets::TextMetrics::kReferenceSize};
    return &font;
}

void UIEmojiText::Reset() {
    font = nullptr;
    glyph = {};
    fontSize = 16;
    fontScale = 1;
    pixelDensity = 1;
    fontStyle = EmojiFontStyle::Normal;
    alignment = Alignment::Left;
    emojiAlignment = EmojiAlignment::Top;
    tint = engine::Color::white();
    // A million units stands for no limit. CalculateOffsetToFit uses the same value to keep a walk
    // from wrapping.
    rectWidth = rectHeight = regionWidth = regionHeight = 1000000;
    maxLines = 0;
    gradient = false;
    gradientBottom = gradientTop = engine::Color::white();
    encoding = false;
    spacingX = spacingY = 0;
    premultiply = false;
    symbolStyle = SymbolStyle::None;
    finalSize = 0;
    finalSpacingX = finalLineHeight = baseline = 0;
    useSymbols = hasEmojis = false;
    emojiProvider = nullptr;
    mColors = {};
    mAlpha = 1;
    mSizes = {};
}

// Derives the sizes the passes read, so it has to run again after fontSize, pixelDensity,
// fontScale, the spacing, the font or the emoji settings change.
void UIEmojiText::Update(bool request) {
    // At fontSize 16 and pixelDensity 0.5 this is 32: glyphs are measured at the finer size, and
    // GetGlyphWidth multiplies the density back in. A half goes to the even number, so 12.5
    // becomes 12.
    finalSize = RoundEven(static_cast<float>(fontSize) / pixelDensity);
    finalSpacingX = spacingX * fontScale;
    // Font size 20, spacingY 4 and scale 0.5 give a line height of 12.
    finalLineHeight = (static_cast<float>(fontSize) + spacingY) * fontScale;
    // Emoji alone are enough to switch symbols on, whatever encoding and symbolStyle say.
    useSymbols = hasEmojis || (font != nullptr && encoding && symbolStyle != SymbolStyle::None);
    // The metrics have no descent: glyphs sit on the line's bottom.
    if (request && font) baseline = 0;
}

void UIEmojiText::Prepare(std::string_view) { mColors.clear(); }

std::optional<UIEmojiText::Symbol> UIEmojiText::GetSymbol(std::string_view text, size_t index,
                                                          size_t textLength) {
    // The metric fonts have no symbol table of their own; only emoji are symbols.
    if (!hasEmojis || !emojiProvider || index >= textLength || index >= text.size())
        return std::nullopt;
    // The provider gets the whole text with a start and the length left. The length of the
    // sequence it returns decides how far Walk and WrapText move on.
    return emojiProvider->MatchEmoji(text, static_cast<int>(index),
                                     static_cast<int>(textLength - index));
}

// The pen width of one character without spacing; 0 means it is not laid out at all. The previous
// character is not used, so there is no kerning. With finalSize 32 and density 0.5, an advance of
// 20 becomes 10 at scale 1.
float UIEmojiText::GetGlyphWidth(char32_t ch, char32_t, float scale) {
    if (!font || ch < 0x20) return 0;
    // The metrics take one 16-bit unit, so a character above U+FFFF is measured as the replacement
    // character.
    char16_t unit = ch <= 0xFFFF ? static_cast<char16_t>(ch) : u'\uFFFD';
    // Glyphs are asked at the final size and drawn back at the label's size.
    return widgets::TextMetrics::Advance(unit, finalSize) * pixelDensity * scale;
}

// Fills the one shared glyph and returns its address, so the result holds only until the next
// call. Null stands for a character without width. The box runs from y -h up to 0, as y grows
// upwards.
UIEmojiText::GlyphInfo* UIEmojiText::GetGlyph(char32_t ch, char32_t prev, float scale) {
    float w = GetGlyphWidth(ch, prev, scale);
    if (w == 0) return nullptr;
    float h = static_cast<float>(finalSize) * pixelDensity * scale;
    glyph.v0 = {0, -h};
    glyph.v1 = {w, 0};
    glyph.u0 = glyph.u1 = glyph.u2 = glyph.u3 = {0, 0};
    glyph.advance = w;
    glyph.channel = 15;
    return &glyph;
}

bool UIEmojiText::IsHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

float UIEmojiText::ParseAlpha(std::string_view text, size_t index) {
    // With fewer than two characters left the result is fully opaque. Otherwise "80" gives 128 /
    // 255, about 0.5.
    if (index + 2 > text.size()) return 1;
    return std::clamp(static_cast<float>(Hex2(text, index)) / 255.0f, 0.0f, 1.0f);
}

engine::Color UIEmojiText::ParseColor(std::string_view text, size_t offset) {
    return ParseColor24(text, offset);
}

engine::Color UIEmojiText::ParseColor24(std::string_view text, size_t offset) {
    // Too short a text gives white instead of an error. The alpha of a six-digit colour is 1 here;
    // ParseSymbol replaces it with the one inherited from the stack.
    if (offset + 6 > text.size()) return engine::Color::white();
    return {static_cast<float>(Hex2(text, offset)) / 255.0f,
            static_cast<float>(Hex2(text, offset + 2)) / 255.0f,
            static_cast<float>(Hex2(text, offset + 4)) / 255.0f, 1};
}

engine::Color UIEmojiText::ParseColor32(std::string_view text, size_t offset) {
    if (offset + 8 > text.size()) return engine::Color::white();
    engine::Color c = ParseColor24(text, offset);
    c.a = static_cast<float>(Hex2(text, offset + 6)) / 255.0f;
    return c;
}

std::string UIEmojiText::EncodeAlpha(float a) {
    // NaN would pass through the clamps, and turning it into an int is undefined, so it becomes 0
    // first.
    float v = std::isnan(a) ? 0 : a * 255;
    // The inner clamp brings the float into a range an int can hold before the cast; the outer one
    // cuts to one byte after rounding. An alpha of 0.5 gives 127.5, then 128, then "80".
    int i = std::clamp(RoundEven(std::clamp(v, -1.0f, 256.0f)), 0, 255);
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", i);
    return buf;
}

std::string UIEmojiText::EncodeColor24(engine::Color c) {
    return EncodeAlpha(c.r) + EncodeAlpha(c.g) + EncodeAlpha(c.b);
}

std::string UIEmojiText::EncodeColor32(engine::Color c) {
    return EncodeColor24(c) + EncodeAlpha(c.a);
}

std::string UIEmojiText::EncodeColor(engine::Color c) { return EncodeColor24(c); }

std::string UIEmojiText::EncodeColor(std::string_view text, engine::Color c) {
    // "[c]" keeps the label's tint from changing the colour, and "[-]" takes the colour off the
    // stack again. Red around "Hi" gives "[c][FF0000]Hi[-][/c]".
    return "[c][" + EncodeColor24(c) + "]" + std::string(text) + "[-][/c]";
}

bool UIEmojiText::ParseSymbol(std::string_view text, size_t& index) {
    int sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    // Steps over a tag and throws its style away. An alpha tag still writes the static mAlpha,
    // which WithColors sets back to 1 before the next pass.
    return ParseSymbol(text, index, nullptr, false, sub, bold, italic, underline, strike,
                       ignoreColor);
}

// Tries the tags by the place of their closing bracket, shortest first. On a match it applies the
// tag, moves index past it and returns true. On false index is unchanged and the caller treats the
// bracket as text. The colour stack may be null; colour tags are then recognised but not stored.
bool UIEmojiText::ParseSymbol(std::string_view text, size_t& index, Cols* colors, bool premultiply,
                              int& sub, bool& bold, bool& italic, bool& underline, bool& strike,
                              bool& ignoreColor) {
    size_t length = text.size();
    if (index + 3 > length || text[index] != '[') return false;
    auto at = [&](size_t k) { return text[index + k]; };
    if (at(2) == ']') {
        if (at(1) == '-') {
            // The last colour stays, so surplus "[-]" tags do no harm and GlyphPrinter still finds
            // a colour.
            if (colors && colors->size() > 1) colors->pop_back();
            index += 3;
            return true;
        }
        switch (at(1)) {
            case 'b':
            case 'B':
                bold = true;
                index += 3;
                return true;
            case 'i':
            case 'I':
                italic = true;
                index += 3;
                return true;
            case 'u':
            case 'U':
                underline = true;
                index += 3;
                return true;
            case 's':
            case 'S':
                strike = true;
                index += 3;
                return true;
            case 'c':
            case 'C':
                ignoreColor = true;
                index += 3;
                return true;
            default:
                break;
        }
    }
    // The length is tested again before each longer form, so the lambda does not read past the end
    // of the text.
    if (index + 4 > length) return false;
    if (at(3) == ']') {
        if (at(1) == '/') {
            switch (at(2)) {
                case 'b':
                case 'B':
                    bold = false;
                    index += 4;
                    return true;
                case 'i':
                case 'I':
                    italic = false;
                    index += 4;
                    return true;
                case 'u':
                case 'U':
                    underline = false;
                    index += 4;
                    return true;
                case 's':
                case 'S':
                    strike = false;
                    index += 4;
                    return true;
                case 'c':
                case 'C':
                    ignoreColor = false;
                    index += 4;
                    return true;
                default:
                    break;
            }
        }
        // Two hex digits set the alpha for what follows, so "[bb]" is alpha 187 and not bold.
        // There is no closing form: the value holds until another alpha tag or the next pass, and
        // "[FF]" makes the text opaque again.
        if (IsHex(at(1)) && IsHex(at(2))) {
            mAlpha = ParseAlpha(text, index + 1);
            index += 4;
            return true;
        }
    }
    if (index + 5 > length) return false;
    if (at(4) == ']') {
        std::string_view tag = text.substr(index, 5);
        // Only all lower or all upper case is accepted, so "[Sub]" shows as text. A single value
        // holds the state: "[sup]" inside "[sub]" replaces it, and either closing tag returns to
        // normal.
        if (tag == "[sub]" || tag == "[SUB]") {
            sub = 1;
            index += 5;
            return true;
        }
        if (tag == "[sup]" || tag == "[SUP]") {
            sub = 2;
            index += 5;
            return true;
        }
    }
    if (index + 6 > length) return false;
    if (at(5) == ']') {
        std::string_view tag = text.substr(index, 6);
        if (tag == "[/sub]" || tag == "[/SUB]") {
            sub = 0;
            index += 6;
            return true;
        }
        if (tag == "[/sup]" || tag == "[/SUP]") {
            sub = 0;
            index += 6;
            return true;
        }
        // Link tags only have to disappear from the layout, so nothing but the index changes.
        if (tag == "[/url]" || tag == "[/URL]") {
            index += 6;
            return true;
        }
    }
    if (text.substr(index + 1, 4) == "url=" || text.substr(index + 1, 4) == "URL=") {
        size_t close = text.find(']', index + 5);
        // Without a closing bracket the rest of the text counts as part of the tag and is not
        // shown.
        index = close == std::string_view::npos ? length : close + 1;
        return true;
    }
    if (index + 8 > length) return false;
    if (at(7) == ']' && AllHex(text, index + 1, 6)) {
        engine::Color c = ParseColor24(text, index + 1);
        // The digits must come out the same when the colour is encoded again. Encoding writes
        // capitals, so the tag is raised to capitals first, and "ff8000" is compared as "FF8000".
        if (EncodeColor24(c) != Upper(text.substr(index + 1, 6))) return false;
        if (colors) {
            // Six digits say nothing about alpha, so the colour takes that of the one below it:
            // "[FF000080][00FF00]" gives green at 128 / 255. The eight-digit form brings its own.
            c.a = colors->empty() ? 1 : colors->back().a;
            if (premultiply && c.a != 1) c = Lerp(mInvisible, c, c.a);
            colors->push_back(c);
        }
        index += 8;
        return true;
    }
    if (index + 10 > length) return false;
    if (at(9) == ']' && AllHex(text, index + 1, 8)) {
        engine::Color c = ParseColor32(text, index + 1);
        if (EncodeColor32(c) != Upper(text.substr(index + 1, 8))) return false;
        if (colors) {
            if (premultiply && c.a != 1) c = Lerp(mInvisible, c, c.a);
            colors->push_back(c);
        }
        index += 10;
        return true;
    }
    return false;
}

std::string UIEmojiText::StripSymbols(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (i + 1 < text.size() && text[i + 1] == '[') {
                // The escape stays doubled, so the result is still valid markup and the bracket
                // cannot open a tag later on. "[b]a[/b] [[c]" becomes "a [[c]".
                out += "[[";
                i += 2;
                continue;
            }
            size_t at = i;
            if (ParseSymbol(text, at)) {
                i = at;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Shifts one finished line sideways inside rectWidth. The line runs from indexOffset to the end of
// verts, so it has to be called before vertices of the next line are added. The elements argument
// is the number of vertices that move together.
void UIEmojiText::Align(Verts& verts, size_t indexOffset, float printedWidth, size_t elements) {
    if (indexOffset >= verts.size() || elements == 0) return;
    float width = static_cast<float>(rectWidth);
    float padding = 0;
    switch (alignment) {
        case Alignment::Right:
            padding = width - printedWidth;
            break;
        case Alignment::Center:
            // Rounded to whole units: in a width of 100, a line of 61 leaves 19.5 and moves by 20.
            padding = std::round((width - printedWidth) * 0.5f);
            break;
        case Alignment::Justified: {
            // Only lines that fill most of the width are spread; the others stay left.
            size_t n = (verts.size() - indexOffset) / elements;
            // Two groups are also the least the division by n - 1 below can take.
            if (n < 2 || printedWidth < width * 0.65f) return;
            float extra = width - printedWidth;
            for (size_t c = 0; c < n; ++c) {
                // The first group stays and the last moves by the whole rest. With width 100, a
                // line of 80 and five groups, the shifts are 0, 5, 10, 15 and 20.
                float dx = extra * static_cast<float>(c) / static_cast<float>(n - 1);
                for (size_t k = 0; k < elements; ++k) verts[indexOffset + c * elements + k].x += dx;
            }
            return;
        }
        default:
            return;
    }
    // A line as wide as the rectangle or wider stays at the left edge and is not pushed out over
    // it.
    if (padding <= 0) return;
    for (size_t k = indexOffset; k < verts.size(); ++k) verts[k].x += padding;
}

// Lowers the vertices of a line that emoji made taller than the base height. For a line of 22 over
// a base of 16 the shift is 6 at the bottom, 3 in the centre and 0 at the top; y grows upwards, so
// it is subtracted.
void UIEmojiText::EmojiAlign(Verts& verts, size_t start, size_t end, float maxLineHeight) {
    float shift = maxLineHeight - finalLineHeight;
    if (emojiAlignment == EmojiAlignment::Center)
        shift /= 2;
    else if (emojiAlignment == EmojiAlignment::Top)
        shift = 0;
    if (shift == 0) return;
    end = std::min(end, verts.size());
    for (size_t k = start; k < end; ++k) verts[k].y -= shift;
}

engine::Vector2 UIEmojiText::CalculatePrintedSize(std::string_view text) {
    if (text.empty()) return {0, 0};
    struct Measure : Sink {
        // Lines that wrap at regionWidth count as well, since Walk breaks them. Lines of 30.2 and
        // 41.5, each 16 high, give a size of 42 by 32.
        float width = 0, height = 0;
        void LineEnd(float w, float h, float) override {
            width = std::max(width, w);
            height += h;
        }
    } m;
    Prepare(text);
    WithColors([&] { Walk(text, m); });
    return {std::ceil(m.width), std::ceil(m.height)};
}

// Finds the byte offset from which the end of the text fits into regionWidth. It lists the width
// and start of the characters in two parallel lists, then takes widths off the available room from
// the back.
size_t UIEmojiText::CalculateOffsetToFit(std::string_view text) {
    if (text.empty() || regionWidth < 1) return 0;
    Prepare(text);
    std::vector<size_t> starts;
    mSizes.clear();
    WithColors([&] {
        struct Widths : Sink {
            std::vector<size_t>& starts;
            explicit Widths(std::vector<size_t>& s) : starts(s) {}
            void Glyph(size_t i, size_t, char32_t, float, float, float w, const Style&) override {
                mSizes.push_back(w + finalSpacingX);
                starts.push_back(i);
            }
            void Emoji(size_t i, const Symbol& s, float, float, float w, const Style&) override {
                mSizes.push_back(w + finalSpacingX);
                starts.push_back(i);
                // The rest of the code takes no room.
                for (size_t k = 1; k < s.sequence.size(); ++k) {
                    mSizes.push_back(0);
                    starts.push_back(i + k);
                }
            }
        } sink(starts);
        // The width is a static, so it must be put back after the walk: the loop below and later
        // passes read it.
        int32_t region = regionWidth;
        regionWidth = 1000000;  // every character is listed, fitting or not
        Walk(text, sink);
        regionWidth = region;
    });
    float remaining = static_cast<float>(regionWidth);
    size_t current = mSizes.size();
    while (current > 0 && remaining > 0) remaining -= mSizes[--current];
    // The last width taken went over the edge, so the tail starts one entry later. With four
    // widths of 10 and a region of 25, the room goes 15, 5, -5; current is 1 and becomes 2,
    // leaving two characters.
    if (remaining < 0) ++current;
    mSizes.clear();
    // Here nothing fits, or the text holds only tags; the whole length makes an empty tail.
    if (current >= starts.size()) return text.size();
    return starts[current];
}

std::string UIEmojiText::GetEndOfLineThatFits(std::string_view text) {
    size_t offset = CalculateOffsetToFit(text);
    return std::string(text.substr(std::min(offset, text.size())));
}

bool UIEmojiText::IsSpace(char32_t ch) {
    // These are the places where a line may break and which GlyphPrinter does not draw. The three
    // beyond ASCII take three bytes each in UTF-8, which TrailingSpace relies on.
    return ch == U' ' || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
}

namespace {
// Whether the UTF-8 text ends in one of the layout's spaces; its length in bytes, or 0.
size_t TrailingSpace(const std::string& sb) {
    if (sb.empty()) return 0;
    if (sb.back() == ' ') return 1;
    if (sb.size() >= 3) {
        Decoded d = Decode(sb, sb.size() - 3);
        if (d.len == 3 && UIEmojiText::IsSpace(d.ch)) return 3;
    }
    return 0;
}
}  // namespace

void UIEmojiText::ReplaceSpaceWithNewline(std::string& sb) {
    size_t n = TrailingSpace(sb);
    // All the bytes of the space go, so a three-byte space also becomes a single newline.
    if (n > 0) sb.replace(sb.size() - n, n, "\n");
}

void UIEmojiText::EndLine(std::string& sb) {
    if (TrailingSpace(sb) > 0)
        ReplaceSpaceWithNewline(sb);
    else
        sb += '\n';
}

bool UIEmojiText::WrapText(std::string_view text, std::string& finalText, bool wrapLineColors) {
    return WrapText(text, finalText, false, wrapLineColors, false);
}

// Breaks the text greedily into lines and returns whether all of it fitted; if not, finalText
// holds the part that did. The widths are worked out as in Walk and must stay that way, or a pass
// over the wrapped text would break it at other places. The text must not be a view of finalText,
// which is cleared first.
bool UIEmojiText::WrapText(std::string_view text, std::string& finalText, bool keepCharCount,
                           bool wrapLineColors, bool useEllipsis) {
    finalText.clear();
    if (regionWidth < 1 || regionHeight < 1 || finalLineHeight < 1) return false;
    float height = maxLines > 0
                       ? std::min(static_cast<float>(regionHeight), finalLineHeight * maxLines)
                       : static_cast<float>(regionHeight);
    float allowed = std::min(maxLines > 0 ? static_cast<float>(maxLines) : 1000000.0f,
                             height / finalLineHeight);
    // The lines that fit in height: a region 50 high with lines of 16 gives 3.125, so 3. With
    // maxLines 2 the height is cut to 32 and the result is 2. The slack keeps a quotient just
    // under a whole number from losing a line.
    const int maxLineCount = static_cast<int>(std::floor(allowed + 0.01f));
    if (maxLineCount == 0) return false;
    // Tested after the line count, so an empty text fits only where there is room for at least one
    // line.
    if (text.empty()) return true;
    Prepare(text);
    const bool closeColors = wrapLineColors && useSymbols;
    const bool emojiOn = hasEmojis && useSymbols;
    const float region = static_cast<float>(regionWidth) + 0.01f;
    const float ellipsis = 3 * (GetGlyphWidth(U'.', 0, fontScale) + finalSpacingX);

    std::string sb;
    sb.reserve(text.size() + 8);
    // The tags are kept as written, so that they can be repeated unchanged after a line break.
    std::vector<std::string> open;  // colour tags open at the pen
    int lineCount = 1;
    float x = 0;
    bool fitted = true;
    // The last space of the line: its place in sb, the pen after it, the colours open there.
    size_t spaceAt = std::string::npos;
    float xAfterSpace = 0;
    std::vector<std::string> openAtSpace;
    Style st;
    bool wrapped = false;  // the line was started by the wrap, not by a newline

    auto limit = [&] {
        // On the last permitted line the room for three dots is held back from the start, so
        // adding them later cannot overrun the region.
        return useEllipsis && lineCount == maxLineCount ? region - ellipsis : region;
    };
    auto breakText = [&](const std::vector<std::string>& colors) {
        // With one red tag open the break reads "[-]", newline, "[FF0000]", so the colour ends
        // with its line and starts again on the next.
        std::string b;
        if (closeColors)
            for (size_t k = 0; k < colors.size(); ++k) b += "[-]";
        b += '\n';
        if (closeColors)
            for (const auto& c : colors) b += c;
        return b;
    };
    // Starts a new line in front of what comes; false when no line is left.
    auto newLine = [&](bool atSpace) {
        if (lineCount >= maxLineCount) return false;
        ++lineCount;
        if (atSpace && spaceAt != std::string::npos) {
            // The space itself becomes the line break, so no character is lost or added.
            sb.replace(spaceAt, 1, breakText(openAtSpace));
            // What follows the space moves down, and its width is the new pen. With the pen at 70
            // and the space ending at 50, the new line starts with 20 in use.
            x -= xAfterSpace;
        } else {
            std::string b = breakText(open);
            sb += b;
            x = 0;
        }
        // The remembered space belongs to the line that just ended; kept any longer, it would let
        // a later break cut into that line.
        spaceAt = std::string::npos;
        xAfterSpace = 0;
        wrapped = true;
        return true;
    };

    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (encoding && c == '[') {
            if (i + 1 < text.size() && text[i + 1] == '[') {
                // fall through to the escaped bracket below
            } else {
                size_t at = i;
                Cols* none = nullptr;
                if (ParseSymbol(text, at, none, false, st.sub, st.bold, st.italic, st.underline,
                                st.strike, st.ignoreColor)) {
                    std::string_view tag = text.substr(i, at - i);
                    if (tag == "[-]") {
                        if (!open.empty()) open.pop_back();
                    } else if ((tag.size() == 8 || tag.size() == 10) && IsHex(tag[1])) {
                        open.emplace_back(tag);
                    }
                    sb.append(tag);
                    i = at;
                    continue;
                }
            }
        }
        if (c == '\n') {
            // A newline on the last permitted line needs one line too many, so the text counts as
            // not fitting even if nothing follows it.
            if (lineCount >= maxLineCount) {
                fitted = false;
                break;
            }
            ++lineCount;
            sb += '\n';
            x = 0;
            spaceAt = std::string::npos;
            // Spaces after a newline in the text are kept, for instance as an indent; only those
            // after a wrap are dropped.
            wrapped = false;
            ++i;
            continue;
        }
        size_t len;
        float w;
        bool breakable;  // may start a line without a space before it
        bool escaped = encoding && c == '[' && i + 1 < text.size() && text[i + 1] == '[';
        std::optional<Symbol> sym;
        if (emojiOn && !escaped) sym = GetSymbol(text, i, text.size());
        // An emoji or an escaped bracket leaves the character at 0, which is not a space, so the
        // test below passes over it.
        Decoded d{0, 1};
        if (sym) {
            len = std::max<size_t>(sym->sequence.size(), 1);
            w = static_cast<float>(sym->advance) * fontScale * (st.sub ? sizeShrinkage : 1) +
                finalSpacingX;
            breakable = true;
        } else if (escaped) {
            // Both brackets are copied but the width of one is counted, since the text is still
            // markup and shows one.
            len = 2;
            w = GetGlyphWidth(U'[', 0, fontScale * (st.sub ? sizeShrinkage : 1)) + finalSpacingX;
            breakable = false;
        } else {
            d = Decode(text, i);
            len = d.len;
            float gw = GetGlyphWidth(d.ch, 0, fontScale * (st.sub ? sizeShrinkage : 1));
            // Walk skips characters without width and adds no spacing for them, so none is counted
            // here.
            w = gw == 0 ? 0 : gw + finalSpacingX;
            // From U+3000 on, which takes in kana and the common Chinese characters, a line may
            // break in front of the character. Latin letters move down together with their word.
            breakable = d.ch >= 0x3000;
        }
        if (!sym && IsSpace(d.ch)) {
            // With keepCharCount set they stay, so characters are not removed from the text.
            if (x == 0 && wrapped && !keepCharCount) {
                // Spaces that would start a wrapped line are dropped.
                i += len;
                continue;
            }
            if (x + w > limit() && x > 0) {
                // The space that does not fit ends the line.
                size_t at = sb.size();
                // The space is added first, although it does not fit, so that newLine can turn it
                // into the break as it does with an earlier one.
                sb.append(text.substr(i, len));
                spaceAt = at;
                xAfterSpace = x + w;
                openAtSpace = open;
                if (!newLine(true)) {
                    sb.erase(at);
                    fitted = false;
                    break;
                }
                // Needed because newLine took off a position that already included the space,
                // which leaves the pen at minus the width of the space.
                x = 0;
            } else {
                spaceAt = sb.size();
                sb.append(text.substr(i, len));
                x += w;
                xAfterSpace = x;
                openAtSpace = open;
            }
            i += len;
            continue;
        }
        // At x 0 the character is placed even if it is too wide, as another break would not give
        // it more room.
        if (x + w > limit() && x > 0) {
            // An ordinary character goes back to the last space and takes its word along. An emoji
            // or a character that may start a line breaks right here, and so does a word with no
            // space before it on the line.
            bool moved = !breakable && spaceAt != std::string::npos;
            if (!newLine(moved)) {
                // No line is left for the word, so its beginning is taken out together with the
                // space, and the text ends after a whole word.
                if (moved) sb.erase(spaceAt);
                fitted = false;
                break;
            }
            // The limit is asked for again because the new line may be the last one, where the
            // room kept for the dots makes it narrower.
            if (x + w > limit() && x > 0) {
                // The word carried over is itself too long: break it here.
                if (!newLine(false)) {
                    fitted = false;
                    break;
                }
            }
        }
        sb.append(text.substr(i, len));
        x += w;
        i += len;
        wrapped = false;
    }
    // Spaces and breaks at the end go first, so the dots stand directly behind the last word.
    if (!fitted && useEllipsis) {
        while (!sb.empty() && (sb.back() == ' ' || sb.back() == '\n')) sb.pop_back();
        sb += "...";
    }
    finalText = std::move(sb);
    return fitted;
}

namespace {

// Glyph quads with colour, styles and the line's alignment.
struct GlyphPrinter : Sink {
    using T = UIEmojiText;
    T::Verts& verts;
    T::Uvs* uvs;
    T::Cols* cols;
    // The first vertex of the line being printed; LineEnd aligns from here and then moves it on.
    size_t lineStart = 0;
    GlyphPrinter(T::Verts& v, T::Uvs* u, T::Cols* c) : verts(v), uvs(u), cols(c) {}

    // Adds bottom left, top left, top right, bottom right, the order EmojiPrinter uses too.
    // Coordinates and colours get four entries per quad as well, which keeps the three lists
    // parallel. A slant moves the bottom corners left and the top ones right.
    void Quad(float x0, float y0, float x1, float y1, float slant, engine::Color bottom,
              engine::Color top) {
        verts.push_back({x0 - slant, y0});
        verts.push_back({x0 + slant, y1});
        verts.push_back({x1 + slant, y1});
        verts.push_back({x1 - slant, y0});
        if (uvs) {
            const auto& g = T::glyph;
            uvs->push_back(g.u0);
            uvs->push_back(g.u1);
            uvs->push_back(g.u2);
            uvs->push_back(g.u3);
        }
        if (cols) {
            cols->push_back(bottom);
            cols->push_back(top);
            cols->push_back(top);
            cols->push_back(bottom);
        }
    }

    void Glyph(size_t, size_t, char32_t ch, float x, float y, float, const Style& st) override {
        float scale = st.sub != 0 ? T::fontScale * T::sizeShrinkage : T::fontScale;
        const T::GlyphInfo* g = T::GetGlyph(ch, 0, scale);
        // Walk has already moved the pen, so a space keeps its room without a quad.
        if (!g || T::IsSpace(ch)) return;
        engine::Color top = T::mColors.empty() ? engine::Color::white() : T::mColors.back();
        engine::Color c;
        // Inside "[c]" the tag's colour is used without the tint, but the tint's alpha still
        // counts, so the text fades along with its label.
        if (st.ignoreColor) {
            c = top;
            c.a *= T::mAlpha * T::tint.a;
        } else {
            c = Mul(T::tint, top);
            c.a *= T::mAlpha;
        }
        engine::Color cb = c, ct = c;
        if (T::gradient) {
            cb = Mul(T::gradientBottom, c);
            ct = Mul(T::gradientTop, c);
        }
        float size = static_cast<float>(T::fontSize) * T::fontScale;
        // At a size of 20 a subscript moves down by 8 and a superscript up by 1.
        float dy = st.sub == 1 ? -0.4f * size : st.sub == 2 ? 0.05f * size : 0;
        float x0 = x + g->v0.x, x1 = x + g->v1.x;
        float y0 = -y - size + dy, y1 = y0 + (g->v1.y - g->v0.y);
        // Normal glyphs reach exactly to the top of the line. The height from GetGlyph can differ
        // slightly, because finalSize was rounded: size 25 at density 2 gives 24.
        if (st.sub == 0) y1 = -y + dy;
        float slant = st.italic ? 0.1f * (y1 - y0) : 0;
        if (st.bold) {
            // Bold is four copies of the quad, slightly moved, so the number of quads is not the
            // number of characters.
            for (int k = 0; k < 4; ++k) {
                float ox = T::mBoldOffset[k * 2], oy = T::mBoldOffset[k * 2 + 1];
                Quad(x0 + ox, y0 + oy, x1 + ox, y1 + oy, slant, cb, ct);
            }
        } else {
            Quad(x0, y0, x1, y1, slant, cb, ct);
        }
        // The spacing is included, so the underline pieces of neighbouring letters meet without a
        // gap.
        float w = g->advance + T::finalSpacingX;
        // At least one unit thick, so the line does not vanish in text that was shrunk.
        float thick = std::max(1.0f, T::fontScale);
        if (st.underline) Quad(x, -y - size, x + w, -y - size + thick, 0, c, c);
        if (st.strike) {
            float mid = -y - size * 0.5f;
            Quad(x, mid - thick / 2, x + w, mid + thick / 2, 0, c, c);
        }
    }

    void LineEnd(float width, float lineHeight, float) override {
        if (T::alignment != T::Alignment::Left) T::Align(verts, lineStart, width, 4);
        // Text has to follow when an emoji made the line taller; otherwise it would stay at the
        // top whatever emojiAlignment says.
        if (T::hasEmojis && lineHeight != T::finalLineHeight)
            T::EmojiAlign(verts, lineStart, verts.size(), lineHeight);
        lineStart = verts.size();
    }
};

// Prints only the emoji, in a walk of its own. Glyphs and emoji still fit together, as both passes
// take their pen positions from the same Walk with the same settings.
struct EmojiPrinter : Sink {
    using T = UIEmojiText;
    T::Verts& verts;
    T::Uvs* uvs;
    T::Cols* cols;
    size_t lineStart = 0;
    EmojiPrinter(T::Verts& v, T::Uvs* u, T::Cols* c) : verts(v), uvs(u), cols(c) {}

    void Emoji(size_t, const T::Symbol& s, float x, float y, float, const Style&) override {
        float fs = T::fontScale;
        float left = x + static_cast<float>(s.offsetX) * fs;
        float right = left + static_cast<float>(s.width) * fs;
        float top = -(y + static_cast<float>(s.offsetY) * fs);
        float bottom = top - static_cast<float>(s.height) * fs;
        // How far this emoji reaches below a base line. Together with EmojiAlign at the line's end
        // it brings the lower edges level: at scale 1, base 16 and line height 22, an emoji with
        // offsetY 2 and height 20 goes up 6 and down 6, while one of height 10 goes down 4 and
        // then 6. Both end 22 below the top of the line.
        float d =
            static_cast<float>(s.offsetY) * fs + static_cast<float>(s.height) - T::finalLineHeight;
        if (T::emojiAlignment == T::EmojiAlignment::Bottom) {
            top += d;
            bottom += d;
        } else if (T::emojiAlignment == T::EmojiAlignment::Center) {
            top += d / 2;
            bottom += d / 2;
        }
        verts.push_back({left, bottom});
        verts.push_back({left, top});
        verts.push_back({right, top});
        verts.push_back({right, bottom});
        if (uvs) {
            uvs->push_back({s.uvXMin, s.uvYMin});
            uvs->push_back({s.uvXMin, s.uvYMax});
            uvs->push_back({s.uvXMax, s.uvYMax});
            uvs->push_back({s.uvXMax, s.uvYMin});
        }
        // White leaves the atlas picture in its own colours; neither tint nor colour tags reach
        // the emoji.
        if (cols)
            for (int k = 0; k < 4; ++k) cols->push_back(engine::Color::white());
    }

    void LineEnd(float width, float lineHeight, float) override {
        if (T::alignment != T::Alignment::Left) T::Align(verts, lineStart, width, 4);
        if (lineHeight != T::finalLineHeight)
            T::EmojiAlign(verts, lineStart, verts.size(), lineHeight);
        lineStart = verts.size();
    }
};

}  // namespace

// Adds the quads of the glyphs and leaves gaps where emoji stand. The vertex list should be empty
// at the start, since the first line is taken to begin at vertex 0.
void UIEmojiText::Print(std::string_view text, Verts& verts, Uvs* uvs, Cols* cols) {
    if (text.empty()) return;
    Prepare(text);
    GlyphPrinter p(verts, uvs, cols);
    WithColors([&] { Walk(text, p); });
}

void UIEmojiText::PrintEmojis(std::string_view text, Verts& verts, Uvs* uvs, Cols* cols) {
    if (text.empty() || !hasEmojis || !useSymbols) return;
    Prepare(text);
    EmojiPrinter p(verts, uvs, cols);
    WithColors([&] { Walk(text, p); });
}

namespace {

// Lists where characters stand, for finding the one at a point. Exact mode stores two corners of a
// box per index. Otherwise a character gives two entries with one point each, its left edge with
// its own index and its right edge with the index behind it.
struct Positions : Sink {
    using T = UIEmojiText;
    T::Verts& verts;
    std::vector<int>& indices;
    bool exact;
    size_t lineStart = 0;
    Positions(T::Verts& v, std::vector<int>& i, bool e) : verts(v), indices(i), exact(e) {}

    void Add(size_t i, size_t len, float x, float y, float w, const Style& st) {
        float scale = st.sub != 0 ? T::fontScale * T::sizeShrinkage : T::fontScale;
        float full = static_cast<float>(T::fontSize) * scale;
        if (exact) {
            indices.push_back(static_cast<int>(i));
            verts.push_back({x, -y - static_cast<float>(T::fontSize) * T::fontScale});
            verts.push_back({x + w, -y});
        } else {
            indices.push_back(static_cast<int>(i));
            verts.push_back({x, -y - full / 2});
            indices.push_back(static_cast<int>(i + len));
            verts.push_back({x + w, -y - full / 2});
        }
    }
    void Glyph(size_t i, size_t len, char32_t, float x, float y, float w,
               const Style& st) override {
        // With the spacing included neighbouring boxes touch, so a point between two letters still
        // belongs to one.
        Add(i, len, x, y, w + T::finalSpacingX, st);
    }
    void Emoji(size_t i, const T::Symbol& s, float x, float y, float w, const Style& st) override {
        Add(i, std::max<size_t>(s.sequence.size(), 1), x, y, w + T::finalSpacingX, st);
    }
    void LineEnd(float width, float, float) override {
        if (T::alignment != T::Alignment::Left) T::Align(verts, lineStart, width, exact ? 2 : 1);
        lineStart = verts.size();
    }
};

}  // namespace

void UIEmojiText::PrintApproximateCharacterPositions(std::string_view text, Verts& verts,
                                                     std::vector<int>& indices) {
    // A space stands in for an empty text, so that the lists hold a position for index 0.
    if (text.empty()) text = " ";
    Prepare(text);
    Positions p(verts, indices, false);
    WithColors([&] { Walk(text, p); });
}

void UIEmojiText::PrintExactCharacterPositions(std::string_view text, Verts& verts,
                                               std::vector<int>& indices) {
    if (text.empty()) text = " ";
    Prepare(text);
    Positions p(verts, indices, true);
    WithColors([&] { Walk(text, p); });
}

// Picks the nearest line first and then the nearest point on it: a closer line wins even if its
// points are farther away sideways. On a tie the earlier entry stays, and empty lists give 0.
int UIEmojiText::GetApproximateCharacterIndex(const Verts& verts, const std::vector<int>& indices,
                                              engine::Vector2 pos) {
    float bestY = std::numeric_limits<float>::max(), bestX = bestY;
    int best = 0;
    size_t n = std::min(verts.size(), indices.size());
    for (size_t k = 0; k < n; ++k) {
        float dy = std::abs(pos.y - verts[k].y);
        if (dy > bestY) continue;
        float dx = std::abs(pos.x - verts[k].x);
        if (dy < bestY || dx < bestX) {
            bestY = dy;
            bestX = dx;
            best = indices[k];
        }
    }
    return best;
}

int UIEmojiText::GetExactCharacterIndex(const Verts& verts, const std::vector<int>& indices,
                                        engine::Vector2 pos) {
    for (size_t k = 0; k < indices.size() && k * 2 + 1 < verts.size(); ++k) {
        const auto& a = verts[k * 2];
        const auto& b = verts[k * 2 + 1];
        // Both edges belong to the box, so a point on the border of two characters goes to the
        // earlier one.
        if (pos.x < a.x || pos.x > b.x) continue;
        if (pos.y < a.y || pos.y > b.y) continue;
        return indices[k];
    }
    // Index 0 is also the first character, so a miss cannot be told from a hit there.
    return 0;
}

void UIEmojiText::PrintCaretAndSelection(std::string_view text, size_t start, size_t end,
                                         Verts& caret, Verts* highlight) {
    // The caret is drawn at end, so after this swap it stands at the larger index whichever way
    // round the two came in.
    if (start > end) std::swap(start, end);
    struct Quads : Sink {
        using T = UIEmojiText;
        size_t start, end;
        Verts& caret;
        Verts* highlight;
        bool caretDone = false;
        bool after = false;  // a character before the caret was seen
        float afterX = 0, afterY = 0;
        int line = 0;
        Quads(size_t s, size_t e, Verts& c, Verts* h) : start(s), end(e), caret(c), highlight(h) {}
        void LineEnd(float, float, float) override { ++line; }
        float Top() const { return static_cast<float>(line) * T::finalLineHeight; }
        void Caret(float x, float y) {
            if (caretDone) return;
            caretDone = true;
            float top = -y, bottom = -y - T::finalLineHeight;
            caret.push_back({x, bottom});
            caret.push_back({x, top});
            caret.push_back({x + 1, top});
            caret.push_back({x + 1, bottom});
        }
        void Char(size_t i, float x, float w) {
            float y = Top();
            // The caret stands before the character at its index, else after the one before it.
            if (i == end) Caret(x, y);
            if (i < end) {
                after = true;
                afterX = x + w;
                afterY = y;
            }
            // One quad per selected character, end not included; equal indices therefore give no
            // highlight.
            if (highlight && i >= start && i < end) {
                float top = -y, bottom = -y - T::finalLineHeight;
                highlight->push_back({x, bottom});
                highlight->push_back({x, top});
                highlight->push_back({x + w, top});
                highlight->push_back({x + w, bottom});
            }
        }
        void Glyph(size_t i, size_t, char32_t, float x, float, float w, const Style&) override {
            Char(i, x, w + T::finalSpacingX);
        }
        void Emoji(size_t i, const T::Symbol&, float x, float, float w, const Style&) override {
            Char(i, x, w + T::finalSpacingX);
        }
        // Reached with the caret still open when no character starts at its index, as at the end
        // of the text or on a newline. For "ab", newline, "cd" and index 2, the caret goes to the
        // right edge of "b".
        void End(size_t, float x, float) override {
            --line;  // the last line's end was counted already
            if (after)
                Caret(afterX, afterY);
            else
                Caret(x, Top());
        }
    } q(start, end, caret, highlight);
    // Caret and selection count every line as one base line high.
    Prepare(text);
    WithColors([&] { Walk(text, q); });
}

// Turns the next occurrence of the keyword, at or after index, into an underlined link. When
// nothing is found it returns false and leaves text and index alone.
bool UIEmojiText::InsertHyperlink(std::string& text, size_t& index, std::string_view keyword,
                                  std::string_view link, std::string_view prefix,
                                  std::string_view suffix) {
    if (keyword.empty()) return false;
    size_t at = text.find(keyword, index);
    if (at == std::string::npos) return false;
    std::string rep = "[url=" + std::string(link) + "][u]" + std::string(prefix) +
                      std::string(keyword) + std::string(suffix) + "[/u][/url]";
    text.replace(at, keyword.size(), rep);
    // Continues behind the inserted markup; repeated calls would otherwise find the keyword inside
    // the link just made. Linking "shop" in "go shop" to "x" inserts 24 characters at 3, so index
    // becomes 27.
    index = at + rep.size();
    return true;
}

// Returns true whenever an address was found, even if it was left alone, and then moves index past
// it. That lets ReplaceLinks call it in a loop which is sure to end.
bool UIEmojiText::ReplaceLink(std::string& text, size_t& index, std::string_view type,
                              std::string_view prefix, std::string_view suffix) {
    if (index >= text.size()) return false;
    size_t at = text.find(type, index);
    if (at == std::string::npos) return false;
    // Addresses already inside a link stay.
    size_t open = at == 0 ? std::string::npos : text.rfind("[url=", at - 1);
    if (open != std::string::npos) {
        size_t close = text.find("[/url]", open);
        // The nearest opening link tag before the address is still open here, so the address is
        // either the link's target or its shown text.
        if (close == std::string::npos || close > at) {
            index = at + type.size();
            return true;
        }
    }
    // The address runs to the next space, newline or bracket; stopping at the bracket keeps a tag
    // that follows out of it.
    size_t endAt = text.find_first_of(" \n[", at);
    if (endAt == std::string::npos) endAt = text.size();
    std::string url = text.substr(at, endAt - at);
    std::string rep =
        "[url=" + url + "][u]" + std::string(prefix) + url + std::string(suffix) + "[/u][/url]";
    text.replace(at, url.size(), rep);
    index = at + rep.size();
    return true;
}

bool UIEmojiText::ReplaceLinks(std::string& text, std::string_view prefix,
                               std::string_view suffix) {
    // The copy is needed for the result: ReplaceLink also returns true for addresses it skips, so
    // only a comparison shows whether something changed.
    std::string before = text;
    for (std::string_view type : {"http://", "https://"}) {
        size_t index = 0;
        while (ReplaceLink(text, index, type, prefix, suffix)) {
        }
    }
    return before != text;
}

}  // namespace qx
